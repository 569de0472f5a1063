// The challenge goal test in the frame step of a real match, and the achievements the match unlocks
// through the Java side.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "rules_fixture.h"

namespace {

using GoalsInPlay = RulesFixture;

int effectCount(engine::HeadlessPlatform& platform, const std::string& file) {
    int n = 0;
    for (const std::string& played : platform.getAudio()->effectFiles()) n += played == file ? 1 : 0;
    return n;
}

TEST_F(GoalsInPlay, TheFrameStepShowsTheOutcomeAndStartsAFreshInningsWhereItMust) {
    struct Case {
        int challenge;
        int runs, balls, fours, sixes, fourStreak;
        POPUP_SCREEN_IDS popup;
        bool freshInnings;
    };
    const Case cases[] = {
        // A won innings is cleared by the success screen, ready for a retry.
        {1, 4, 10, 1, 0, 0, POPUP_CHALLENGE_WON, true},  // the four on ball 10 counts
        {1, 0, 11, 0, 0, 0, POPUP_CHALLENGE_LOST, true},  // the 11th delivery without one fails
        {9, 12, 6, 3, 0, 3, POPUP_CHALLENGE_WON, true},   // three fours in a row: won, and again at once
        {12, 50, 30, 0, 0, 0, POPUP_CHALLENGE_WON, true},
        {12, 49, 31, 0, 0, 0, POPUP_CHALLENGE_LOST, true},
        {20, 150, 40, 0, 0, 0, POPUP_CHALLENGE_LOST, true},
        {20, 149, 90, 0, 0, 0, POPUP_CHALLENGE_WON, true},
        {22, 4, 3, 1, 0, 0, POPUP_CHALLENGE_LOST, true},  // one boundary is enough to fail
        {4, 30, 30, 0, 4, 0, POPUP_NONE, false},          // sixes only: nothing settles it yet
    };
    gm_->musicOn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "challenge " << c.challenge << ", " << c.runs << " off " << c.balls);
        gm_->gameMode = MODE_CHALLENGE;
        gm_->currentChallenge = c.challenge;
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        skipCountdown();
        std::vector<GoalVerdict> decided;
        InningsData seen;
        layer->onGoalDecided = [&](GoalVerdict v, const InningsData& in) {
            decided.push_back(v);
            seen = in;
        };
        platform_->getAudio()->clearCalls();
        layer->innings.runs = c.runs;
        layer->innings.ballsFaced = c.balls;
        layer->innings.fours = c.fours;
        layer->innings.sixes = c.sixes;
        layer->innings.fourStreak = c.fourStreak;
        stepFrames(6);
        EXPECT_EQ(layer->currentPopup, c.popup);
        if (c.popup == POPUP_NONE) {
            EXPECT_TRUE(decided.empty());
            continue;
        }
        // Decided once, with the record as it stood.
        ASSERT_EQ(decided.size(), 1u);
        EXPECT_EQ(seen.runs, c.runs);
        EXPECT_EQ(seen.ballsFaced, c.balls);
        const bool won = c.popup == POPUP_CHALLENGE_WON;
        EXPECT_EQ(effectCount(*platform_, "ztc_sfx_crowdcheerloud.ogg"), won ? 1 : 0);
        EXPECT_EQ(effectCount(*platform_, "ztc_sfx_crowdoh.ogg"), won ? 0 : 1);
        EXPECT_EQ(layer->innings.runs, c.freshInnings ? 0 : c.runs);
        EXPECT_EQ(layer->innings.ballsFaced, c.freshInnings ? 0 : c.balls);
        // The fresh innings has its goals again.
        EXPECT_EQ(layer->ballLimit, ChallengeGoals::forChallenge(c.challenge).ballLimit);
    }
}

TEST_F(GoalsInPlay, FaceHundredBallsClearsAsTheHundredAndFirstIsReleased) {
    gm_->gameMode = MODE_CHALLENGE;
    gm_->currentChallenge = 10;
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    InningsData judged;
    layer->onGoalDecided = [&](GoalVerdict, const InningsData& in) { judged = in; };
    layer->innings.ballsFaced = 99;
    ASSERT_NE(release(0), nullptr);
    stepFrames(10);
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);  // 100 faced: not yet
    ASSERT_NE(release(0), nullptr);
    stepFrames(4);
    EXPECT_EQ(judged.ballsFaced, 101);
    EXPECT_EQ(layer->currentPopup, POPUP_CHALLENGE_WON);
}

TEST_F(GoalsInPlay, FreePlayIsNeverClearedButEarnsAchievements) {
    gm_->gameMode = MODE_ENDLESS;
    gm_->currentChallenge = 0;
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    layer->innings.runs = 600;  // more than any challenge asks
    layer->innings.ballsFaced = 20;
    layer->innings.sixes = 60;
    stepFrames(6);
    EXPECT_FALSE(layer->CheckLevelClear());
    EXPECT_EQ(layer->currentPopup, POPUP_NONE);

    // A six off the first ball of a fresh innings, struck out over the top zone.
    layer->resetCurrentInningsData();
    MyBall* ball = release(0);
    ASSERT_NE(ball, nullptr);
    TestJvm::reset();
    strikeFrom(ball, engine::Vec2(layer->visibleSize.width - 10, 0.9f * gm_->visibleSize.height));
    stepFrames(4);
    EXPECT_EQ(layer->innings.sixes, 1);
    EXPECT_EQ(callsOf("unlockAchievement"), (std::vector<std::vector<std::string>>{{"CgkIb8LmQz2REAIQBQ"}}));
    EXPECT_EQ(callsOf("LogFlurryEventParam"),
              (std::vector<std::vector<std::string>>{{"Achievement", "Kick_Start", "1"}}));
    EXPECT_TRUE(gm_->GetAchiementStatus(3));
}

TEST_F(GoalsInPlay, KickStartOnlyOffTheFirstBallAndOncePerRun) {
    // Each round: a fresh scene, `sixBall - 1` balls faced, then a six; `restart` starts the app again
    // (a new GameManager) first.
    struct Round {
        int sixBall;
        bool restart;
        int unlocksSent;
    };
    const Round rounds[] = {{2, false, 0}, {1, false, 1}, {1, false, 0}, {1, true, 1}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(testing::Message()
                     << "six on ball " << r.sixBall << (r.restart ? " after a restart" : ""));
        if (r.restart) {
            GameManager::resetForTesting();
            gm_ = GameManager::GetGM();
            gm_->gameMode = MODE_ENDLESS;
        }
        GameLayer* layer = startMatch();
        ASSERT_NE(layer, nullptr);
        layer->innings.ballsFaced = r.sixBall - 1;
        MyBall* ball = release(0);
        ASSERT_NE(ball, nullptr);
        TestJvm::reset();
        ball->ballRuns = 6;
        layer->innings.countScoringBall(6, false);
        layer->calculate_run(ball);
        EXPECT_EQ(callsOf("unlockAchievement").size(), static_cast<size_t>(r.unlocksSent));
    }
}

}  // namespace
