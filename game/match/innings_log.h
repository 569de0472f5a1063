#pragma once
// One played innings as the batting bot and a replayed innings report it, and its JSON line: the one
// format both print, so a replay of a recorded innings can be compared with the recording line by line.

#include <string>
#include <vector>

#include "match/innings_data.h"
#include "match/innings_goals.h"

class GameLayer;

// One delivery of a played innings.
struct DeliveryLog {
    int row = 0;
    std::string shot;  // "drive", "loft" or "none"
    int batFrame = 0;  // bat step at contact, 0 when the bat never struck
    float exitHeight = -1.0f;
    int runs = 0;
    int doubledRuns = 0;  // booked a second time by the double-runs pick-up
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

// {"runs": R, "balls": B, ..., "doubledRuns": D, "deliveries": [...]} and, in a challenge, its index,
// number, result and reason; one line. R is the ones, twos, fours and sixes plus D, the runs the
// double-runs pick-up booked a second time (each delivery names its own).
std::string inningsLogJson(const InningsLog& innings);

// Why a challenge innings was decided by the goal test: the goal met or missed (and how).
std::string inningsGoalReason(GoalVerdict verdict, const InningsData& innings, int challenge);

// Builds the innings record of a match played by touches alone (a replay): its deliveries as the
// layer reports them, the shot from the half of the screen last touched since the ball's release, and
// at the end the result as the batting bot reports it. Takes the layer's delivery and goal callbacks
// and holds the layer while it lives.
class InningsWatcher {
  public:
    InningsWatcher(GameLayer* layer, int challenge);
    ~InningsWatcher();
    InningsWatcher(const InningsWatcher&) = delete;
    InningsWatcher& operator=(const InningsWatcher&) = delete;

    // A touch that begins at height `y` (design units) in the frame about to be stepped.
    void touchBegan(float y);
    // After each frame step: a new ball forgets the last shot.
    void frameStepped();
    // The innings as it stands: runs, deliveries and, in a challenge, the result and its reason.
    InningsLog finish() const;

  private:
    GameLayer* layer_;
    int challenge_;
    int lastBalls_ = 0;
    const char* shot_ = "none";
    InningsLog log_;
    bool decided_ = false;
    GoalVerdict verdict_ = GoalVerdict::PLAY_ON;
    InningsData decidedInnings_;
};
