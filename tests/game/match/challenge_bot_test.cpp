// The batting bot in challenges: a good player wins the early challenges most of the time, and each
// innings says how it ended and why.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "batting_bot.h"

namespace {

class ChallengeBot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { bot_ = std::make_unique<autoplay::BattingBot>(5); }
    static void TearDownTestSuite() { bot_.reset(); }
    static std::unique_ptr<autoplay::BattingBot> bot_;
};

std::unique_ptr<autoplay::BattingBot> ChallengeBot::bot_;

TEST_F(ChallengeBot, AGoodPlayerWinsTheEarlyChallengesMostOfTheTime) {
    for (int challenge = 0; challenge < 4; ++challenge) {
        autoplay::BotOptions options;
        options.challenge = true;
        options.challengeIndex = challenge;
        options.innings = 3;
        int won = 0;
        for (const autoplay::InningsLog& innings : bot_->play(options)) {
            EXPECT_EQ(innings.challenge, challenge);
            if (innings.result == "won") {
                ++won;
                EXPECT_EQ(innings.reason.rfind("goal met: ", 0), 0u) << innings.reason;
            }
        }
        EXPECT_GE(won, 2) << "challenge " << challenge;
    }
}

TEST_F(ChallengeBot, EachInningsSaysHowItEnded) {
    // A careless player (touches half a second off) is out long before 500 runs; a good one reaches
    // the goal.
    struct Case {
        int challenge;
        float noiseMs;
        const char* result;
        const char* reason;
    };
    for (const Case& c :
         {Case{0, 8.0f, "won", "goal met: SCORE 10 RUNS"}, Case{24, 500.0f, "lost", "wicket"}}) {
        autoplay::BotOptions options;
        options.challenge = true;
        options.challengeIndex = c.challenge;
        options.innings = 1;
        options.timingNoiseMs = c.noiseMs;
        const std::vector<autoplay::InningsLog> played = bot_->play(options);
        ASSERT_EQ(played.size(), 1u);
        const autoplay::InningsLog& innings = played.front();
        EXPECT_EQ(innings.result, c.result);
        EXPECT_EQ(innings.reason, c.reason);
        EXPECT_EQ(innings.wickets, std::string(c.reason) == "wicket" ? 1 : 0);
        const std::string json = autoplay::BattingBot::inningsJson(innings);
        EXPECT_NE(json.find(std::string("\"result\": \"") + c.result + "\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"challenge\": " + std::to_string(c.challenge)), std::string::npos) << json;
    }

    // Free play keeps its own record, with no challenge fields.
    autoplay::BotOptions freePlay;
    freePlay.innings = 1;
    const std::vector<autoplay::InningsLog> played = bot_->play(freePlay);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_GT(played.front().runs, 0);
    EXPECT_EQ(autoplay::BattingBot::inningsJson(played.front()).find("\"result\""), std::string::npos);
}

TEST(ChallengeRates, OneObjectWithARowPerChallenge) {
    std::vector<autoplay::ChallengeRate> rates;
    for (int i = 0; i < 25; ++i) rates.push_back({i, 4, i % 5, (i % 5) / 4.0});
    const std::string json = autoplay::BattingBot::challengesJson(rates);
    EXPECT_EQ(
        json.rfind("{\"challenges\": [{\"index\": 0, \"played\": 4, \"won\": 0, \"winRate\": 0.000}", 0), 0u);
    size_t rows = 0;
    for (size_t at = json.find("\"index\""); at != std::string::npos; at = json.find("\"index\"", at + 1))
        ++rows;
    EXPECT_EQ(rows, 25u);
    EXPECT_NE(json.find("{\"index\": 24, \"played\": 4, \"won\": 4, \"winRate\": 1.000}]}"),
              std::string::npos);
}

}  // namespace
