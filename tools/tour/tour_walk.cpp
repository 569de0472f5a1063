/*
 * Prepares the store as at a first start, then plays the game through a fixed table of steps and
 * reports on each. A step presses a button or key through the Player, waits for the scene or popup
 * it expects, and records in an Expect whatever is not as it should be. Steps hand nothing to each
 * other directly: each picks up the running scene and the GameManager's state where the step
 * before left them, so their order matters. run() stops at the first failed step, since the later
 * ones would start from the wrong screen.
 */
#include "tour_walk.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/app_delegate.h"
#include "engine/clock.h"
#include "engine/node_query.h"
#include "engine/store.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "state/game_manager.h"
#include "tour_player.h"

namespace tour {

namespace {

constexpr int FIRST_START_BONUS = 500;
constexpr int FIRST_WIN_REWARD = 300;
constexpr const char* CROSS_PROMO_LATER = "crosspromo/btn_get_later.png";

using engine::runningLayer;

// Days from 1970-01-01 to today's local date, as the Java side counts them.
int localEpochDay() {
    // Worked through for 1970-01-01: y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra
    // 135080, so 4 * 146097 + 135080 - 719468 gives 0.
    const engine::LocalTime today = engine::clock().localNow();
    // Days from the civil date (proleptic Gregorian calendar), years counted from March.
    const int y = today.year - (today.month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted first: year -1 must land in
    // era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // Counting months from March puts the leap day at the end of the year, where it moves no other
    // date. March 1 gives 0, and April 1 gives (153 + 2) / 5 = 31.
    const int dayOfYear = (153 * (today.month + (today.month > 2 ? -3 : 9)) + 2) / 5 + today.day - 1;
    // yearOfEra runs from 0 to 399, so the 400-year leap rule needs no term of its own here.
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// A short account of the player's purse: "coins 500, energy 100%".
std::string purse() {
    GameManager* gm = GameManager::GetGM();
    char text[64];
    std::snprintf(text, sizeof text, "coins %d, energy %d%%", gm->getCurrency(), gm->getEnergy());
    return text;
}

// A stored flag of challenge index `index`, as "gamedata_dict_%d" and its kind name it.
bool stored(const char* format, int index) {
    char key[40];
    // The index counts from 0 while the ladder's cells count from 1: index 1 with
    // "gamedata_lock_%d" reads "gamedata_lock_1", the flag of challenge 2.
    std::snprintf(key, sizeof key, format, index);
    return GameManager::GetGM()->getGameDataBOOL(key);
}

// Collects what a step expected and did not see.
class Expect {
  public:
    void that(bool condition, const std::string& what) {
        // A failure is noted and the step goes on, so one report can name several, joined by "; ".
        // Because nothing stops here, a step must itself guard a pointer it has just expected to
        // be non-null.
        if (!condition) failures_ += (failures_.empty() ? "" : "; ") + what;
    }
    bool passed() const { return failures_.empty(); }
    const std::string& failures() const { return failures_; }

  private:
    std::string failures_;
};

// One step of the walk: its name (also its picture's) and what it does and checks. The body records
// what it expected and did not see in `expect` and returns what the player sees when all was seen.
struct Step {
    const char* name;
    std::string (*body)(Player& player, AppDelegate& app, Expect& expect);
};

std::string mainMenu(Player& player, AppDelegate& app, Expect& expect) {
    // The launch comes first: the scene and the GameManager's figures checked below are those of
    // the started application.
    expect.that(player.platform().launch(app), "the application launched");
    player.wait(2.0);
    GameManager* gm = GameManager::GetGM();
    expect.that(runningLayer<Main_Cric_Menu>() != nullptr, "the main menu is the running scene");
    expect.that(gm->getGameDataBOOL("firsttime"), "the first-start bonus is marked given");
    // An exact amount, so it holds only on a store with no earlier purse; the bonus must have been
    // paid once and nothing else added.
    expect.that(gm->getCurrency() == FIRST_START_BONUS, "coins are the first-start bonus of 500");
    expect.that(gm->getEnergy() == GameManager::GET_MAX_LIVES(), "energy is full");
    return "main menu, " + purse();
}

std::string ladder(Player& player, AppDelegate&, Expect& expect) {
    expect.that(player.press("challenge.png"), "the main menu shows the challenges button");
    player.wait(1.0);
    challengMenu* ladder = runningLayer<challengMenu>();
    expect.that(ladder != nullptr, "the ladder is the running scene");
    if (ladder) {
        int locked = 0;
        // Each lock present adds 1, so 27 cells give 26. The check follows CELL_COUNT, but the
        // message and the returned text spell the numbers out and must be changed along with it.
        for (int n = 2; n <= challengMenu::CELL_COUNT; ++n) locked += ladder->getLock(n) != nullptr;
        expect.that(ladder->getCell(1)->isEnabled() && !ladder->getLock(1), "cell 1 is open");
        expect.that(locked == challengMenu::CELL_COUNT - 1, "cells 2 to 27 are locked");
        expect.that(ladder->getOverlays().empty(), "nothing is open over the ladder");
    }
    return "ladder: cell 1 open, 26 locked";
}

std::string detailPopup(Player& player, AppDelegate&, Expect& expect) {
    challengMenu* ladder = runningLayer<challengMenu>();
    expect.that(ladder != nullptr, "the ladder is the running scene");
    if (ladder) {
        player.tap(ladder->getCell(1));
        player.wait(0.4);
        expect.that(ladder->isPopupOpen(), "the detail popup is open");
        // currentChallenge counts from 0, so cell 1 selects 0.
        expect.that(GameManager::GetGM()->currentChallenge == 0, "challenge 1 is selected");
        expect.that(ladder->getCoinsButton()->isVisible(), "the coins button shows");
        expect.that(Player::button("play_button.png") != nullptr, "the popup shows its play button");
    }
    return "detail popup of challenge 1, " + purse();
}

// Whether the match's level information (its tap-to-continue board) is on screen.
bool levelInfoShows(GameLayer* match) {
    return match->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG) != nullptr;
}

std::string challengeMatch(Player& player, AppDelegate&, Expect& expect) {
    GameManager* gm = GameManager::GetGM();
    expect.that(player.press("play_button.png"), "the popup's play button is on screen");
    GameLayer* match = nullptr;
    // The condition stores the scene's layer as it asks for it. When the wait ends, match is
    // either the layer just found or null after 2 seconds, and the check below tells which.
    player.waitFor([&] { return (match = runningLayer<GameLayer>()) != nullptr; }, 2.0);
    expect.that(match != nullptr, "the match is the running scene");
    if (match) {
        expect.that(gm->gameMode == MODE_CHALLENGE && gm->currentChallenge == 0, "challenge 1 is played");
        // Compared with full energy because no earlier step plays a match; a step that spends
        // energy before this one would break the sum.
        expect.that(gm->getEnergy() == GameManager::GET_MAX_LIVES() - gm->GET_ENERGY_PER_LIFE_CH(),
                    "the challenge's energy is spent");
        // A first match opens with the in-game help; the level information follows it.
        expect.that(player.waitFor([&] { return levelInfoShows(match); }, 20.0),
                    "the level information shows after the in-game help");
        // The next step taps this board away without a wait of its own, so this one also lets the
        // tap-to-continue picture settle.
        player.wait(0.8);
    }
    return "match of challenge 1, level information, " + purse();
}

std::string challengeWon(Player& player, AppDelegate&, Expect& expect) {
    GameManager* gm = GameManager::GetGM();
    GameLayer* match = runningLayer<GameLayer>();
    expect.that(match != nullptr, "the match is the running scene");
    // The empty text is never shown: the failure just recorded makes run() report the failures
    // instead.
    if (!match) return "";
    // Read before the innings, so the reward shows as a difference: from 500 coins the win must
    // lead to 800.
    const int coinsBefore = gm->getCurrency();
    // Closes the level information left open by the step before, so that the innings can begin.
    player.tapScreen();
    // The end screen starts the record afresh: keep the figures of the innings as it is played.
    int runs = 0, balls = 0;
    // bat() asks this condition once per frame, which makes it the place to sample the innings:
    // runs and balls keep the values of the last frame without a popup. An innings that ends any
    // other way never meets the condition and uses up the 240 seconds.
    const bool won = player.bat(
        match, true,
        [&] {
            if (match->currentPopup == POPUP_NONE) {
                runs = match->innings.runs;
                balls = match->innings.ballsFaced;
            }
            // The popup's state alone is not enough, as the next step presses this button at once.
            return match->currentPopup == POPUP_CHALLENGE_WON && Player::button("next.png") != nullptr;
        },
        240.0);
    expect.that(won, "challenge 1 is won with the bot's timing and its end screen shows");
    player.wait(0.6);
    expect.that(gm->getCurrency() == coinsBefore + FIRST_WIN_REWARD, "the first win pays 300 coins");
    expect.that(stored("gamedata_dict_%d", 0), "challenge 1 is stored completed");
    // Despite the word lock in the key, true means open. The second flag asks the ladder to play
    // the opening animation, which nextUnlocking() then looks for.
    expect.that(stored("gamedata_lock_%d", 1) && stored("gamedata_lock_anim_%d", 1),
                "challenge 2 is stored open with its animation pending");
    return "challenge complete: " + std::to_string(runs) + " runs off " + std::to_string(balls) + " balls, " +
           purse();
}

std::string crossPromotion(Player& player, AppDelegate&, Expect& expect) {
    // On the day of installation the way back to the challenges shows another game's banner first.
    expect.that(player.press("next.png"), "the end screen shows the button to the challenges");
    player.wait(0.3);
    expect.that(Player::button(CROSS_PROMO_LATER) != nullptr, "a cross-promotion banner stands in front");
    // The ladder is not reached yet: it comes only after the next step has dismissed the banner.
    expect.that(runningLayer<GameLayer>() != nullptr, "the match stays until the banner closes");
    return "cross-promotion banner, " + purse();
}

std::string nextUnlocking(Player& player, AppDelegate&, Expect& expect) {
    // press() tells only that the button was found and tapped; that the banner really closed shows
    // in the ladder becoming the running scene.
    expect.that(player.press(CROSS_PROMO_LATER), "the banner's get-later button closes it");
    challengMenu* ladder = nullptr;
    player.waitFor([&] { return (ladder = runningLayer<challengMenu>()) != nullptr; }, 2.0);
    expect.that(ladder != nullptr, "the ladder is the running scene");
    if (ladder) {
        // This wait has to end inside the opening animation: long enough for it to have begun, too
        // short for the lock to be gone or the popup to be open. A change to the animation's
        // timing calls for a change here.
        player.wait(1.0);
        expect.that(ladder->isUnlockAnimating() && ladder->getAnimatedLock() == 2,
                    "cell 2's lock is opening");
        expect.that(ladder->getLock(2) != nullptr, "cell 2 still shows its lock");
        expect.that(!ladder->isPopupOpen(), "no popup yet");
        // The flag that challengeWon() saw set is already cleared while the lock is still opening.
        expect.that(!stored("gamedata_lock_anim_%d", 1), "the animation is no longer pending");
    }
    return "ladder, cell 2 unlocking, " + purse();
}

std::string nextPopup(Player& player, AppDelegate&, Expect& expect) {
    challengMenu* ladder = runningLayer<challengMenu>();
    expect.that(ladder != nullptr, "the ladder is the running scene");
    if (ladder) {
        // Nothing is tapped here: the popup has to open by itself once the unlocking is over.
        expect.that(player.waitFor([&] { return ladder->isPopupOpen(); }, 5.0),
                    "the popup of challenge 2 opens");
        player.wait(0.4);
        expect.that(GameManager::GetGM()->currentChallenge == 1, "challenge 2 is selected");
        expect.that(ladder->getLock(2) == nullptr && ladder->getCell(2)->isEnabled(), "cell 2 is open");
        int locked = 0;
        // Starts at 3 since cell 2 has just lost its lock; 25 of the 27 cells must still have
        // theirs.
        for (int n = 3; n <= challengMenu::CELL_COUNT; ++n) locked += ladder->getLock(n) != nullptr;
        expect.that(locked == challengMenu::CELL_COUNT - 2, "cells 3 to 27 stay locked");
    }
    return "detail popup of challenge 2, " + purse();
}

std::string backHome(Player& player, AppDelegate&, Expect& expect) {
    GameManager* gm = GameManager::GetGM();
    const int coins = gm->getCurrency();
    // Two presses are needed, in this order: while the popup is open the back key closes only
    // that, and the ladder stays the running scene.
    player.back();  // closes the popup
    challengMenu* ladder = runningLayer<challengMenu>();
    expect.that(ladder && !ladder->isPopupOpen(), "the back key closes the popup");
    player.back();  // leaves the ladder
    Main_Cric_Menu* menu = nullptr;
    player.waitFor([&] { return (menu = runningLayer<Main_Cric_Menu>()) != nullptr; }, 2.0);
    expect.that(menu != nullptr, "the back key leads to the main menu");
    // Gives the menu time to pay a bonus, so that one wrongly paid again would show in the coins
    // below.
    player.wait(1.0);
    expect.that(gm->getCurrency() == coins, "no second first-start bonus");
    return "main menu, " + purse();
}

std::string freePlay(Player& player, AppDelegate&, Expect& expect) {
    GameManager* gm = GameManager::GetGM();
    // Read before the press because energy is no longer full after the challenge; the cost is
    // checked against this figure.
    const int energy = gm->getEnergy();
    expect.that(player.press("freeplay.png"), "the main menu shows the free-play button");
    GameLayer* match = nullptr;
    player.waitFor([&] { return (match = runningLayer<GameLayer>()) != nullptr; }, 2.0);
    expect.that(match != nullptr, "the match is the running scene");
    if (match) {
        expect.that(gm->gameMode == MODE_ENDLESS, "free play is played");
        expect.that(gm->getEnergy() == energy - gm->GET_ENERGY_PER_LIFE_EL(), "free play's energy is spent");
        player.wait(0.5);
        // The ladder's popup shows a button with the same picture, so the open flag is asked too,
        // to be sure it is the power-up board.
        expect.that(match->powerUpsScreenOpen && Player::button("play_button.png") != nullptr,
                    "the power-up board shows before the innings");
    }
    return "free play, power-up board, " + purse();
}

std::string wicket(Player& player, AppDelegate&, Expect& expect) {
    GameLayer* match = runningLayer<GameLayer>();
    expect.that(match != nullptr, "the match is the running scene");
    if (!match) return "";
    expect.that(player.press("play_button.png"), "the board's play button is on screen");
    // The level information follows the board: tapped away once its tap-to-continue picture has slid in.
    const bool levelInfo = player.waitFor([&] { return levelInfoShows(match); }, 3.0);
    if (levelInfo) {
        player.wait(0.7);
        player.tapScreen();
    }
    expect.that(levelInfo, "the level information follows the board");
    // The bat swung at the wrong moment: the ball goes through to the stumps.
    const bool out = player.bat(
        match, false, [&] { return match->currentPopup == POPUP_OUT && match->saveMeOpen; }, 120.0);
    expect.that(out, "a wicket falls and the save-me offer shows");
    player.wait(0.6);
    return "out on ball " + std::to_string(match->innings.ballsFaced) + ", save-me offer, " + purse();
}

std::string summary(Player& player, AppDelegate&, Expect& expect) {
    GameLayer* match = runningLayer<GameLayer>();
    expect.that(match != nullptr, "the match is the running scene");
    if (match) {
        // Turning the offer down is what ends the innings; the summary must then appear within 3
        // seconds with the home button the last step presses.
        expect.that(player.press("exit_button.png"), "the save-me offer shows its close button");
        const bool shown = player.waitFor(
            [&] {
                return match->currentPopup == POPUP_INNINGS_OVER && Player::button("home.png") != nullptr;
            },
            3.0);
        expect.that(shown, "declining the offer shows the innings summary");
        player.wait(0.8);
    }
    return "innings summary, " + purse();
}

std::string home(Player& player, AppDelegate&, Expect& expect) {
    GameManager* gm = GameManager::GetGM();
    // Coins and energy are noted while the summary still shows, so any change on the way to the
    // menu is caught.
    const int coins = gm->getCurrency();
    const int energy = gm->getEnergy();
    expect.that(player.press("home.png"), "the summary shows the home button");
    Main_Cric_Menu* menu = nullptr;
    player.waitFor([&] { return (menu = runningLayer<Main_Cric_Menu>()) != nullptr; }, 2.0);
    expect.that(menu != nullptr, "home is the main menu");
    player.wait(1.0);
    expect.that(gm->getCurrency() == coins && gm->getEnergy() == energy, "coins and energy are kept");
    // Index 1 is challenge 2 and index 2 is challenge 3: the free-play innings must not have
    // opened another one.
    expect.that(stored("gamedata_lock_%d", 1) && !stored("gamedata_lock_%d", 2),
                "challenges 1 and 2 are open");
    return "main menu, " + purse();
}

// The order is part of the walk, as each step begins on the screen the one before ended on. A new
// step must leave the game where its successor expects it, and its name must be unique because it
// names the picture.
constexpr Step STEPS[] = {
    {"main_menu", mainMenu},
    {"challenges", ladder},
    {"challenge_1", detailPopup},
    {"level_info", challengeMatch},
    {"challenge_won", challengeWon},
    {"cross_promotion", crossPromotion},
    {"challenge_2_unlocking", nextUnlocking},
    {"challenge_2", nextPopup},
    {"back_to_menu", backHome},
    {"free_play", freePlay},
    {"wicket", wicket},
    {"summary", summary},
    {"home", home},
};

}  // namespace

bool writeJavaSettings(const std::string& propertiesPath) {
    std::ifstream in(propertiesPath);
    // Leaves before anything is written, so an unreadable file does not touch the store.
    if (!in) return false;
    // Straight into the store, as the Java side writes it: the game's own state is not made yet.
    engine::KeyValueStore::Transaction writes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Split at the first equals sign, so "a=b=c" gives the key "a" and the value "b=c". Spaces
        // are kept: "a = 1" gives the key "a " and the value " 1", which is stored as text.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (value == "true" || value == "false") {
            // The type follows from the look of the value. At most nine digits count as a number,
            // so the largest, 999999999, fits an int and std::stoi cannot overflow; "-5", an empty
            // value or ten digits are stored as text.
            writes.setBoolForKey(key, value == "true");
        } else if (!value.empty() && value.size() < 10 &&
                   value.find_first_not_of("0123456789") == std::string::npos) {
            writes.setIntegerForKey(key, std::stoi(value));
        } else {
            writes.setStringForKey(key, value);
        }
    }
    // The first session, installed today.
    const int day = localEpochDay();
    // Both days are the same, which makes this the day of installation that crossPromotion()
    // depends on for its banner.
    writes.setIntegerForKey("installed_day", day);
    writes.setIntegerForKey("cross_promo_day", day);
    writes.setIntegerForKey("user_session", 1);
    // Everything gathered above goes to the store in this one commit, and a commit that is not
    // stored also gives false.
    return engine::isStored(engine::KeyValueStore::getInstance().commit(writes));
}

// Holds what must last over all steps: the application launched by the first step is the one the
// others play in. The player keeps references to the platform and the plan, so both must outlive
// the Walk.
struct Walk::Impl {
    Player player;
    AppDelegate app;

    Impl(engine::HeadlessPlatform& platform, const StrikePlan& plan) : player(platform, plan) {}
};

Walk::Walk(engine::HeadlessPlatform& platform, const StrikePlan& plan)
    : impl_(std::make_unique<Impl>(platform, plan)) {}

// Defined here, where Impl is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
Walk::~Walk() = default;

std::size_t Walk::stepCount() const {
    return std::size(STEPS);
}

std::vector<StepReport> Walk::run(const std::function<void(int, const StepReport&)>& afterStep) {
    std::vector<StepReport> reports;
    int number = 0;
    for (const Step& step : STEPS) {
        // Fresh for each step, so one step's failures cannot leak into the next report.
        Expect expect;
        StepReport report;
        report.name = step.name;
        const std::string seen = step.body(impl_->player, impl_->app, expect);
        report.passed = expect.passed();
        // A failed step's own text is dropped, as it describes what should have been seen; the
        // purse is added to help find the cause.
        report.detail = report.passed ? seen : expect.failures() + " (" + purse() + ")";
        reports.push_back(report);
        ++number;
        // Called before the break, so a failed step gets its picture too. Fewer reports than
        // stepCount() means that the walk broke off.
        if (afterStep) afterStep(number, reports.back());
        if (!reports.back().passed) break;
    }
    return reports;
}

}  // namespace tour
