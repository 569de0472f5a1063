#include "shot_policy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "batting_bot.h"
#include "match/innings_goals.h"
#include "match/match_rules.h"

namespace autoplay {

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
// Aims are tried in the sweep's own steps.
constexpr int AIM_STEP_MS = 5;
// A spread of 0 would make every aim a single frame; half a millisecond keeps the odds defined.
constexpr double MIN_SPREAD_MS = 0.5;
// A person playing free play weighs a wicket as the balls it costs, looking about 20 balls (three
// overs and a bit) ahead rather than to the end of the innings.
constexpr double GREEDY_HORIZON_BALLS = 20.0;
// A goal with no ball limit looks ahead without end.
constexpr double NO_HORIZON = std::numeric_limits<double>::infinity();
// Below this the chance that a shot ends the innings counts as this: keeps the ratio finite.
constexpr double MIN_END_CHANCE = 1e-4;
// "Face 90 balls with < 150 runs": 150 runs fail it.
constexpr int UNDER_RUNS_LIMIT = 150;
constexpr int UNDER_RUNS_TARGET = 149;

enum OutcomeKind { MISS, WICKET, RUNS };

struct FrameOutcome {
    OutcomeKind kind = MISS;
    int runs = 0;
};

double normalCdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The outcome of a touch in each frame after the release, from the sweep's points (touches in the
// same frame play alike); the last one stands for every later frame.
std::vector<FrameOutcome> frameOutcomes(const SweepSeries& series) {
    std::vector<FrameOutcome> frames;
    for (const SweepPoint& p : series.results) {
        const auto frame = static_cast<size_t>(std::floor(p.tMs / FRAME_MS));
        if (frame < frames.size()) continue;
        FrameOutcome o;
        if (p.outcome == "wicket") {
            o.kind = WICKET;
        } else if (p.outcome == "runs" && p.runs > 0 && p.runs < 7) {
            o.kind = RUNS;
            o.runs = p.runs;
        }
        frames.resize(frame + 1, o);  // a frame the sweep skipped plays as the next one
        frames[frame] = o;
    }
    return frames;
}

ShotOdds oddsOfAim(const std::vector<FrameOutcome>& frames, double aimMs, double spreadMs) {
    ShotOdds odds;
    const size_t last = frames.size() - 1;
    double below = 0.0;  // chance of a touch before the frame's start (times below 0 touch at once)
    for (size_t f = 0; f <= last; ++f) {
        const double end = f == last ? 1.0 : normalCdf(((f + 1) * FRAME_MS - aimMs) / spreadMs);
        const double p = std::max(0.0, end - below);
        below = end;
        const FrameOutcome& o = frames[f];
        if (o.kind == WICKET) {
            odds.wicket += p;
        } else if (o.kind == RUNS) {
            odds.runs[o.runs] += p;
        } else {
            odds.miss += p;
        }
    }
    return odds;
}

// What a shot is worth to the innings: the gain it brings, the chance it ends the innings (or the
// goal), and how many balls ahead the player weighs that ending.
struct Worth {
    double gain = 0.0;
    double end = 0.0;
    double horizon = NO_HORIZON;
    bool fewerRuns = false;  // among equals, the shot scoring less (a run limit to stay under)
};

Worth worthOf(Policy policy, const ShotOdds& o, const InningsNeed& need) {
    Worth w;
    w.end = o.wicket;
    const int c = need.challenge;
    if (c < 0 || policy == Policy::GREEDY) {
        w.gain = o.expectedRuns();
        w.horizon = GREEDY_HORIZON_BALLS;
        return w;
    }
    const ChallengeGoal& g = need.goals;
    const InningsData& in = need.innings;
    // The ball being played is already counted among the balls faced.
    const double ballsLeft = g.ballLimit > 0 ? std::max(1, g.ballLimit - in.ballsFaced + 1) : NO_HORIZON;
    if (c == InningsGoals::CONSECUTIVE_FOURS_CHALLENGE) {
        w.gain = o.runs[4];
        return w;
    }
    if (c == InningsGoals::NO_BOUNDARY_CENTURY_CHALLENGE) {
        const int left = std::max(1, g.targetRuns - in.runs);
        w.gain = o.runs[1] + o.runs[2] * std::min(2, left);
        w.end += o.runs[4] + o.runs[6];
        return w;
    }
    if (g.targetRuns == UNDER_RUNS_TARGET) {
        // Balls faced count; a run total of 150 fails as surely as a wicket.
        w.gain = 1.0;
        for (int r = 1; r < 7; ++r) {
            if (in.runs + r >= UNDER_RUNS_LIMIT) w.end += o.runs[r];
        }
        w.horizon = ballsLeft;
        w.fewerRuns = true;
        return w;
    }
    if (g.targetRuns == 0 && g.targetSixes == 0 && g.targetFours == 0 && g.ballLimit > 0) {
        // Face N balls: only staying in counts.
        w.gain = 1.0;
        w.horizon = ballsLeft;
        return w;
    }
    w.horizon = ballsLeft;
    const bool sixes = g.targetSixes > in.sixes;
    const bool fours = g.targetFours > in.fours;
    if (sixes || fours) {
        w.gain = (sixes ? o.runs[6] : 0.0) + (fours ? o.runs[4] : 0.0);
    } else if (g.targetRuns > in.runs) {
        const int left = g.targetRuns - in.runs;
        for (int r = 1; r < 7; ++r) w.gain += o.runs[r] * std::min(r, left);
    } else {
        w.gain = o.expectedRuns();
        w.horizon = NO_HORIZON;
    }
    return w;
}

// The gain over the balls the shot lets the player see, up to the horizon.
double valueOf(const Worth& w) {
    return w.gain * std::min(w.horizon, 1.0 / std::max(w.end, MIN_END_CHANCE));
}

}  // namespace

const char* policyName(Policy policy) {
    switch (policy) {
        case Policy::GOAL:
            return "goal";
        case Policy::GREEDY:
            return "greedy";
        default:
            return "safe";
    }
}

bool policyFromName(const std::string& name, Policy& policy) {
    for (const Policy p : {Policy::SAFE, Policy::GOAL, Policy::GREEDY}) {
        if (name == policyName(p)) {
            policy = p;
            return true;
        }
    }
    return false;
}

double ShotOdds::expectedRuns() const {
    double sum = 0.0;
    for (int r = 1; r < 7; ++r) sum += r * runs[r];
    return sum;
}

ShotTable::ShotTable(const std::vector<SweepSeries>& sweep, double spreadMs)
    : rows_(MatchRules::DELIVERY_ROWS) {
    const double spread = std::max(spreadMs, MIN_SPREAD_MS);
    for (const SweepSeries& series : sweep) {
        if (series.row < 0 || series.row >= MatchRules::DELIVERY_ROWS || series.results.empty()) continue;
        const std::vector<FrameOutcome> frames = frameOutcomes(series);
        const int lastMs = series.results.back().tMs;
        for (int aim = 0; aim <= lastMs; aim += AIM_STEP_MS) {
            ShotChoice choice;
            choice.drive = series.drive;
            choice.aimMs = aim;
            choice.odds = oddsOfAim(frames, aim, spread);
            rows_[static_cast<size_t>(series.row)].push_back(choice);
        }
    }
}

const std::vector<ShotChoice>& ShotTable::aims(int row) const {
    static const std::vector<ShotChoice> none;
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : none;
}

ShotChoice ShotTable::choose(Policy policy, int row, const InningsNeed& need) const {
    ShotChoice best;
    double bestValue = -1.0;
    double bestEnd = 2.0;
    double bestRuns = -std::numeric_limits<double>::infinity();
    double bestScoring = 0.0;
    for (const ShotChoice& choice : aims(row)) {
        const Worth w = worthOf(policy, choice.odds, need);
        const double value = valueOf(w);
        // Tie-breaks compare "more runs": scoring less counts as more where the goal wants fewer.
        const double runs = w.fewerRuns ? -choice.odds.expectedRuns() : choice.odds.expectedRuns();
        // Ties (every aim worth nothing, or several as good): the safer, then the one scoring more.
        const double tolerance = 1e-9 * std::max(1.0, bestValue);
        const bool better = value > bestValue + tolerance ||
                            (value >= bestValue - tolerance &&
                             (w.end < bestEnd - 1e-12 || (w.end <= bestEnd + 1e-12 && runs > bestRuns)));
        if (better) {
            best = choice;
            bestValue = value;
            bestEnd = w.end;
            bestRuns = runs;
            bestScoring = choice.odds.expectedRuns();
        }
    }
    if (bestScoring <= 0.0 && !worthOf(policy, best.odds, need).fewerRuns)
        best.aimMs = -1;  // nothing scores: leave it
    return best;
}

}  // namespace autoplay
