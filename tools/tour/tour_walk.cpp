#include "tour_walk.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/app_delegate.h"
#include "batting_bot.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "frontend/challeng_menu.h"
#include "frontend/main_cric_menu.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "match/match_rules.h"
#include "state/game_manager.h"

namespace tour {

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int FIRST_START_BONUS = 500;
constexpr int FIRST_WIN_REWARD = 300;
// Where the player touches for a drive (lower half) and a loft (upper half).
constexpr float DRIVE_Y = 120.0f;
constexpr float LOFT_Y = 420.0f;
constexpr float TOUCH_X = 560.0f;
constexpr const char* CROSS_PROMO_LATER = "crosspromo/btn_get_later.png";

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

// Days from 1970-01-01 to today's local date, as the Java side counts them.
int localEpochDay() {
    const engine::LocalTime today = engine::clock().localNow();
    // Days from the civil date (proleptic Gregorian calendar), years counted from March.
    const int y = today.year - (today.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (today.month + (today.month > 2 ? -3 : 9)) + 2) / 5 + today.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Whether `node` shows the picture `name`: an atlas frame of that name or a picture file of it.
bool shows(engine::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !sprite->getSpriteFrame()) return false;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(name) && sprite->getSpriteFrame() == cache->getSpriteFrameByName(name))
        return true;
    engine::Texture2D* texture = sprite->getTexture();
    if (!texture) return false;
    const std::string& path = texture->getPath();
    return path.size() >= name.size() + 1 &&
           path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

void collectButtons(engine::Node* node, const std::string& picture,
                    std::vector<engine::MenuItemSprite*>& out) {
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) {
        if (item->isEnabled() && shows(item->getNormalImage(), picture)) out.push_back(item);
    }
    for (engine::Node* child : node->getChildren()) collectButtons(child, picture, out);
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
    std::snprintf(key, sizeof key, format, index);
    return GameManager::GetGM()->getGameDataBOOL(key);
}

// Collects what a step expected and did not see.
class Expect {
  public:
    void that(bool condition, const std::string& what) {
        if (!condition) failures_ += (failures_.empty() ? "" : "; ") + what;
    }
    bool passed() const { return failures_.empty(); }
    const std::string& failures() const { return failures_; }

  private:
    std::string failures_;
};

}  // namespace

StrikePlan measureStrikePlan(uint64_t seed) {
    StrikePlan plan;
    plan.touchMs.fill(-1);
    plan.outMs.fill(-1);
    std::array<int, 8> width{};
    {
        autoplay::BattingBot bot(seed);
        for (const autoplay::SweepSeries& series : bot.sweep()) {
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
    // The bot's game state belonged to its engine: the walk's game starts with a state of its own.
    GameManager::resetForTesting();
    return plan;
}

bool writeJavaSettings(const std::string& propertiesPath) {
    std::ifstream in(propertiesPath);
    if (!in) return false;
    // Straight into the store, as the Java side writes it: the game's own state is not made yet.
    engine::KeyValueStore::Transaction writes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (value == "true" || value == "false") {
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
    writes.setIntegerForKey("installed_day", day);
    writes.setIntegerForKey("cross_promo_day", day);
    writes.setIntegerForKey("user_session", 1);
    return engine::isStored(engine::KeyValueStore::getInstance().commit(writes));
}

struct Walk::Impl {
    engine::HeadlessPlatform& platform;
    StrikePlan plan;
    AppDelegate app;

    Impl(engine::HeadlessPlatform& p, const StrikePlan& s) : platform(p), plan(s) {}

    template <typename T>
    static T* running() {
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = director->getRunningScene();
        if (!scene || director->isInTransition()) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }

    void wait(double seconds) { platform.stepSeconds(seconds); }

    // Steps frames until `done` holds (true) or `seconds` have passed (false).
    template <typename Done>
    bool waitFor(Done done, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            platform.stepFrame();
        }
        return done();
    }

    // The top-most enabled button on screen that shows `picture`, or null.
    static engine::MenuItemSprite* button(const std::string& picture) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        std::vector<engine::MenuItemSprite*> found;
        collectButtons(scene, picture, found);
        return found.empty() ? nullptr : found.back();
    }

    void tap(engine::Node* node) {
        platform.tap(node->getParent()->convertToWorldSpace(node->getPosition()));
    }

    // Presses the button showing `picture`; false when there is none on screen.
    bool press(const std::string& picture) {
        engine::MenuItemSprite* item = button(picture);
        if (!item) return false;
        tap(item);
        return true;
    }

    void back() { platform.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK); }

    // Bats in the running match with the plan's timing for runs (`hit`) or for losing the wicket, until
    // `done` holds or `maxSeconds` have passed.
    template <typename Done>
    bool bat(GameLayer* layer, bool hit, Done done, double maxSeconds) {
        int lastBalls = layer->innings.ballsFaced;
        int touchIn = -1;
        bool touchDrive = true;
        const long frames = static_cast<long>(maxSeconds * 60.0);
        for (long frame = 0; frame < frames; ++frame) {
            if (done()) return true;
            if (layer->innings.ballsFaced != lastBalls) {
                lastBalls = layer->innings.ballsFaced;
                touchIn = -1;
                const int row = rowOfMarker(layer);
                if (row >= 0) {
                    const auto r = static_cast<std::size_t>(row);
                    const int ms = hit ? plan.touchMs[r] : plan.outMs[r];
                    if (ms >= 0) {
                        touchIn = static_cast<int>(std::floor(ms / FRAME_MS));
                        touchDrive = hit ? plan.drive[r] : plan.outDrive[r];
                    }
                }
            }
            if (touchIn == 0) {
                const engine::Vec2 point(TOUCH_X, touchDrive ? DRIVE_Y : LOFT_Y);
                platform.touchBegan(point);
                platform.stepFrame();
                platform.touchEnded(point);
                touchIn = -1;
                continue;
            }
            if (touchIn > 0) --touchIn;
            platform.stepFrame();
        }
        return done();
    }

    // Taps the level information away once it shows (within `seconds`); false when it never came.
    bool closeLevelInfo(GameLayer* layer, double seconds) {
        const bool shown = waitFor(
            [&] { return layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG) != nullptr; },
            seconds);
        if (!shown) return false;
        wait(0.7);  // the tap-to-continue picture has slid in
        GameManager* gm = GameManager::GetGM();
        platform.tap(engine::Vec2(gm->visibleSize.width / 2, gm->visibleSize.height / 2));
        return true;
    }

    // The delivery row a player reads off the target marker; -1 before the first marker.
    static int rowOfMarker(GameLayer* layer) {
        if (!layer->crossHairSprite) return -1;
        const engine::Vec2 marker = layer->crossHairSprite->getPosition();
        return MatchRules::rowNearestMarker(marker.x, marker.y);
    }

    // ---- The steps ----------------------------------------------------------------------------------

    StepReport mainMenu() {
        StepReport report;
        report.name = "main_menu";
        Expect expect;
        expect.that(platform.launch(app), "the application launched");
        wait(2.0);
        GameManager* gm = GameManager::GetGM();
        expect.that(running<Main_Cric_Menu>() != nullptr, "the main menu is the running scene");
        expect.that(gm->getGameDataBOOL("firsttime"), "the first-start bonus is marked given");
        expect.that(gm->getCurrency() == FIRST_START_BONUS, "coins are the first-start bonus of 500");
        expect.that(gm->getEnergy() == GameManager::GET_MAX_LIVES(), "energy is full");
        report.passed = expect.passed();
        report.detail = report.passed ? "main menu, " + purse() : expect.failures() + " (" + purse() + ")";
        return report;
    }

    StepReport ladder() {
        StepReport report;
        report.name = "challenges";
        Expect expect;
        expect.that(press("challenge.png"), "the main menu shows the challenges button");
        wait(1.0);
        challengMenu* ladder = running<challengMenu>();
        expect.that(ladder != nullptr, "the ladder is the running scene");
        if (ladder) {
            int locked = 0;
            for (int n = 2; n <= challengMenu::CELL_COUNT; ++n) locked += ladder->getLock(n) != nullptr;
            expect.that(ladder->getCell(1)->isEnabled() && !ladder->getLock(1), "cell 1 is open");
            expect.that(locked == challengMenu::CELL_COUNT - 1, "cells 2 to 27 are locked");
            expect.that(ladder->getOverlays().empty(), "nothing is open over the ladder");
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "ladder: cell 1 open, 26 locked" : expect.failures();
        return report;
    }

    StepReport detailPopup() {
        StepReport report;
        report.name = "challenge_1";
        Expect expect;
        challengMenu* ladder = running<challengMenu>();
        expect.that(ladder != nullptr, "the ladder is the running scene");
        if (ladder) {
            tap(ladder->getCell(1));
            wait(0.4);
            expect.that(ladder->isPopupOpen(), "the detail popup is open");
            expect.that(GameManager::GetGM()->currentChallenge == 0, "challenge 1 is selected");
            expect.that(ladder->getCoinsButton()->isVisible(), "the coins button shows");
            expect.that(button("play_button.png") != nullptr, "the popup shows its play button");
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "detail popup of challenge 1, " + purse() : expect.failures();
        return report;
    }

    StepReport challengeMatch() {
        StepReport report;
        report.name = "level_info";
        Expect expect;
        GameManager* gm = GameManager::GetGM();
        expect.that(press("play_button.png"), "the popup's play button is on screen");
        GameLayer* match = nullptr;
        waitFor([&] { return (match = running<GameLayer>()) != nullptr; }, 2.0);
        expect.that(match != nullptr, "the match is the running scene");
        if (match) {
            expect.that(gm->gameMode == MODE_CHALLENGE && gm->currentChallenge == 0, "challenge 1 is played");
            expect.that(gm->getEnergy() == GameManager::GET_MAX_LIVES() - gm->GET_ENERGY_PER_LIFE_CH(),
                        "the challenge's energy is spent");
            // A first match opens with the in-game help; the level information follows it.
            const bool levelInfo = waitFor(
                [&] { return match->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG) != nullptr; },
                20.0);
            expect.that(levelInfo, "the level information shows after the in-game help");
            wait(0.8);
        }
        report.passed = expect.passed();
        report.detail =
            report.passed ? "match of challenge 1, level information, " + purse() : expect.failures();
        return report;
    }

    StepReport challengeWon() {
        StepReport report;
        report.name = "challenge_won";
        Expect expect;
        GameManager* gm = GameManager::GetGM();
        GameLayer* match = running<GameLayer>();
        expect.that(match != nullptr, "the match is the running scene");
        if (match) {
            const int coinsBefore = gm->getCurrency();
            platform.tap(engine::Vec2(gm->visibleSize.width / 2, gm->visibleSize.height / 2));
            // The end screen starts the record afresh: keep the figures of the innings as it is played.
            int runs = 0, balls = 0;
            const bool won = bat(
                match, true,
                [&] {
                    if (match->currentPopup == POPUP_NONE) {
                        runs = match->innings.runs;
                        balls = match->innings.ballsFaced;
                    }
                    return match->currentPopup == POPUP_CHALLENGE_WON && button("next.png") != nullptr;
                },
                240.0);
            expect.that(won, "challenge 1 is won with the bot's timing and its end screen shows");
            wait(0.6);
            expect.that(gm->getCurrency() == coinsBefore + FIRST_WIN_REWARD, "the first win pays 300 coins");
            expect.that(stored("gamedata_dict_%d", 0), "challenge 1 is stored completed");
            expect.that(stored("gamedata_lock_%d", 1) && stored("gamedata_lock_anim_%d", 1),
                        "challenge 2 is stored open with its animation pending");
            report.detail = "challenge complete: " + std::to_string(runs) + " runs off " +
                            std::to_string(balls) + " balls, " + purse();
        }
        report.passed = expect.passed();
        if (!report.passed) report.detail = expect.failures() + " (" + purse() + ")";
        return report;
    }

    StepReport crossPromotion() {
        StepReport report;
        report.name = "cross_promotion";
        Expect expect;
        // On the day of installation the way back to the challenges shows another game's banner first.
        expect.that(press("next.png"), "the end screen shows the button to the challenges");
        wait(0.3);
        expect.that(button(CROSS_PROMO_LATER) != nullptr, "a cross-promotion banner stands in front");
        expect.that(running<GameLayer>() != nullptr, "the match stays until the banner closes");
        report.passed = expect.passed();
        report.detail = report.passed ? "cross-promotion banner, " + purse() : expect.failures();
        return report;
    }

    StepReport nextUnlocking() {
        StepReport report;
        report.name = "challenge_2_unlocking";
        Expect expect;
        expect.that(press(CROSS_PROMO_LATER), "the banner's get-later button closes it");
        challengMenu* ladder = nullptr;
        waitFor([&] { return (ladder = running<challengMenu>()) != nullptr; }, 2.0);
        expect.that(ladder != nullptr, "the ladder is the running scene");
        if (ladder) {
            wait(1.0);
            expect.that(ladder->isUnlockAnimating() && ladder->getAnimatedLock() == 2,
                        "cell 2's lock is opening");
            expect.that(ladder->getLock(2) != nullptr, "cell 2 still shows its lock");
            expect.that(!ladder->isPopupOpen(), "no popup yet");
            expect.that(!stored("gamedata_lock_anim_%d", 1), "the animation is no longer pending");
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "ladder, cell 2 unlocking, " + purse() : expect.failures();
        return report;
    }

    StepReport nextPopup() {
        StepReport report;
        report.name = "challenge_2";
        Expect expect;
        challengMenu* ladder = running<challengMenu>();
        expect.that(ladder != nullptr, "the ladder is the running scene");
        if (ladder) {
            expect.that(waitFor([&] { return ladder->isPopupOpen(); }, 5.0),
                        "the popup of challenge 2 opens");
            wait(0.4);
            expect.that(GameManager::GetGM()->currentChallenge == 1, "challenge 2 is selected");
            expect.that(ladder->getLock(2) == nullptr && ladder->getCell(2)->isEnabled(), "cell 2 is open");
            int locked = 0;
            for (int n = 3; n <= challengMenu::CELL_COUNT; ++n) locked += ladder->getLock(n) != nullptr;
            expect.that(locked == challengMenu::CELL_COUNT - 2, "cells 3 to 27 stay locked");
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "detail popup of challenge 2, " + purse() : expect.failures();
        return report;
    }

    StepReport backHome() {
        StepReport report;
        report.name = "back_to_menu";
        Expect expect;
        GameManager* gm = GameManager::GetGM();
        const int coins = gm->getCurrency();
        back();  // closes the popup
        challengMenu* ladder = running<challengMenu>();
        expect.that(ladder && !ladder->isPopupOpen(), "the back key closes the popup");
        back();  // leaves the ladder
        Main_Cric_Menu* menu = nullptr;
        waitFor([&] { return (menu = running<Main_Cric_Menu>()) != nullptr; }, 2.0);
        expect.that(menu != nullptr, "the back key leads to the main menu");
        wait(1.0);
        expect.that(gm->getCurrency() == coins, "no second first-start bonus");
        report.passed = expect.passed();
        report.detail = report.passed ? "main menu, " + purse() : expect.failures();
        return report;
    }

    StepReport freePlay() {
        StepReport report;
        report.name = "free_play";
        Expect expect;
        GameManager* gm = GameManager::GetGM();
        const int energy = gm->getEnergy();
        expect.that(press("freeplay.png"), "the main menu shows the free-play button");
        GameLayer* match = nullptr;
        waitFor([&] { return (match = running<GameLayer>()) != nullptr; }, 2.0);
        expect.that(match != nullptr, "the match is the running scene");
        if (match) {
            expect.that(gm->gameMode == MODE_ENDLESS, "free play is played");
            expect.that(gm->getEnergy() == energy - gm->GET_ENERGY_PER_LIFE_EL(),
                        "free play's energy is spent");
            wait(0.5);
            expect.that(match->powerUpsScreenOpen && button("play_button.png") != nullptr,
                        "the power-up board shows before the innings");
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "free play, power-up board, " + purse() : expect.failures();
        return report;
    }

    StepReport wicket() {
        StepReport report;
        report.name = "wicket";
        Expect expect;
        GameLayer* match = running<GameLayer>();
        expect.that(match != nullptr, "the match is the running scene");
        if (match) {
            expect.that(press("play_button.png"), "the board's play button is on screen");
            expect.that(closeLevelInfo(match, 3.0), "the level information follows the board");
            // The bat swung at the wrong moment: the ball goes through to the stumps.
            const bool out = bat(
                match, false, [&] { return match->currentPopup == POPUP_OUT && match->saveMeOpen; }, 120.0);
            expect.that(out, "a wicket falls and the save-me offer shows");
            wait(0.6);
            const int balls = match->innings.ballsFaced;
            report.detail = "out on ball " + std::to_string(balls) + ", save-me offer, " + purse();
        }
        report.passed = expect.passed();
        if (!report.passed) report.detail = expect.failures();
        return report;
    }

    StepReport summary() {
        StepReport report;
        report.name = "summary";
        Expect expect;
        GameLayer* match = running<GameLayer>();
        expect.that(match != nullptr, "the match is the running scene");
        if (match) {
            expect.that(press("exit_button.png"), "the save-me offer shows its close button");
            const bool shown = waitFor(
                [&] { return match->currentPopup == POPUP_INNINGS_OVER && button("home.png") != nullptr; },
                3.0);
            expect.that(shown, "declining the offer shows the innings summary");
            wait(0.8);
        }
        report.passed = expect.passed();
        report.detail = report.passed ? "innings summary, " + purse() : expect.failures();
        return report;
    }

    StepReport home() {
        StepReport report;
        report.name = "home";
        Expect expect;
        GameManager* gm = GameManager::GetGM();
        const int coins = gm->getCurrency();
        const int energy = gm->getEnergy();
        expect.that(press("home.png"), "the summary shows the home button");
        Main_Cric_Menu* menu = nullptr;
        waitFor([&] { return (menu = running<Main_Cric_Menu>()) != nullptr; }, 2.0);
        expect.that(menu != nullptr, "home is the main menu");
        wait(1.0);
        expect.that(gm->getCurrency() == coins && gm->getEnergy() == energy, "coins and energy are kept");
        expect.that(stored("gamedata_lock_%d", 1) && !stored("gamedata_lock_%d", 2),
                    "challenges 1 and 2 are open");
        report.passed = expect.passed();
        report.detail = report.passed ? "main menu, " + purse() : expect.failures();
        return report;
    }

    std::vector<std::function<StepReport()>> steps() {
        return {
            [this] { return mainMenu(); },      [this] { return ladder(); },
            [this] { return detailPopup(); },   [this] { return challengeMatch(); },
            [this] { return challengeWon(); },  [this] { return crossPromotion(); },
            [this] { return nextUnlocking(); }, [this] { return nextPopup(); },
            [this] { return backHome(); },      [this] { return freePlay(); },
            [this] { return wicket(); },        [this] { return summary(); },
            [this] { return home(); },
        };
    }
};

Walk::Walk(engine::HeadlessPlatform& platform, const StrikePlan& plan)
    : impl_(std::make_unique<Impl>(platform, plan)) {}

Walk::~Walk() = default;

std::size_t Walk::stepCount() const {
    return impl_->steps().size();
}

std::vector<StepReport> Walk::run(const std::function<void(int, const StepReport&)>& afterStep) {
    std::vector<StepReport> reports;
    int number = 0;
    for (const auto& step : impl_->steps()) {
        reports.push_back(step());
        ++number;
        if (afterStep) afterStep(number, reports.back());
        if (!reports.back().passed) break;
    }
    return reports;
}

}  // namespace tour
