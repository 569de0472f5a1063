// What a player must be able to do, shown by the batting bot's sweep over the real match: every row
// can be hit with both shots over a humanly wide window, every run value can be scored, and the
// deliveries at the stumps take the wicket when left alone.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batting_bot.h"

namespace {

class Playability : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bot_ = std::make_unique<autoplay::BattingBot>(11);
        sweep_ = bot_->sweep();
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
        // Field pick-ups may double some of them.
        const int booked = innings.ones + 2 * innings.twos + 4 * innings.fours + 6 * innings.sixes;
        EXPECT_GE(innings.runs, booked);
        EXPECT_LE(innings.runs, 2 * booked);
        EXPECT_FALSE(innings.deliveries.empty());
        const std::string json = autoplay::BattingBot::inningsJson(innings);
        for (const char* key :
             {"\"runs\"", "\"balls\"", "\"wickets\"", "\"deliveries\"", "\"batFrame\"", "\"exitHeight\""}) {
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
