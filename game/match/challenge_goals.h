#pragma once
// The goal table of the 25 challenges: runs, ball limit, sixes and fours to reach. SuperOverSetup
// copies one row into GameLayer's goal fields in challenge mode.

struct ChallengeGoal {
    int targetRuns = 0;
    int ballLimit = 0;
    int targetSixes = 0;
    int targetFours = 0;
    int targetScore = 0;  // no challenge sets a score goal
};

class ChallengeGoals {
  public:
    static constexpr int COUNT = 25;

    // The goals of challenge `index` (0-based); an index outside 0..24 has no goals (all 0).
    static ChallengeGoal forChallenge(int index);
};
