/*
 * Closes an innings on the match's popup layer: it spends the power-up switches, records the
 * result, reports the statistics and slides in the panels and buttons. The free-play summary does
 * all this in one pass. A challenge result comes in two halves, the first recording it and the
 * second building the screen, with a wait between them while a celebration is on the stage. The
 * figures come from match_.innings and the match's shot counts, so they have to be read before the
 * innings is reset. Each second half compares its layer with the current popup and builds nothing
 * if that has changed.
 */
#include "match/end_screens.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/native_utils.h"
#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "match/game_layer.h"
#include "match/match_sprites.h"
#include "state/game_manager.h"

namespace {

// A challenge not yet marked as won pays 300 coins; winning it again pays 20.
constexpr int FIRST_WIN_REWARD = 300;
constexpr int REPEAT_WIN_REWARD = 20;
// The challenge screens wait for a four or six celebration still on the stage.
constexpr float CELEBRATION_WAIT = 0.9f;

// `format` must hold exactly one integer conversion. The longest one used here,
// "gamedata_lock_anim_%d", needs at most 19 + 11 characters and the terminator, 31 of the 40;
// anything longer would be cut short, not written past the buffer.
std::string challengeKey(const char* format, int index) {
    char key[40];
    snprintf(key, sizeof key, format, index);
    return key;
}

}  // namespace

// Counts any innings below one run, even one in which no ball was faced. The summary and the
// failed screen call it while the innings still holds its runs.
void EndScreens::duckRule() {
    GameManager* gm = GameManager::GetGM();
    if (match_.innings.runs < 1) gm->unlockAchievementOnce(ACH_QUACK_QUACK);
}

// Sends the innings figures one parameter at a time under the same event name, so `event` has to
// match the name given to challengeReportRest for the play count to join them.
void EndScreens::challengeReport(const char* event) {
    GameManager* gm = GameManager::GetGM();
    const int c = gm->currentChallenge;
    // An index outside the table sends an empty name rather than reading past challengeNames.
    gm->flurryLogEventParamString(event, "Challenge_Name",
                                  c >= 0 && c < CHALLENGE_COUNT ? gm->challengeNames[c].c_str() : "");
    gm->flurryLogEventParam(event, "Score_Made", match_.innings.runs);
    gm->flurryLogEventParam(event, "Ball_Count", match_.innings.ballsFaced);
    gm->flurryLogEventParam(event, "Total_4s", match_.innings.fours);
    gm->flurryLogEventParam(event, "Total_6s", match_.innings.sixes);
    gm->flurryLogEventParam(event, "Total_1s", match_.innings.ones);
    gm->flurryLogEventParam(event, "Total_2s", match_.innings.twos);
    gm->flurryLogEventParam(event, "Retry_count", match_.retryCount);
}

// The play count goes under the given event, but the two shot counts go under "SHOTS" whatever the
// result was.
void EndScreens::challengeReportRest(const char* event) {
    GameManager* gm = GameManager::GetGM();
    const std::string played = challengeKey("challeneg_%d", gm->currentChallenge);
    gm->flurryLogEventParam(event, "Play_Count", gm->getChallengePlayedCount(played.c_str()));
    gm->flurryLogEventParam("SHOTS", "Played_loft_Count", match_.loftCount);
    gm->flurryLogEventParam("SHOTS", "Played_drive_Count", match_.driveCount);
}

// The number is a child of the box and placed by fractions of the box's own size, so it slides in
// with it. `coins` is shown as given; nothing is paid here.
void EndScreens::addScoreBox(int coins, int z) {
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    engine::Sprite* box = MatchSprites::make("score_box.png");
    match_.popupLayer->addChild(box, z);
    match_.slideIn(box, engine::Vec2(-w, 0.4f * h), engine::Vec2(w / 2, 0.38f * h), true);
    const engine::Size size = box->getContentSize();
    engine::Label* label = engine::Label::createWithTTF(
        GameManager::GetGM()->intToString(coins), "fonts/cricketbold.ttf", 32, engine::Size(400, 40),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setColor(engine::Color3B(0, 0, 0));
    label->setSkewX(12.0f);
    label->setSkewY(10.0f);
    label->setPosition(engine::Vec2(0.7f * size.width, 0.6f * size.height));
    box->addChild(label);
}

// popupLayer must already exist, as it is used without a test. The innings is not reset here, so
// its figures remain available after the summary is up.
void EndScreens::showInningsSummary() {
    GameManager* gm = GameManager::GetGM();
    match_.settleRunBoards();
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    duckRule();
    match_.popupLayer->setVisible(true);
    match_.RemovePowerEffectRandom();
    match_.RemovePowerEffect();
    // The switch is spent with the innings, and the HUD is redrawn only when something changed.
    if (gm->isEasyBallsEnabled()) {
        gm->setEasyBallsEnable(false);
        match_.updateHUDPowerUp();
    }

    engine::MenuItemSprite* retry = match_.frameButton("retry.png", "retry.png", &GameLayer::replay);
    retry->setPosition(engine::Vec2(w / 2 - 70, h / 4));
    engine::MenuItemSprite* home = match_.frameButton("home.png", "home.png", &GameLayer::homeClicked);
    home->setPosition(engine::Vec2(w / 2 + 70, h / 3.5f));
    match_.popupMenu = engine::Menu::create({retry, home});
    match_.popupLayer->addChild(match_.popupMenu, 3);
    // The whole menu slides from two screen widths to the right to (0, 0), so the button positions
    // set above are their final places on the screen.
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);

    // An earlier panel is taken off first; otherwise the pointer would be overwritten and the old
    // board would stay under the new one.
    if (match_.popupPanel) match_.popupPanel->removeFromParentAndCleanup(true);
    match_.popupPanel = MatchSprites::make("scoreboard.png");
    match_.popupLayer->addChild(match_.popupPanel, 100);
    match_.slideIn(match_.popupPanel, engine::Vec2(-w, 407), engine::Vec2(w / 2, 450), true);

    const int strikeRate = GameLayer::GetStrikeRate(match_.innings.runs, match_.innings.ballsFaced);
    int score = GameLayer::GetScore(match_.innings.runs, match_.innings.ballsFaced);
    // The doubled score is the one compared, submitted and shown: 45 becomes 90. The strike rate
    // is worked out from the runs and balls and is not doubled. Clearing the switch keeps the
    // doubling to this innings.
    if (gm->isScoreMultEnabled()) {
        score *= 2;
        gm->setScoreMultEnable(false);
        match_.updateHUDPowerUp();
        // The cast is unchecked, so the popup layer has to be a LayerColor.
        static_cast<engine::LayerColor*>(match_.popupLayer)->setColor(engine::Color3B(0, 0, 0));
        engine::Sprite* doubler = engine::Sprite::create("score_doubler_1.png");
        doubler->setPosition(engine::Vec2(w / 2, h / 2));
        match_.popupLayer->addChild(doubler, 101);
        // Picture 4 is listed five times, so it holds five times as long as each of the others.
        const std::vector<int> pictures = {1, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 8};
        std::vector<engine::FiniteTimeAction*> steps;
        const float frameHeight = doubler->getContentSize().height;
        // Without an animation the sequence holds only RemoveSelf, so the doubler picture still
        // leaves the layer.
        if (engine::Animation* frames =
                MatchSprites::stripAnimation("score_doubler", pictures, w, frameHeight, 0.1f)) {
            steps.push_back(engine::Animate::create(frames));
        }
        steps.push_back(engine::RemoveSelf::create());
        doubler->runAction(engine::Sequence::create(steps));
    }
    // The flag selects which scores reach the leaderboard: with it each score of at least 1,
    // without it only a new best. The two submit conditions exclude each other, so one innings is
    // submitted at most once. With a best of 120, a score of 80 goes out only when the flag is
    // set.
    const bool submitAll = gm->getGameDataBOOL("isLBShowAllTime");
    // An equal score is not a new best. bestScoreRuns holds the runs of the best-scoring innings,
    // which need not be the highest runs made.
    if (gm->bestScore < score) {
        gm->bestScoreRuns = match_.innings.runs;
        gm->bestScore = score;
        gm->saveGameData();
        match_.innings.newBest = true;
        if (score >= 1 && !submitAll) NativeUtils::submitScore(LEADERBOARD_ID, score);
    }
    if (score >= 1 && submitAll) NativeUtils::submitScore(LEADERBOARD_ID, score);
    if (match_.innings.runs > 0) gm->incrementAchievement(ACH_ONE_ZERO_ZERO_ZERO, match_.innings.runs);
    gm->flurryLogEventParam("Endless", "Best_Score_Achieved", score);

    const engine::Size board = match_.popupPanel->getContentSize();
    const float cy = board.height / 2;
    // `dy` is measured from the board's centre, upwards when positive. The labels are children of
    // the panel and travel with it.
    auto add = [&](const std::string& text, float size, float dy, engine::Color3B colour) {
        engine::Label* label =
            engine::Label::createWithTTF(text, "fonts/cricketbold.ttf", size, engine::Size(400, 40),
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        label->setColor(colour);
        label->setPosition(engine::Vec2(board.width / 2, cy + dy));
        match_.popupPanel->addChild(label, 1);
    };
    const engine::Color3B white(255, 255, 255);
    // The board's upper part is the HUD's text window (its lower edge some 37 px above the centre), so
    // the four lines keep their spacing but sit 34 px lower, all below the window.
    constexpr float below = -34.0f;
    // bestScore was updated above, so a new best appears in both score lines. With the shift, the
    // four lines sit at -84, +16, -14 and -44 from the centre.
    add("Best Score : " + gm->intToString(gm->bestScore), 34, -50 + below, engine::Color3B(255, 215, 106));
    add("Runs: " + gm->intToString(match_.innings.runs), 28, 50 + below, white);
    add("Strike Rate: " + gm->intToString(strikeRate), 28, 20 + below, white);
    add("Your Score : " + gm->intToString(score), 28, -10 + below, white);
}

void EndScreens::showChallengeComplete() {
    GameManager* gm = GameManager::GetGM();
    if (gm->isExtraWicketEnabled()) gm->setExtraWicketEnable(false);
    if (gm->isEasyBallsEnabled()) gm->setEasyBallsEnable(false);
    match_.updateHUDPowerUp();
    match_.RemovePowerEffect();
    match_.removeDimStrip();
    gm->PlayMusicSeq(&match_, 2);
    challengeReport("Challenge Success_23");

    const int c = gm->currentChallenge;
    // Winning challenge 4 uses gamedata_dict_4 for the win itself and gamedata_lock_5 and
    // gamedata_lock_anim_5 for the one it opens.
    const std::string done = challengeKey("gamedata_dict_%d", c);
    const std::string next = challengeKey("gamedata_lock_%d", c + 1);
    const std::string nextAnim = challengeKey("gamedata_lock_anim_%d", c + 1);
    // Has to be read before the store write below, which includes this key; read afterwards, a
    // first win would look like a repeat.
    const bool firstWin = !gm->getGameDataBOOL(done.c_str());
    std::vector<std::string> flags = {done};
    // The animation key is written only while the next challenge is still locked, so winning the
    // same challenge again does not raise it a second time.
    if (!gm->getGameDataBOOL(next.c_str())) flags.push_back(nextAnim);
    flags.push_back(next);
    // The coins and the keys that pay them once are one write; what was not kept is neither shown
    // nor counted towards an achievement.
    const bool kept = engine::isStored(
        gm->updateCurrencyIncreaseWithFlags(firstWin ? FIRST_WIN_REWARD : REPEAT_WIN_REWARD, flags));
    const int reward = kept ? (firstWin ? FIRST_WIN_REWARD : REPEAT_WIN_REWARD) : 0;
    if (kept && firstWin) gm->incrementAchievement(ACH_THE_CHALLENGER, 1);
    match_.refreshLifeTimer(1);

    // The layer is captured now so that the second half can tell whether the popup was replaced
    // during the wait.
    engine::Node* layer = match_.popupLayer;
    if (match_.stageLayer->getChildByTag(GameLayer::CELEBRATION_TAG)) {
        layer->runAction(engine::Sequence::create(
            {engine::DelayTime::create(CELEBRATION_WAIT),
             engine::CallFunc::create([this, layer, reward] { showPopUpSuccess(layer, reward); })}));
    } else {
        showPopUpSuccess(layer, reward);
    }
}

void EndScreens::showPopUpSuccess(engine::Node* layer, int reward) {
    match_.settleRunBoards();
    // The null test is needed as well: once the popup is gone match_.popupLayer is null too, and a
    // null `layer` would pass the comparison.
    if (!layer || layer != match_.popupLayer) return;
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    // The shot counts go out before the record is cleared for the next innings.
    challengeReportRest("Challenge Success_23");
    // The reset schedules the frame step again, but the popup layer keeps isPlayBlocked true, so
    // it does not lift a halt on play.
    match_.resetCurrentInningsData();
    layer->setVisible(true);
    addScoreBox(reward, 1);
    engine::Sprite* patch = engine::Sprite::create("level-complete_bg_patch.png");
    layer->addChild(patch, 0);
    match_.slideIn(patch, engine::Vec2(-w, 0.5f * h), engine::Vec2(w / 2, h / 2), true);

    engine::MenuItemSprite* retry = match_.frameButton("retry.png", "retry.png", &GameLayer::replay);
    retry->setPosition(engine::Vec2(w / 2 - 120, h / 5.5f));
    engine::MenuItemSprite* home = match_.frameButton("home.png", "home.png", &GameLayer::homeClicked);
    home->setPosition(engine::Vec2(w / 2, h / 5.3f));
    engine::MenuItemSprite* next = match_.frameButton("next.png", "next.png", &GameLayer::gotoChallenge);
    next->setPosition(engine::Vec2(w / 2 + 120, h / 5));
    engine::Sprite* title = MatchSprites::make("challenge_complete.png");
    layer->addChild(title, 2);
    match_.slideIn(title, engine::Vec2(-w, 0.7f * h), engine::Vec2(w / 2, 0.7f * h), true);
    match_.popupMenu = engine::Menu::create({retry, home, next});
    layer->addChild(match_.popupMenu, 3);
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}

// Unlike a win, both reports go out at once, before any wait, and the score box with its 0 is
// placed here rather than in the second half.
void EndScreens::showChallengeFailed() {
    GameManager* gm = GameManager::GetGM();
    if (gm->isEasyBallsEnabled()) gm->setEasyBallsEnable(false);
    match_.RemovePowerEffect();
    duckRule();
    challengeReport("Challenge Failed_23");
    addScoreBox(0, 1);
    challengeReportRest("Challenge Failed_23");
    // Set before the possible wait, so that play is already halted while the celebration finishes.
    match_.playHalted = true;
    engine::Node* layer = match_.popupLayer;
    if (match_.stageLayer->getChildByTag(GameLayer::CELEBRATION_TAG)) {
        layer->runAction(
            engine::Sequence::create({engine::DelayTime::create(CELEBRATION_WAIT),
                                      engine::CallFunc::create([this, layer] { showPopUpFail(layer); })}));
    } else {
        showPopUpFail(layer);
    }
}

// Leaves the innings record as it is, where the success half resets it.
void EndScreens::showPopUpFail(engine::Node* layer) {
    match_.settleRunBoards();
    if (!layer || layer != match_.popupLayer) return;
    const float w = match_.visibleSize.width;
    const float h = match_.visibleSize.height;
    layer->setVisible(true);
    engine::MenuItemSprite* retry = match_.frameButton("retry.png", "retry.png", &GameLayer::replay);
    retry->setPosition(engine::Vec2(w / 2 + 70, h / 4.5f));
    engine::MenuItemSprite* back = match_.frameButton("back.png", "back.png", &GameLayer::gotoChallenge);
    back->setPosition(engine::Vec2(w / 2 - 70, h / 5.5f));
    engine::Sprite* title = MatchSprites::make("challenge_failed.png");
    layer->addChild(title, 2);
    match_.slideIn(title, engine::Vec2(-w, 0.7f * h), engine::Vec2(w / 2, 0.7f * h), true);
    match_.popupMenu = engine::Menu::create({retry, back});
    layer->addChild(match_.popupMenu, 666);
    match_.slideIn(match_.popupMenu, engine::Vec2(2 * w, 0), engine::Vec2(0, 0), true);
}
