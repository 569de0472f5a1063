#pragma once
// How the batting bot picks its shot and its moment. The sweep says what a touch at each moment does;
// a player's touches spread around the moment aimed at, so each aim has odds: of a wicket, of a ball
// let through, of each run value. A policy weighs those odds:
//   safe    the middle of the widest window of the shot that scores most (the first bot's way)
//   goal    in a challenge, what the goal needs next: sixes or fours when it counts them, balls faced
//           when it counts balls, boundaries when the runs per ball left are short; in free play, greedy
//   greedy  the most runs a person expects over the next balls, a wicket weighed as the balls it costs

#include <string>
#include <vector>

#include "match/challenge_goals.h"
#include "match/innings_data.h"

namespace autoplay {

struct SweepSeries;

enum class Policy { SAFE, GOAL, GREEDY };

// "safe", "goal", "greedy".
const char* policyName(Policy policy);
// False when `name` is none of them.
bool policyFromName(const std::string& name, Policy& policy);

// The odds of one aim: touches spread around it with the player's spread.
struct ShotOdds {
    double wicket = 0.0;
    double miss = 0.0;    // let through, or struck for nothing
    double runs[7] = {};  // runs[r]: the chance of scoring r (1, 2, 4 and 6 occur)

    double expectedRuns() const;
};

// One shot the bot may play on a row: the shot, the moment aimed at after the release, its odds.
struct ShotChoice {
    bool drive = true;
    int aimMs = -1;  // -1: no scoring shot, leave the ball alone
    ShotOdds odds;
};

// What the innings needs, read off the challenge's goals and the innings so far.
struct InningsNeed {
    int challenge = -1;  // -1: free play
    ChallengeGoal goals;
    InningsData innings;
};

// The odds of every aim on every row and shot, for touches spread by `spreadMs` (one standard
// deviation of a normal spread, the bot's own noise) and rounded down to the frame they fall in.
class ShotTable {
  public:
    ShotTable(const std::vector<SweepSeries>& sweep, double spreadMs);

    // The choice of `policy` (GOAL or GREEDY; SAFE is the bot's own widest-window timing) on a
    // `row` ball for `need`.
    ShotChoice choose(Policy policy, int row, const InningsNeed& need) const;

    // Every aim tried on `row` (both shots), for tests and reports.
    const std::vector<ShotChoice>& aims(int row) const;

  private:
    std::vector<std::vector<ShotChoice>> rows_;
};

}  // namespace autoplay
