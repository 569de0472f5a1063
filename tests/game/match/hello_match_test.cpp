// The match in a few lines, as a newcomer meets it: a headless game of its own, the match built and
// played past its first screens, one ball bowled, a tap in the upper half as the ball comes to the bat,
// frames stepped, and the score read off the innings.

#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "game_harness.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/my_ball.h"
#include "match_start.h"
#include "state/game_manager.h"

namespace {

// Delivery row 0, whose ball reaches the batsman's line (x = 250) about 85 px up.
constexpr int FIRST_ROW = 0;
// A loft swung while the ball is still this far along (design units from the left edge) meets it on
// the rise and clears the field: row 0 gives a four or a six for any touch from x = 290 on.
constexpr float LOFT_WHEN_BALL_AT_X = 400.0f;
// Where the player touches: the upper half of the screen lofts.
const engine::Vec2 LOFT_TOUCH(568.0f, 420.0f);
// Generous limits: the innings start and a ball's flight each take a few seconds.
constexpr int FRAMES_TO_BOWL = 600;
constexpr int FRAMES_TO_SCORE = 300;

TEST(HelloMatch, ALoftedShotOffTheFirstBallScoresABoundary) {
    // A headless game of its own: a fresh data folder and store, a seeded random source.
    GameHarness game;
    ASSERT_TRUE(game.ready());
    engine::HeadlessPlatform& platform = game.platform();
    const auto step = [&platform] { platform.stepFrame(); };

    // Free play, for a player who has already seen the in-game help.
    GameManager* gm = GameManager::GetGM();
    gm->gameMode = MODE_ENDLESS;
    gm->setGameDataBOOL("tutorial", true);

    // Build the match and play on past the power-up board and the level information.
    GameLayer* match = runMatchScene(step);
    ASSERT_NE(match, nullptr);
    passInningsStart(match, step);

    // The countdown runs, then the first ball is bowled.
    match->setForcedDeliveryRow(FIRST_ROW);
    for (int frame = 0; frame < FRAMES_TO_BOWL && match->innings.ballsFaced == 0; ++frame) step();
    ASSERT_EQ(match->innings.ballsFaced, 1);
    ASSERT_NE(match->currentBall, nullptr);

    // Wait for the ball to come towards the bat, then tap the upper half: a lofted shot.
    for (int frame = 0; frame < FRAMES_TO_SCORE && match->currentBall &&
                        match->currentBall->ballSprite->getPositionX() > LOFT_WHEN_BALL_AT_X;
         ++frame)
        step();
    platform.tap(LOFT_TOUCH);
    EXPECT_TRUE(match->loftShotPlaying);

    // Step until the struck ball has crossed the boundary, and read the score.
    for (int frame = 0; frame < FRAMES_TO_SCORE && match->innings.runs == 0; ++frame) step();
    EXPECT_GE(match->innings.runs, 4);
    EXPECT_EQ(match->innings.fours + match->innings.sixes, 1);
    EXPECT_EQ(match->innings.wickets, 0);
    EXPECT_EQ(match->currentPopup, POPUP_NONE);
}

}  // namespace
