// The layout of every screen a player meets, read off the live node tree: each step of the walk through
// the whole game, every overlay of the main menu and the ladder, and every popup of the match. No two
// buttons of the top-most layer share screen space, no button or text is cut by the screen's edge, no
// text runs off the picture it is written on, and no short message shown there covers a button of the
// top-most layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../layout_check.h"
#include "../sprite_texels.h"
#include "app/app_delegate.h"
#include "engine/director.h"
#include "engine/layer_color.h"
#include "engine/node_query.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "headless/headless_platform.h"
#include "host/toast.h"
#include "host/toast_overlay.h"
#include "match/game_layer.h"
#include "overlays/cross_promo.h"
#include "overlays/settings_overlay.h"
#include "state/game_manager.h"
#include "tour_walk.h"
#include "walk_fixture.h"

namespace {

// Layouts the screens mean, each with its reason.
const std::vector<layout::Allowance> ALLOWED = {
    {"'banner'", "'getLater'",
     "the banner's own buttons are drawn on it and take the touches that fall on them"},
    {"'banner'", "'playNow'",
     "the banner's own buttons are drawn on it and take the touches that fall on them"},
    {"#3214", "Energy_icon_popup.png",
     "the refill countdown is a text of the energy icon written below it, on the timer patch"},
    {"toast", "'banner'",
     "the cross-promotion banner is one button nearly as large as the screen: a message covers its edge, "
     "never its own buttons, and leaves it pressable (a message takes no touches)"},
};

// Drives the game by calling the scenes' own handlers rather than by taps, so each screen can be
// reached in a few calls. The usual round is launch(), a handler that opens something, settle() to
// let it come to rest, then expectClean() with a name for the failure lines. Problems are added as
// non-fatal failures, so one run lists the faults of a whole series of screens.
class LayoutWalk : public WalkFixture {
  protected:
    void TearDown() override {
        // The last scene goes with this test: a match left running would drop its sheets later.
        engine::Director::getInstance()->reset();
        // The delegate goes after the director has dropped its scene and before the base fixture's
        // tear-down. In the walk test, which never calls launch(), the pointer is empty and
        // reset() does nothing.
        app_.reset();
        WalkFixture::TearDown();
    }

    // The layer of type T in the running scene (after any cross-fade has ended), or null.
    template <typename T>
    static T* running() {
        return engine::runningLayer<T>();
    }

    // The running scene's top-most layer: its top-most overlay's panel, or the scene's own layer.
    static engine::Node* topLayer() {
        // An empty stack means no overlay is open, so the scene's own layer is the one on top.
        // Otherwise only the top overlay's panel counts, and buttons beneath it are left out of
        // the checks.
        auto pick = [](engine::Node* layer, const OverlayStack& stack) {
            return stack.empty() ? layer : stack.getPanel(stack.topName());
        };
        // The three scene types are tried in turn. A running scene with none of these layers gives
        // null, which pressable() takes as a screen without buttons.
        if (auto* menu = running<Main_Cric_Menu>()) return pick(menu, menu->getOverlays());
        if (auto* ladder = running<challengMenu>()) return pick(ladder, ladder->getOverlays());
        if (auto* match = running<GameLayer>()) return pick(match, match->overlays());
        return nullptr;
    }

    // Every layout problem of the screen on view, one failure line each; a frame is stepped to tell
    // what is still moving.
    void expectClean(const std::string& screen) {
        engine::Director* director = engine::Director::getInstance();
        // The boxes must be taken before the frame is stepped: a node whose box differs afterwards
        // is still moving. Taken after the step, both readings would be the same and nothing would
        // seem to move.
        layout::Boxes before = layout::boxesOf(director->getRunningScene());
        platform_->stepFrame();
        // Running layers are looked up only once a cross-fade has ended. A screen caught in one is
        // reported as a failure, so a wait that is too short can't pass as a clean layout.
        if (director->isInTransition()) {
            ADD_FAILURE() << screen << ": still changing scenes, nothing checked";
            return;
        }
        for (const std::string& problem : layout::Check(screen, topLayer(), std::move(before), ALLOWED).run())
            ADD_FAILURE() << problem;
        expectToastsClear(screen);
    }

    // Whether ALLOWED lists the pair described `a` and `b`, either way round.
    static bool allowed(const std::string& a, const std::string& b) {
        // Both names are matched as parts of the descriptions, not as whole strings. The pair
        // "toast" and "'banner'" therefore excuses a button whose description contains 'banner'
        // with its quotes, whatever else stands in it, but not one described only as 'playNow'.
        for (const layout::Allowance& allowance : ALLOWED) {
            auto has = [](const std::string& what, const std::string& part) {
                return what.find(part) != std::string::npos;
            };
            if ((has(a, allowance.first) && has(b, allowance.second)) ||
                (has(b, allowance.first) && has(a, allowance.second)))
                return true;
        }
        return false;
    }

    // A message shown now (a short one, the offer wall's and the two-line purchase failure) covers no
    // button of the top-most layer and stays on screen.
    static void expectToastsClear(const std::string& screen) {
        // Collected once for the three messages, as no frame is stepped between them and the
        // buttons can't move.
        std::vector<std::pair<engine::MenuItem*, engine::Rect>> buttons;
        pressable(topLayer(), buttons);
        const engine::Rect screenBox(0, 0, 1136, 640);
        for (const char* message : {"Best score: 120", "Offer wall: completing an offer...",
                                    "The purchase could not be completed: nothing was charged"}) {
            engine::Toast& toast = engine::Toast::getInstance();
            // The toast is one shared object. It is cleared first so that a message from the game
            // itself doesn't mix with the one under test, and again after update() has laid out
            // the panel, so that nothing of this check is left for the next screen.
            toast.clear();
            toast.show(message);
            engine::ToastOverlay overlay(screenBox.size);
            overlay.update();
            toast.clear();
            const engine::Rect panel = overlay.panelRect();
            if (panel.getMinX() < 0 || panel.getMinY() < 0 || panel.getMaxX() > screenBox.getMaxX() ||
                panel.getMaxY() > screenBox.getMaxY())
                ADD_FAILURE() << screen << ": toast \"" << message << "\" " << layout::text(panel)
                              << " runs off the screen";
            for (const auto& [button, box] : buttons) {
                // The overlap is the lesser right edge minus the greater left edge, and is
                // negative when the boxes lie apart. A button from 100 to 300 and a panel from 250
                // to 700 give 300 - 250 = 50.
                const float w =
                    std::min(box.getMaxX(), panel.getMaxX()) - std::max(box.getMinX(), panel.getMinX());
                const float h =
                    std::min(box.getMaxY(), panel.getMaxY()) - std::max(box.getMinY(), panel.getMinY());
                // Both directions have to exceed the slack: boxes that share a column but not a
                // row don't overlap, and neither do boxes that merely touch.
                if (w > layout::EDGE_SLACK && h > layout::EDGE_SLACK &&
                    !allowed("toast", layout::describe(button)))
                    ADD_FAILURE() << screen << ": toast \"" << message << "\" " << layout::text(panel)
                                  << " covers " << layout::describe(button) << " " << layout::text(box);
            }
        }
    }

    // The buttons below `node` a touch reaches, with their screen boxes: shown, enabled, in an enabled
    // menu and, inside a scroll view, the part in its window.
    static void pressable(engine::Node* node, std::vector<std::pair<engine::MenuItem*, engine::Rect>>& out,
                          const engine::Rect* window = nullptr) {
        // A hidden or fully transparent node ends the search for its whole subtree, since its
        // children aren't seen either.
        if (!node || !node->isVisible() || node->getDisplayedOpacity() == 0) return;
        // Keeps the part of a box inside the window. With a window from 100 to 500 in height, a
        // button from 450 to 550 becomes 450 to 500. One from 600 to 700 would get a height of
        // -100, which is raised to 0 so that it can't overlap a toast.
        auto cut = [window](const engine::Rect& box) {
            if (!window) return box;
            const float left = std::max(box.getMinX(), window->getMinX());
            const float right = std::min(box.getMaxX(), window->getMaxX());
            const float bottom = std::max(box.getMinY(), window->getMinY());
            const float top = std::min(box.getMaxY(), window->getMaxY());
            return engine::Rect(left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom));
        };
        if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
            // An item gets its touches through the menu it sits in, so one whose direct parent is
            // no menu, or a disabled one, doesn't count as pressable.
            auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
            if (item->isEnabled() && menu && menu->isEnabled())
                out.emplace_back(item, cut(layout::worldBox(item)));
        }
        // Declared outside the branch because `window` may point to it during the recursion below.
        engine::Rect inner;
        if (dynamic_cast<engine::ScrollView*>(node)) {
            // The lambda captured the outer window by value, so a scroll view inside another is
            // first cut to the outer one. Only then does `window` move on to the narrower box for
            // the children.
            inner = cut(layout::worldBox(node));
            window = &inner;
        }
        for (engine::Node* child : node->getChildren()) pressable(child, out, window);
    }

    // Starts the game on the walk's store and waits for the main menu's buttons.
    Main_Cric_Menu* launch() {
        app_ = std::make_unique<AppDelegate>();
        // Null comes back when the launch fails and also when the main menu isn't the running
        // layer after the two seconds, so tests assert on the result before they use it.
        if (!platform_->launch(*app_)) return nullptr;
        GameManager::GetGM()->musicOn = false;
        platform_->stepSeconds(2.0);
        return running<Main_Cric_Menu>();
    }

    // Runs the game on so that slides and fades end before a check. Tests use the default before
    // checking a newly opened screen, and often a shorter time after closing one.
    void settle(double seconds = 1.0) { platform_->stepSeconds(seconds); }

    // The wait outlasts the cross-fade, without which running<T>() would not find the new scene's
    // layer.
    void switchTo(STATE_IDS state) {
        GameManager::GetGM()->switchState(state);
        platform_->stepSeconds(0.8);
    }

    // Held by pointer so that launch() can create it within a test and TearDown() can destroy it
    // at a chosen point, ahead of the base fixture.
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(LayoutWalk, EveryStepOfTheWalkThroughTheGame) {
    tour::Walk walk(*platform_, strikePlan());
    const std::vector<tour::StepReport> reports =
        walk.run([this](int number, const tour::StepReport& report) {
            expectClean("step " + std::to_string(number) + " " + report.name);
        });
    // A walk that broke off early would leave fewer reports than steps. Without this test the
    // screens it never reached would go unchecked in silence.
    EXPECT_EQ(reports.size(), walk.stepCount());
}

TEST_F(LayoutWalk, EveryOverlayOfTheMainMenu) {
    Main_Cric_Menu* menu = launch();
    ASSERT_NE(menu, nullptr);
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataBOOL("isBee7SDKOn", true);
    // A seven-digit sum gives the coins text a long number to fit into its picture.
    gm->setGameDataInt("CurrentCurrencyAmountV19", 1250500);
    menu->refreshLifeTimer(0);
    expectClean("main menu");

    gm->setGameDataInt("GDS_TR_LIVES2V19", 40);
    menu->noEnergy();
    settle();
    expectClean("energy overlay");
    menu->openShop();
    settle();
    expectClean("coin shop over the energy overlay");
    // Closed from the top down: the shop first, then the energy overlay under it, so that the next
    // shop opens over the bare menu.
    menu->shopBackClicked(nullptr);
    menu->resumeGame(nullptr);
    settle(0.2);

    menu->openShop();
    settle();
    expectClean("coin shop");
    menu->shopBackClicked(nullptr);

    menu->settingClick(nullptr);
    settle();
    expectClean("settings");
    menu->helpClicked(nullptr);
    // The help opens on page 1, so each round checks the page on view first and turns to the next
    // one afterwards.
    for (int page = 1; page <= SettingsOverlay::PAGE_COUNT; ++page) {
        settle();
        expectClean("help page " + std::to_string(page));
        menu->helpRightClicked(nullptr);
    }
    menu->settingBackClicked(nullptr);
    settle(0.2);

    menu->exitClicked(nullptr);
    settle();
    expectClean("exit confirmation");
    menu->resumeGame(nullptr);
    settle(0.2);

    gm->setGameDataBOOL("enableCrossPromoGames", true);
    // The result is asserted because a refused banner would leave the plain menu on view, and that
    // would be checked under the banner's name. This overlay comes last, and nothing here closes
    // it.
    ASSERT_TRUE(menu->showCrossPromo(menu, "cp_enable_retry", CP_TRIGGER_MENU_START));
    settle();
    expectClean("cross promotion");
}

TEST_F(LayoutWalk, TheLadderItsPopupsAndItsClosingScreen) {
    ASSERT_NE(launch(), nullptr);
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("CurrentCurrencyAmountV19", 1000);
    switchTo(STATE_CHALLENGE_MENU);
    challengMenu* ladder = running<challengMenu>();
    ASSERT_NE(ladder, nullptr);
    settle();
    expectClean("ladder");
    // Challenge 1 (its power-ups for sale) and challenge 6 (some locked).
    for (int index : {0, 5}) {
        char key[40];
        // Stored marks count from 0 and cells from 1: index 5 writes "gamedata_lock_5" and then
        // opens cell 6. Without the mark the challenge is locked, and a locked cell opens no
        // popup.
        std::snprintf(key, sizeof key, "gamedata_lock_%d", index);
        gm->setGameDataBOOL(key, true);
        ladder->challengeClicked(ladder->getCell(index + 1));
        settle();
        expectClean("detail popup of challenge " + std::to_string(index + 1));
        ladder->closeClicked(nullptr);
        settle();
    }
    gm->setGameDataInt("GDS_TR_LIVES2V19", 0);
    ladder->noEnergy();
    settle();
    expectClean("energy overlay over the ladder");
    ladder->openShop();
    settle();
    expectClean("coin shop over the ladder");
    ladder->shopBackClicked(nullptr);
    // The same handler that closed the detail popups closes the energy overlay, but only after the
    // shop on top of it has gone.
    ladder->closeClicked(nullptr);
    settle();

    // Called directly, which spares the test from storing a win for each challenge.
    ladder->lastLevelComplete();
    settle();
    expectClean("the ladder's closing screen");
}

TEST_F(LayoutWalk, EveryPopupOfTheMatch) {
    ASSERT_NE(launch(), nullptr);
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("CurrentCurrencyAmountV19", 450);
    // The first match ever opens with the help, then the level information.
    gm->setGameDataBOOL("tutorial", false);
    gm->gameMode = MODE_ENDLESS;
    switchTo(STATE_GAME_ENDLESS);
    GameLayer* first = running<GameLayer>();
    ASSERT_NE(first, nullptr);
    for (double at : {1.5, 5.0, 9.5}) {
        // The times count from the end of the scene switch, while settle() takes a difference: 1.5
        // s, then 5.0 - 1.5 = 3.5 s, then 9.5 - 5.0 = 4.5 s. A new time in the list needs its own
        // case here.
        settle(at - (at == 1.5 ? 0.0 : at == 5.0 ? 1.5 : 5.0));
        expectClean("in-game help at " + std::to_string(static_cast<int>(at)) + " s");
    }
    // Waits on the match's own state, not on a fixed time; step 2 is the one in which the level
    // information is up. The limit of 900 frames keeps a match that never gets there from hanging
    // the test.
    for (int i = 0; i < 900 && first->preInningsStep != 2; ++i) platform_->stepFrame();
    settle();
    expectClean("free play: level information");

    for (int mode : {MODE_ENDLESS, MODE_CHALLENGE}) {
        const std::string name = mode == MODE_ENDLESS ? "free play" : "challenge 6";
        gm->gameMode = mode;
        // Challenges count from 0, so 5 is the "challenge 6" of the failure lines.
        gm->currentChallenge = 5;
        switchTo(mode == MODE_ENDLESS ? STATE_GAME_ENDLESS : STATE_GAME_CHALLENGE);
        GameLayer* layer = running<GameLayer>();
        ASSERT_NE(layer, nullptr);
        // Free play stops at the power-up board and goes on only after playClicked(), whereas the
        // challenge is followed straight to its level information.
        if (mode == MODE_ENDLESS) {
            for (int i = 0; i < 300 && !layer->powerUpsScreenOpen; ++i) platform_->stepFrame();
            settle();
            ASSERT_TRUE(layer->powerUpsScreenOpen);
            expectClean(name + ": power-up board");
            layer->playClicked(nullptr);
        } else {
            for (int i = 0; i < 300 && layer->preInningsStep != 2; ++i) platform_->stepFrame();
            settle();
            expectClean(name + ": level information");
        }
        // Dismisses the level information whenever it is up and steps until the pre-innings phase
        // is over. In free play it can still follow the board just left, so both modes need this.
        for (int i = 0; i < 900 && layer->preInningsPhase; ++i) {
            if (layer->preInningsStep == 2) layer->removeLevelInfo();
            platform_->stepFrame();
        }
        // Far below the 2.0 that brings a ball on further down, so that no delivery disturbs the
        // screens checked in between.
        layer->deliveryTimer = -100.0f;
        settle(2.5);
        expectClean(name + ": play");

        layer->goPauseButton(nullptr);
        settle();
        // Fatal, because the handlers that follow work on the pause popup and their screens are
        // named after it.
        ASSERT_EQ(layer->currentPopup, POPUP_PAUSE) << name;
        expectClean(name + ": pause");
        layer->settingClick(nullptr);
        settle();
        expectClean(name + ": settings over the pause");
        layer->getSettings().openHelp();
        settle();
        expectClean(name + ": help over the pause");
        layer->getSettings().nextPage();
        settle();
        expectClean(name + ": help page 2 over the pause");
        // Help, settings and shop are each closed in the reverse of the order they were opened in,
        // so the pause popup is on top again each time.
        layer->helpBackClicked(nullptr);
        settle(0.2);
        layer->settingBackClicked(nullptr);
        settle(0.2);
        layer->openShop();
        settle();
        expectClean(name + ": coin shop over the pause");
        layer->shopBackClicked(nullptr);
        settle(0.2);
        // Closing the shop has to lead back to the pause, not into play; the quit question is
        // asked from there.
        ASSERT_EQ(layer->currentPopup, POPUP_PAUSE) << name;
        layer->gotoExit(nullptr);
        settle();
        expectClean(name + ": quit confirmation");
        // Answers only the question and leaves the pause open, so resumeGame() is still needed to
        // get back to play.
        layer->closeConfirm(nullptr);
        settle();
        layer->resumeGame(nullptr);
        settle(2.5);

        // The last wicket, with and without the video on offer.
        for (bool video : {true, false}) {
            gm->setGameDataBOOL("IncentOn", video);
            // Sets back the count of used offers. The first round uses one up, and the second
            // needs the offer to be made again.
            layer->saveMeUsed = 0;
            // Forces the outcome of the next ball, so that the wicket doesn't depend on chance.
            layer->setForcedDeliveryRow(4);
            // These four lines clear what could hold the ball back, a countdown or a halt, and
            // bring the timer up so that the first delivery comes soon.
            layer->countdownRunning = false;
            layer->playHalted = false;
            layer->firstDeliveryPending = true;
            layer->deliveryTimer = 2.0f;
            // Ends at the first popup of whatever kind; the assertion on saveMeOpen then tells
            // whether it is the offer.
            for (int i = 0; i < 400 && layer->currentPopup == POPUP_NONE; ++i) platform_->stepFrame();
            settle();
            ASSERT_TRUE(layer->saveMeOpen) << name;
            expectClean(name + ": save-me offer" + (video ? "" : " without the video"));
            // The first round pays with coins, topped up just before, so that the innings goes on
            // and a second wicket can fall. The second round leaves its offer open, and closing it
            // after the loop ends the innings.
            if (video) {
                gm->setGameDataInt("CurrentCurrencyAmountV19", 450);
                layer->onCoinClickedSaveme(nullptr);
                settle(3.0);
            }
        }
        layer->closeSaveMe(nullptr);
        settle();
        expectClean(name + (mode == MODE_ENDLESS ? ": innings summary" : ": challenge failed"));

        // With no energy left, a replay opens the energy overlay and doesn't start another match.
        gm->setGameDataInt("GDS_TR_LIVES2V19", 0);
        layer->replay(nullptr);
        settle();
        expectClean(name + ": energy overlay over the end screen");
        layer->closeYesNoEnergy(nullptr);
        settle(0.2);
    }

    // Challenge 1, "SCORE 10 RUNS", met.
    gm->setGameDataInt("GDS_TR_LIVES2V19", 100);
    gm->currentChallenge = 0;
    // The game mode is still MODE_CHALLENGE from the last pass of the loop above, and this match
    // relies on it. The energy had to be refilled because that pass left it at 0.
    switchTo(STATE_GAME_CHALLENGE);
    GameLayer* layer = running<GameLayer>();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 1200 && layer->preInningsPhase; ++i) {
        if (layer->powerUpsScreenOpen) layer->playClicked(nullptr);
        if (layer->preInningsStep == 2) layer->removeLevelInfo();
        platform_->stepFrame();
    }
    layer->deliveryTimer = -100.0f;
    settle(2.5);
    // The target of 10 runs is written straight into the score after 4 balls. The match finds it
    // met while the next 1.5 s run, and opens the popup itself.
    layer->innings.runs = 10;
    layer->innings.ballsFaced = 4;
    settle(1.5);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_WON);
    expectClean("challenge complete");
}

}  // namespace

namespace {

// The screen box of the opaque points of a sprite's picture (alpha of 128 or more).
engine::Rect opaqueBox(engine::Sprite* sprite) {
    // Starts as an inside-out box, so that the first opaque point sets all four sides.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    const engine::Size size = sprite->getContentSize();
    // Every second point in each direction is enough: an edge found this way is less than 2 points
    // off, and holds() allows for 3 units.
    for (int y = 0; y < static_cast<int>(size.height); y += 2) {
        for (int x = 0; x < static_cast<int>(size.width); x += 2) {
            if (texelAt(sprite, x, y).a < 128) continue;
            const engine::Vec2 p =
                sprite->convertToWorldSpace(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    }
    // A picture without an opaque point leaves the box inside out, and an empty rectangle is
    // returned instead.
    return right < left ? engine::Rect() : engine::Rect(left, bottom, right - left, top - bottom);
}

bool holds(const engine::Rect& outer, const engine::Rect& inner) {
    // An inner box may stick out by up to 3 units on each side: in an outer box from 100 to 400,
    // one from 98 to 402 is held and one from 96 to 400 is not.
    const float slack = 3.0f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// The sprite below `node` showing the picture file `name`, or null.
engine::Sprite* pictureNamed(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
        const std::string& path = sprite->getTexture()->getPath();
        // Compares only the end of the path, so the folder doesn't matter. The length is tested
        // first, since the unsigned subtraction would wrap round for a path shorter than the name.
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
            return sprite;
    }
    // Depth first, in the order of the children; the first match wins.
    for (engine::Node* child : node->getChildren()) {
        if (engine::Sprite* found = pictureNamed(child, name)) return found;
    }
    return nullptr;
}

// Every enabled button below `node`.
void buttonsBelow(engine::Node* node, std::vector<engine::MenuItem*>& out) {
    // Adds to `out` without emptying it, so callers clear a list they use again. Unlike
    // pressable(), it looks at neither visibility nor scroll windows.
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) out.push_back(item);
    for (engine::Node* child : node->getChildren()) buttonsBelow(child, out);
}

TEST_F(LayoutWalk, OverlayBoardsHoldTheButtonsTheyAsk) {
    Main_Cric_Menu* menu = launch();
    ASSERT_NE(menu, nullptr);
    // The exit question holds its yes and no, so they hide the menu's buttons beneath.
    menu->exitClicked(nullptr);
    settle();
    engine::Node* top = topLayer();
    engine::Sprite* question = pictureNamed(top, "quit_game.png");
    ASSERT_NE(question, nullptr);
    std::vector<engine::MenuItem*> buttons;
    buttonsBelow(top, buttons);
    // Only the overlay's panel is searched, so the menu's own buttons don't add to the two.
    ASSERT_EQ(buttons.size(), 2u);
    for (engine::MenuItem* button : buttons)
        EXPECT_TRUE(holds(opaqueBox(question), layout::worldBox(button))) << layout::describe(button);
    for (const char* name : {"challenge", "freeplay", "leaderboard"})
        EXPECT_TRUE(holds(opaqueBox(question), layout::worldBox(menu->getButton(name)))) << name;
    menu->resumeGame(nullptr);
    settle(0.2);

    // The settings board holds its help button; the help board holds the page window and both arrows.
    menu->settingClick(nullptr);
    settle();
    engine::Sprite* settings = pictureNamed(topLayer(), "setings_bg_Patch.png");
    ASSERT_NE(settings, nullptr);
    buttons.clear();
    buttonsBelow(topLayer(), buttons);
    for (engine::MenuItem* button : buttons) {
        if (button->getName() == "help") {
            EXPECT_TRUE(holds(opaqueBox(settings), layout::worldBox(button)));
        }
    }
    menu->helpClicked(nullptr);
    settle();
    engine::Sprite* help = pictureNamed(topLayer(), "help_all_Powerups.png");
    ASSERT_NE(help, nullptr);
    for (int tag : {400, 500}) {
        engine::Node* arrow = nullptr;
        buttons.clear();
        buttonsBelow(topLayer(), buttons);
        for (engine::MenuItem* button : buttons) {
            if (button->getTag() == tag) arrow = button;
        }
        // Fatal, with the tag in the message, so that a missing arrow can't go unnoticed.
        ASSERT_NE(arrow, nullptr) << tag;
        EXPECT_TRUE(holds(opaqueBox(help), layout::worldBox(arrow))) << tag;
    }
    menu->settingBackClicked(nullptr);
    settle(0.2);

    // The banner holds both its buttons, and the menu beneath is dimmed.
    GameManager::GetGM()->setGameDataBOOL("enableCrossPromoGames", true);
    ASSERT_TRUE(menu->showCrossPromo(menu, "cp_enable_retry", CP_TRIGGER_MENU_START));
    settle();
    buttons.clear();
    buttonsBelow(topLayer(), buttons);
    engine::MenuItem* banner = nullptr;
    for (engine::MenuItem* button : buttons) {
        if (button->getName() == "banner") banner = button;
    }
    ASSERT_NE(banner, nullptr);
    // The banner is itself a menu item, so its plain box is used in place of opaqueBox(), which
    // needs a sprite. The list includes the banner, which trivially holds itself.
    for (engine::MenuItem* button : buttons)
        EXPECT_TRUE(holds(layout::worldBox(banner), layout::worldBox(button))) << layout::describe(button);
    bool dimmed = false;
    for (engine::Node* child : topLayer()->getChildren()) {
        auto* dim = dynamic_cast<engine::LayerColor*>(child);
        // Counts a colour layer only when it spans the screen's width and has an opacity of at
        // least 100 of 255, so a small or faint patch doesn't pass for the dimming.
        dimmed = dimmed || (dim && dim->getOpacity() >= 100 && dim->getContentSize().width >= 1136);
    }
    EXPECT_TRUE(dimmed);
}

TEST_F(LayoutWalk, LocksLeaveTheCellNumbersInView) {
    ASSERT_NE(launch(), nullptr);
    switchTo(STATE_CHALLENGE_MENU);
    challengMenu* ladder = running<challengMenu>();
    ASSERT_NE(ladder, nullptr);
    int locked = 0;
    for (int n = 2; n <= challengMenu::CELL_COUNT; ++n) {
        // An open cell has no lock; the cast of a null pointer is null as well, and the cell is
        // skipped.
        auto* lock = dynamic_cast<engine::Sprite*>(ladder->getLock(n));
        if (!lock) continue;
        ++locked;
        for (engine::Node* child : ladder->getCell(n)->getChildren()) {
            auto* number = dynamic_cast<engine::Label*>(child);
            if (!number) continue;
            // Measures the text itself rather than the label's whole node, whose box can be larger
            // than what is drawn.
            const engine::Rect text = layout::worldBox(number, number->getTextRect());
            EXPECT_FALSE(opaqueBox(lock).intersectsRect(text)) << "cell " << n;
        }
    }
    // On a fresh store only cell 1 is open. The count makes sure that the loop has compared real
    // locks and did not skip its way through.
    EXPECT_EQ(locked, challengMenu::CELL_COUNT - 1);
}

TEST_F(LayoutWalk, MatchBannersAndTitlesLeaveTheScoreBoardOrCoverItWhole) {
    ASSERT_NE(launch(), nullptr);
    GameManager* gm = GameManager::GetGM();
    gm->gameMode = MODE_CHALLENGE;
    gm->currentChallenge = 12;
    switchTo(STATE_GAME_CHALLENGE);
    GameLayer* layer = running<GameLayer>();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 1200 && layer->preInningsPhase; ++i) {
        if (layer->preInningsStep == 2) layer->removeLevelInfo();
        platform_->stepFrame();
    }
    layer->deliveryTimer = -100.0f;
    settle(2.5);
    const engine::Rect board = layout::worldBox(layer->scoreBoardSprite);

    // The speed banner runs along the board's top edge: its texts and figures stay in view.
    layer->showHyperAnim();
    // Looks at the banner 0.35 s into its animation instead of waiting for it to settle.
    platform_->stepSeconds(0.35);
    auto* banner = dynamic_cast<engine::Sprite*>(layer->stageLayer->getChildByTag(2015));
    ASSERT_NE(banner, nullptr);
    const engine::Rect band = opaqueBox(banner);
    ASSERT_NE(layer->marqueeLabel, nullptr);
    const engine::Rect marquee = layout::worldBox(layer->marqueeLabel, layer->marqueeLabel->getTextRect());
    // Heights grow upwards, so the lowest opaque point of the banner has to lie above the top of
    // the marquee's text.
    EXPECT_GT(band.getMinY(), marquee.getMaxY()) << layout::text(band) << " over " << layout::text(marquee);
    int captions = 0;
    for (engine::Node* child : layer->stageLayer->getChildren()) {
        auto* caption = dynamic_cast<engine::Sprite*>(child);
        // The captions have no list of their own, so they are picked out as sprites at depth 2
        // whose position falls within the board.
        if (!caption || child->getLocalZOrder() != 2 || !board.containsPoint(child->getPosition())) continue;
        ++captions;
        EXPECT_FALSE(band.intersectsRect(layout::worldBox(caption))) << layout::describe(caption);
    }
    // Guards the search above: if the depth or the place of the captions changed, the loop would
    // find none and compare nothing.
    EXPECT_GE(captions, 4);  // runs, balls, fours, sixes and their figures

    // The failed title covers the board whole: no label of it peeps out around the title.
    layer->innings.runs = 22;
    // A score written in directly, on which this challenge counts as lost; the match notices it
    // during the following 1.5 s.
    layer->innings.ballsFaced = 31;
    settle(1.5);
    ASSERT_EQ(layer->currentPopup, POPUP_CHALLENGE_LOST);
    engine::Sprite* title = nullptr;
    for (engine::Node* child : layer->popupLayer->getChildren()) {
        // Known by its frame name, not through pictureNamed(), which goes by the path of the
        // texture and can't tell apart the frames of one sheet.
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && engine::SpriteFrameCache::getInstance()->getNameOf(sprite->getSpriteFrame()) ==
                          "challenge_failed.png")
            title = sprite;
    }
    ASSERT_NE(title, nullptr);
    // Uses the opaque part of the title, because a transparent margin would let the board show
    // through even where the sprite's box covers it.
    EXPECT_TRUE(holds(opaqueBox(title), board))
        << layout::text(opaqueBox(title)) << " " << layout::text(board);
}

}  // namespace
