#pragma once
// The game-services achievements and the leaderboard: identifiers, analytics names and the one way
// each is sent. An unlock goes out at most once per run of the app (GameManager's status flags);
// increments have no flag. Every unlock and increment is also logged as the analytics event
// "Achievement" with the achievement's name and value 1. Main thread.

struct AchievementInfo {
    int slot;          // GameManager status index 0..9; -1 for the increments
    const char* name;  // analytics name
    const char* id;    // game-services identifier
};

class Achievements {
  public:
    // The free-play leaderboard.
    static constexpr const char* LEADERBOARD_ID = "CgkIb8LmQz2REAIQAQ";
    // The two incremental achievements.
    static const AchievementInfo ONE_ZERO_ZERO_ZERO;  // by the runs of a free-play innings
    static const AchievementInfo THE_CHALLENGER;      // by 1 when a challenge is won the first time

    // The unlock of status index `slot`; null for the unused 5 and 8 and outside 0..9.
    static const AchievementInfo* forSlot(int slot);
    // Unless the slot is already done in this run: analytics, the unlock call, then the flag.
    // Returns true when the unlock was sent now.
    static bool unlockOnce(int slot);
    // Analytics, then the increment call by `steps` (nothing when steps <= 0).
    static void increment(const AchievementInfo& achievement, int steps);
};
