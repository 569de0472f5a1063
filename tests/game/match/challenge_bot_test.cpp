// The batting bot in challenges: a good player wins the early challenges most of the time, and each
// innings says how it ended and why.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batting_bot.h"
#include "sweep_cache.h"

namespace {

class ChallengeBot : public ::testing::Test {
  protected:
    // Calibrated with the sweep this program keeps (the first case measures it), read before the bot
    // exists: a measuring bot makes an engine of its own.
    static void SetUpTestSuite() {
        const std::vector<autoplay::SweepSeries> sweep = autoplay::SweepCache::shared();
        bot_ = std::make_unique<autoplay::BattingBot>(5);
        bot_->useSweep(sweep);
    }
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
        // The JSON names the challenge both ways: the 0-based index and the number the player sees.
        const std::string json = autoplay::BattingBot::inningsJson(innings);
        EXPECT_NE(json.find(std::string("\"result\": \"") + c.result + "\""), std::string::npos) << json;
        const nlohmann::json parsed = nlohmann::json::parse(json);
        EXPECT_EQ(parsed["index"], c.challenge) << json;
        EXPECT_EQ(parsed["challenge"], c.challenge + 1) << json;
        EXPECT_EQ(parsed["reason"], c.reason) << json;
    }

    // Free play keeps its own record, with no challenge fields.
    autoplay::BotOptions freePlay;
    freePlay.innings = 1;
    const std::vector<autoplay::InningsLog> played = bot_->play(freePlay);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_GT(played.front().runs, 0);
    const nlohmann::json parsed = nlohmann::json::parse(autoplay::BattingBot::inningsJson(played.front()));
    for (const char* key : {"index", "challenge", "result", "reason"})
        EXPECT_FALSE(parsed.contains(key)) << key;
}

TEST(ChallengeRates, OneObjectWithARowPerChallenge) {
    std::vector<autoplay::ChallengeRate> rates;
    for (int i = 0; i < 25; ++i) rates.push_back({i, 4, i % 5, (i % 5) / 4.0, 4, 1.0, 60.0});
    const std::string json = autoplay::BattingBot::challengesJson(rates);
    EXPECT_EQ(json.rfind("{\"challenges\": [{\"index\": 0, \"challenge\": 1, \"played\": 4, \"won\": 0, "
                         "\"winRate\": 0.0, \"wonWithSaveMe\": 4, \"winRateWithSaveMe\": 1.0}, ",
                         0),
              0u)
        << json;
    const nlohmann::json rows = nlohmann::json::parse(json)["challenges"];
    ASSERT_EQ(rows.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(rows[i]["index"], i);
        EXPECT_EQ(rows[i]["challenge"], i + 1);
        EXPECT_EQ(rows[i]["won"], i % 5);
        EXPECT_DOUBLE_EQ(rows[i]["winRate"].get<double>(), (i % 5) / 4.0);
    }
}

}  // namespace

namespace {

// A sloppy player loses wickets: the bot declines the save-me offer (the innings ends on the failed
// screen and retry starts the next) or pays it and bats on, all through the match's own buttons.
TEST_F(ChallengeBot, LostWicketsGoThroughTheSaveMeOfferAndRetry) {
    for (bool takeSaveMe : {false, true}) {
        SCOPED_TRACE(takeSaveMe);
        autoplay::BotOptions options;
        options.challenge = true;
        options.challengeIndex = 12;
        options.innings = 3;
        options.timingNoiseMs = 80.0f;
        options.takeSaveMe = takeSaveMe;
        const std::vector<autoplay::InningsLog> played = bot_->play(options);
        ASSERT_EQ(played.size(), 3u);
        int saveMes = 0;
        for (const autoplay::InningsLog& innings : played) {
            saveMes += innings.saveMesTaken;
            if (innings.reason == "wicket") {
                EXPECT_EQ(innings.wickets, 1 + innings.saveMesTaken);
            }
        }
        if (takeSaveMe) {
            EXPECT_GE(saveMes, 1);
        } else {
            EXPECT_EQ(saveMes, 0);
        }
    }
}

}  // namespace
