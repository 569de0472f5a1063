#include "strike_plan.h"

#include <utility>

#include "batting_bot.h"
#include "state/game_manager.h"
#include "sweep_cache.h"

namespace tour {

namespace {

// The middle of the widest run of touch times that scored, and its width; (-1, 0) when none scored.
std::pair<int, int> widestScoringWindow(const autoplay::SweepSeries& series) {
    int best = -1, bestWidth = 0, start = -1, last = -1;
    auto close = [&] {
        if (start < 0) return;
        const int width = last - start + 5;
        if (width > bestWidth) {
            bestWidth = width;
            best = (start + last) / 2;
        }
        start = -1;
    };
    for (const autoplay::SweepPoint& point : series.results) {
        if (point.outcome == "runs") {
            if (start < 0) start = point.tMs;
            last = point.tMs;
        } else {
            close();
        }
    }
    close();
    return {best, bestWidth};
}

}  // namespace

StrikePlan measureStrikePlan() {
    StrikePlan plan;
    plan.touchMs.fill(-1);
    plan.outMs.fill(-1);
    std::array<int, 8> width{};
    {
        for (const autoplay::SweepSeries& series : autoplay::SweepCache::shared()) {
            if (series.row < 0 || series.row >= 8) continue;
            const auto [middle, w] = widestScoringWindow(series);
            const auto row = static_cast<std::size_t>(series.row);
            if (middle >= 0 && w > width[row]) {
                width[row] = w;
                plan.touchMs[row] = middle;
                plan.drive[row] = series.drive;
            }
            for (const autoplay::SweepPoint& point : series.results) {
                if (point.outcome != "wicket" || plan.outMs[row] >= 0) continue;
                plan.outMs[row] = point.tMs;
                plan.outDrive[row] = series.drive;
            }
        }
    }
    // A bot's game state (when one measured the sweep) belonged to its engine: the walk's game starts
    // with a state of its own.
    GameManager::resetForTesting();
    return plan;
}

}  // namespace tour
