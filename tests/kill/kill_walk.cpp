// kill_walk FILE — records into the replay FILE a walk from the main menu through the actions that pay
// with coins or energy, pressing the real buttons as a player does: the first-start bonus, a free-play
// innings (its energy), a power-up bought on the board, a save-me paid with coins, and a full energy
// refill bought with coins once energy has run short. The kill harness (scripts/killtest) replays it
// with `cricket --replay` and kills the game along the way. Prints one line per step; exits 1 when a
// step does not reach what it expects.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_query.h"
#include "engine/random.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "frontend/main_cric_menu.h"
#include "headless/headless_platform.h"
#include "match/game_layer.h"
#include "overlays/energy_overlay.h"
#include "state/game_manager.h"
#include "tour_player.h"
#include "tour_walk.h"

namespace {

constexpr uint64_t SEED = 25;
// Energy at the start: one innings (10) leaves too little for a second, so the overlay sells a refill.
constexpr int START_ENERGY = 15;
constexpr double MAX_INNINGS_SECONDS = 300.0;

using engine::runningLayer;

class Walk {
  public:
    Walk(engine::HeadlessPlatform& platform, const tour::StrikePlan& plan)
        : platform_(platform), player_(platform, plan) {}

    bool run() {
        if (!platform_.launch(app_)) return step(false, "launch");
        wait(2.0);
        GameManager* gm = GameManager::GetGM();
        if (!step(runningLayer<Main_Cric_Menu>() && gm->getCurrency() == 500, "main menu, first-start bonus"))
            return false;

        // Free play: its energy, then the power-up board.
        tap(runningLayer<Main_Cric_Menu>()->getButton("freeplay"));
        GameLayer* layer = nullptr;
        waitFor([&] { return (layer = runningLayer<GameLayer>()) != nullptr && layer->powerUpsScreenOpen; },
                4.0);
        if (!step(layer && gm->getEnergy() == START_ENERGY - 10, "free play, energy spent")) return false;
        wait(0.5);
        const int coins = gm->getCurrency();
        tap(boardButton(layer, 2));  // the first power-up on the board: an extra wicket
        wait(0.2);
        if (!step(gm->getCurrency() < coins && gm->isExtraWicketEnabled(), "power-up bought")) return false;
        tap(boardButton(layer, 1));  // play
        // The level information, tapped away once its tap-to-continue picture has slid in.
        if (!waitFor(
                [&] { return layer->stageLayer->getChildByTag(GameLayer::TAP_TO_CONTINUE_TAG) != nullptr; },
                10.0))
            return step(false, "the level information");
        wait(0.7);
        player_.tapScreen();
        // No touch: every ball takes the stumps; the save-me offer comes after the last wicket.
        // Each ball mistimed as the batting bot measured it: bowled, until the save-me offer after the
        // last wicket.
        if (!loseWickets(layer, [&] { return layer->saveMeOpen; })) return step(false, "the save-me offer");
        wait(1.0);
        const int beforeSaveMe = gm->getCurrency();
        tap(popupButton(layer, -2));  // coins
        wait(0.2);
        if (!step(!layer->saveMeOpen && gm->getCurrency() == beforeSaveMe - gm->GET_COINS_FOR_SAVE_ME(),
                  "save-me paid with coins"))
            return false;
        if (!loseWickets(layer, [&] { return layer->currentPopup == POPUP_INNINGS_OVER; }))
            return step(false, "the innings summary");
        wait(1.0);
        tap(popupButton(layer, 1));  // home
        Main_Cric_Menu* menu = nullptr;
        waitFor([&] { return (menu = runningLayer<Main_Cric_Menu>()) != nullptr; }, 4.0);
        if (!step(menu != nullptr, "home")) return false;
        wait(1.5);

        // Too little energy for another innings: the overlay, and a full refill for coins.
        tap(menu->getButton("freeplay"));
        wait(0.5);
        if (!step(menu->getEnergyOverlay().isOpen(), "energy overlay")) return false;
        const int beforeRefill = gm->getCurrency();
        tap(item(menu->getEnergyOverlay().getPanel(), "coinsRefill"));
        wait(0.5);
        return step(gm->getEnergy() == GameManager::GET_MAX_LIVES() &&
                        gm->getCurrency() == beforeRefill - gm->GET_COINS_FOR_FULL_ENERGY(),
                    "energy refilled with coins");
    }

  private:
    // Touches each ball at the moment the plan says loses the wicket, until `done` (false after
    // MAX_INNINGS_SECONDS).
    bool loseWickets(GameLayer* layer, const std::function<bool()>& done) {
        return player_.bat(layer, false, done, MAX_INNINGS_SECONDS);
    }

    bool step(bool reached, const char* what) {
        GameManager* gm = GameManager::GetGM();
        std::printf("%s %s (coins %d, energy %d)\n", reached ? "ok" : "FAILED", what,
                    gm ? gm->getCurrency() : -1, gm ? gm->getEnergy() : -1);
        return reached;
    }
    void wait(double seconds) { player_.wait(seconds); }
    bool waitFor(const std::function<bool()>& done, double seconds) { return player_.waitFor(done, seconds); }
    // A tap, and the frame that delivers its end.
    void tap(engine::Node* node) {
        if (!node) return;
        player_.tap(node);
        platform_.stepFrame();
    }
    static engine::Node* item(engine::Node* node, const std::string& name) {
        if (!node) return nullptr;
        if (dynamic_cast<engine::MenuItem*>(node) && node->getName() == name) return node;
        for (engine::Node* child : node->getChildren()) {
            if (engine::Node* found = item(child, name)) return found;
        }
        return nullptr;
    }
    // Item `i` of the board's menu: close, play, then the power-ups.
    static engine::Node* boardButton(GameLayer* layer, size_t i) {
        if (!layer->powerUpsScreenLayer) return nullptr;
        for (engine::Node* child : layer->powerUpsScreenLayer->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && i < menu->getChildren().size())
                return menu->getChildren()[i];
        }
        return nullptr;
    }
    // Item `i` of the popup's menu (negative: from the end).
    static engine::Node* popupButton(GameLayer* layer, int i) {
        engine::Menu* menu = layer->popupMenu;
        if (!menu) return nullptr;
        const int n = static_cast<int>(menu->getChildren().size());
        const int k = i < 0 ? n + i : i;
        return k >= 0 && k < n ? menu->getChildren()[static_cast<size_t>(k)] : nullptr;
    }

    engine::HeadlessPlatform& platform_;
    tour::Player player_;
    AppDelegate app_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kill_walk FILE\n");
        return 2;
    }
    char pattern[] = "/tmp/cricket-kill-walk-XXXXXX";
    const char* dataDir = mkdtemp(pattern);
    if (!dataDir) return 1;
    // The batting bot's timing, kept or measured in an engine of its own, before the walk's exists.
    const tour::StrikePlan plan = tour::measureStrikePlan();
    engine::clock().setFixedTime(std::time(nullptr));
    engine::random().seed(SEED);
    int status = 1;
    {
        engine::HeadlessPlatform::Options options;
        options.resourceRoot = CRICKET_RESOURCE_ROOT;
        engine::HeadlessPlatform platform(options);
        engine::FileUtils::getInstance().setWritablePath(dataDir);
        auto& store = engine::KeyValueStore::getInstance();
        store.open(std::string(dataDir) + "/store.sqlite3");
        // What the Java side writes at a first start, then a player short of energy on a day begun.
        tour::writeJavaSettings(CRICKET_JAVA_SETTINGS);
        const std::string now = std::to_string(static_cast<long long>(engine::clock().now()));
        engine::KeyValueStore::Transaction start;
        start.setBoolForKey("enableCrossPromoGames", false);
        start.setBoolForKey("tutorial", true);
        start.setIntegerForKey("GDS_TR_LIVES2V19", START_ENERGY);
        start.setStringForKey("GDS_CURR_TIMESTAMP_LOCAL", now);
        start.setStringForKey("GDS_START_NEW_TIMERV19", now);
        if (!engine::isStored(store.commit(start))) return 1;

        // Recorded as `cricket --record` records: the stored values, the seed and the held clock.
        engine::Replay replay;
        replay.seed = SEED;
        replay.clockStart = static_cast<int64_t>(engine::clock().now());
        replay.scene = "menu";
        for (const engine::KeyValueStore::Entry& e : store.entries())
            replay.settings.push_back({e.type, e.key, e.text});
        {
            engine::ReplayRecorder recorder(replay);
            Walk walk(platform, plan);
            status = walk.run() ? 0 : 1;
        }
        std::string error;
        if (status == 0 && !engine::writeReplay(replay, argv[1], error)) {
            std::fprintf(stderr, "kill_walk: %s\n", error.c_str());
            status = 1;
        }
        store.close();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    return status;
}
