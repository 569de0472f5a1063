// What a player must be able to do, shown by the batting bot's sweep over the real match: every row
// can be hit with both shots over a humanly wide window with no wicket or miss inside it, every run
// value can be scored, sixes have windows a person can learn, and the deliveries at the stumps take
// the wicket when left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batting_bot.h"
#include "sweep_cache.h"

namespace {

std::string seriesName(const autoplay::SweepSeries& series) {
    return "row " + std::to_string(series.row) + (series.drive ? " drive" : " loft");
}

// Widest continuous run of touch times (ms) scoring exactly `runs`.
int widestWindowMs(const autoplay::SweepSeries& series, int runs) {
    int best = 0;
    int width = 0;
    for (const autoplay::SweepPoint& point : series.results) {
        width = point.outcome == "runs" && point.runs == runs ? width + 5 : 0;
        best = std::max(best, width);
    }
    return best;
}

// Each stretch of touch times that does not score between the first and the last one that does:
// {first ms, width ms}.
std::vector<std::pair<int, int>> holesInsideTheScoringSpan(const autoplay::SweepSeries& series) {
    const std::vector<autoplay::SweepPoint>& r = series.results;
    auto scores = [](const autoplay::SweepPoint& p) { return p.outcome == "runs" && p.runs > 0; };
    const auto first = std::find_if(r.begin(), r.end(), scores);
    const auto last = std::find_if(r.rbegin(), r.rend(), scores);
    std::vector<std::pair<int, int>> holes;
    if (first == r.end()) return holes;
    for (auto p = first; p != last.base(); ++p) {
        if (scores(*p)) continue;
        if (!holes.empty() && holes.back().first + holes.back().second == p->tMs) {
            holes.back().second += 5;
        } else {
            holes.push_back({p->tMs, 5});
        }
    }
    return holes;
}

class Playability : public ::testing::Test {
  protected:
    // The sweep is this program's and this game data's (kept by the first case that measures it, read
    // back by the rest), before the bot that plays exists: a measuring bot makes an engine of its own.
    static void SetUpTestSuite() {
        sweep_ = autoplay::SweepCache::shared();
        bot_ = std::make_unique<autoplay::BattingBot>(11);
        bot_->useSweep(sweep_);
    }
    static void TearDownTestSuite() { bot_.reset(); }
    static std::unique_ptr<autoplay::BattingBot> bot_;
    static std::vector<autoplay::SweepSeries> sweep_;
};

std::unique_ptr<autoplay::BattingBot> Playability::bot_;
std::vector<autoplay::SweepSeries> Playability::sweep_;

TEST_F(Playability, EveryRowAndShotHasAScoringWindowOfSixtyMilliseconds) {
    ASSERT_EQ(sweep_.size(), 16u);
    for (const autoplay::SweepSeries& series : sweep_) {
        EXPECT_GE(autoplay::BattingBot::longestScoringWindowMs(series), 60)
            << "row " << series.row << (series.drive ? " drive" : " loft");
    }
}

TEST_F(Playability, AWellTimedShotIsNeverOutNorMissed) {
    // Between a row's first and last scoring touch the bat meets every ball. Stretches that a row's own
    // geometry explains would be listed here with the reason; the bat's poses need none today.
    struct Explained {
        int row;
        bool drive;
        int widestMs;
        const char* why;
    };
    const std::vector<Explained> explained = {};
    for (const autoplay::SweepSeries& series : sweep_) {
        int allowed = 5;  // one sweep step: a single touch time off is no hole a player can find
        for (const Explained& e : explained) {
            if (e.row == series.row && e.drive == series.drive) allowed = e.widestMs;
        }
        for (const auto& [fromMs, widthMs] : holesInsideTheScoringSpan(series)) {
            EXPECT_LE(widthMs, allowed)
                << seriesName(series) << ": " << widthMs << " ms from " << fromMs << " ms do not score";
        }
    }
}

TEST_F(Playability, MostRowsHaveASixWindowAPlayerCanLearnAndFoursStayCommoner) {
    int rowsWithSixes = 0;
    int fourMs = 0;
    int sixMs = 0;
    for (const autoplay::SweepSeries& series : sweep_) {
        for (const autoplay::SweepPoint& point : series.results) {
            if (point.outcome != "runs") continue;
            fourMs += point.runs == 4 ? 5 : 0;
            sixMs += point.runs == 6 ? 5 : 0;
        }
        if (!series.drive && widestWindowMs(series, 6) >= 40) ++rowsWithSixes;
    }
    // The two balls at the stumps (rows 4 and 5) are met above the height a six climbs from.
    EXPECT_GE(rowsWithSixes, 6);
    EXPECT_GE(fourMs, sixMs);
    EXPECT_GT(sixMs, 0);
}

TEST(SweepHoles, AreTheNonScoringStretchesBetweenTheFirstAndLastScoringTouch) {
    autoplay::SweepSeries series;
    const char* outcomes[] = {"wicket", "runs", "wicket", "wicket", "runs", "miss", "runs", "miss"};
    for (int i = 0; i < 8; ++i)
        series.results.push_back({i * 5, outcomes[i], std::string(outcomes[i]) == "runs" ? 6 : 0});
    EXPECT_EQ(holesInsideTheScoringSpan(series), (std::vector<std::pair<int, int>>{{10, 10}, {25, 5}}));
    EXPECT_EQ(widestWindowMs(series, 6), 5);
    EXPECT_EQ(widestWindowMs(series, 4), 0);
}

TEST_F(Playability, EveryRunValueOccurs) {
    std::set<int> values;
    for (const autoplay::SweepSeries& series : sweep_) {
        for (const autoplay::SweepPoint& point : series.results) {
            if (point.outcome == "runs") values.insert(point.runs);
        }
    }
    for (int runs : {1, 2, 4, 6}) EXPECT_TRUE(values.count(runs)) << runs;
}

TEST_F(Playability, BallsAtTheStumpsTakeTheWicketWhenLeftAlone) {
    for (int row : {4, 5}) {
        EXPECT_EQ(bot_->tryTouch(row, true, -1).outcome, "wicket") << row;
    }
}

TEST_F(Playability, TheBotScoresRunsInMostInningsOfFreePlay) {
    autoplay::BotOptions options;
    options.innings = 3;
    options.seed = 5;
    const std::vector<autoplay::InningsLog> played = bot_->play(options);
    ASSERT_EQ(played.size(), 3u);
    int scoring = 0;
    for (const autoplay::InningsLog& innings : played) {
        scoring += innings.runs > 0 ? 1 : 0;
        // The runs are the scoring balls' plus what the double-runs pick-up booked a second time, and
        // every ball counted is a delivery of the record.
        const int booked = innings.ones + 2 * innings.twos + 4 * innings.fours + 6 * innings.sixes;
        int doubled = 0;
        for (const autoplay::DeliveryLog& d : innings.deliveries) doubled += d.doubledRuns;
        EXPECT_EQ(innings.runs, booked + doubled);
        EXPECT_EQ(innings.balls, static_cast<int>(innings.deliveries.size()));
        EXPECT_FALSE(innings.deliveries.empty());
        const std::string json = autoplay::BattingBot::inningsJson(innings);
        for (const char* key : {"\"runs\"", "\"balls\"", "\"wickets\"", "\"doubledRuns\"", "\"deliveries\"",
                                "\"batFrame\"", "\"exitHeight\""}) {
            EXPECT_NE(json.find(key), std::string::npos) << key;
        }
    }
    EXPECT_GE(scoring, 2);
}

TEST(ScoringWindow, CountsTheWidestContinuousRun) {
    autoplay::SweepSeries series;
    const char* outcomes[] = {"miss", "runs", "runs", "miss", "runs", "runs", "runs", "wicket"};
    for (int i = 0; i < 8; ++i) {
        autoplay::SweepPoint point;
        point.tMs = i * 5;
        point.outcome = outcomes[i];
        point.runs = point.outcome == "runs" ? 2 : 0;
        series.results.push_back(point);
    }
    EXPECT_EQ(autoplay::BattingBot::longestScoringWindowMs(series), 15);
    series.results.clear();
    EXPECT_EQ(autoplay::BattingBot::longestScoringWindowMs(series), 0);
}

TEST(SweepSummary, ShowsTheSpanTheWindowsOfEachRunValueAndTheHoles) {
    // Touch times 100, 105, ...: early wicket, 2, 2, 4, miss, miss, 1, 6, 6, wicket (a hole), 1, late miss.
    const std::vector<std::pair<std::string, int>> outcomes = {
        {"wicket", 0}, {"runs", 2}, {"runs", 2}, {"runs", 4},   {"miss", 0}, {"miss", 0},
        {"runs", 1},   {"runs", 6}, {"runs", 6}, {"wicket", 0}, {"runs", 1}, {"miss", 0}};
    autoplay::SweepSeries scoring;
    scoring.row = 3;
    for (size_t i = 0; i < outcomes.size(); ++i)
        scoring.results.push_back({100 + 5 * static_cast<int>(i), outcomes[i].first, outcomes[i].second});
    autoplay::SweepSeries never;
    never.row = 3;
    never.drive = false;
    never.results = {{0, "miss", 0}, {5, "wicket", 0}};

    const std::string summary = autoplay::BattingBot::sweepSummary({scoring, never});
    EXPECT_NE(summary.find("row 3 drive  scores 105-150 (widest run 15 ms)\n"
                           "  1 run  130, 150\n"
                           "  2 runs 105-110\n"
                           "  4 runs 115\n"
                           "  6 runs 135-140\n"
                           "  holes  120-125 miss, 145 wicket\n"
                           "row 3 loft   no touch scores\n"),
              std::string::npos)
        << summary;
}

}  // namespace
