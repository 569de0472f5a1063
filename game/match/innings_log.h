#pragma once
// One played innings as the batting bot and a replayed innings report it, and its JSON line: the one
// format both print, so a replay of a recorded innings can be compared with the recording line by line.

#include <string>
#include <vector>

// One delivery of a played innings.
struct DeliveryLog {
    int row = 0;
    std::string shot;  // "drive", "loft" or "none"
    int batFrame = 0;  // bat step at contact, 0 when the bat never struck
    float exitHeight = -1.0f;
    int runs = 0;
};

// One played innings.
struct InningsLog {
    int runs = 0;
    int balls = 0;
    int ones = 0;
    int twos = 0;
    int fours = 0;
    int sixes = 0;
    int wickets = 0;
    std::vector<DeliveryLog> deliveries;
    // Challenge innings only (challenge < 0 in free play): "won", "lost" or "unfinished" (the bot's
    // ball cap came first), and why: the goal met or missed, or "wicket".
    int challenge = -1;
    std::string result;
    std::string reason;
    // Save-me offers paid for in this innings.
    int saveMesTaken = 0;
};

// {"runs": R, "balls": B, ..., "deliveries": [...]} and, in a challenge, its index, number, result and
// reason; one line.
std::string inningsLogJson(const InningsLog& innings);
