// One frame of the game on the GL renderer (offscreen window, Mesa), as a share of the 16.7 ms a frame
// may take at 60 frames a second. The floor is an empty scene's frame in the same run; the match is
// measured whole (game step and drawing) and without drawing, so the drawing's part shows too.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "bench_main.h"
#include "decoding/decoders.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font_loader.h"
#include "engine/image_loader.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "frontend/main_cric_menu.h"
#include "gles/gl_renderer.h"
#include "match/game_layer.h"
#include "sdl/sdl_gl_view.h"
#include "state/game_manager.h"

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int MENU_SETTLE_FRAMES = 330;    // the menu's own slide-ins and first-start bonus
constexpr int OVERLAY_SETTLE_FRAMES = 60;  // an overlay's slide-in

// The offscreen window, renderer and a scratch store, shared by every benchmark of the run.
class Stage {
  public:
    static Stage& get() {
        if (!instance_) instance_.reset(new Stage());
        return *instance_;
    }
    // Frees the window and the engine's scenes while the engine's singletons still exist.
    static void shutdown() { instance_.reset(); }
    // Draw calls of the last drawn frame.
    int drawCalls() const { return renderer_.lastDrawCalls(); }
    bool ready() const { return static_cast<bool>(view_); }

    // Resets the engine first: the reset empties the autorelease pool, so the scene is made after it.
    void useScene(engine::Scene* (*makeScene)()) {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        GameManager::resetForTesting();
        director->runWithScene(makeScene());
    }

    // One frame of the director, drawn or not; waits for GL so its work is counted.
    void frame(bool draw) {
        renderer_.setDrawing(draw);
        engine::Director::getInstance()->stepFrame();
        if (draw) renderer_.finish();
    }

    ~Stage() {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        renderer_.release();
        director->setOpenGLView(nullptr);
        view_.reset();
        engine::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
    }

  private:
    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::installDecoders();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(CRICKET_RESOURCE_ROOT);
        files.setSearchPaths({"iphonehd"});
        dir_ = (std::filesystem::temp_directory_path() / "bench-render").string();
        std::filesystem::create_directories(dir_);
        files.setWritablePath(dir_);
        engine::KeyValueStore::getInstance().open(dir_ + "/store.sqlite3");
        engine::random().seed(5);
        engine::SdlWindowConfig config;
        config.hidden = true;
        config.vsync = false;
        view_.reset(engine::SdlGLView::create(config));
        if (!view_ || !renderer_.init(view_->getWindow()->gl(), view_->getWindow()->stencilBits())) {
            view_.reset();
            return;
        }
        int width = 0, height = 0;
        view_->getWindow()->drawableSize(width, height);
        renderer_.setDrawableSize(width, height);
        engine::Director::getInstance()->setOpenGLView(view_.get());
        engine::Director::getInstance()->setRenderer(&renderer_);
    }

    static std::unique_ptr<Stage> instance_;
    engine::RefPtr<engine::SdlGLView> view_;
    engine::GlRenderer renderer_;
    std::string dir_;
};

std::unique_ptr<Stage> Stage::instance_;

void runFrames(benchmark::State& state, bool draw) {
    Stage& stage = Stage::get();
    // One frame off the clock: pictures are decoded and uploaded the first time they are drawn.
    stage.frame(draw);
    for (auto _ : state) stage.frame(draw);
    if (draw) state.counters["draw_calls"] = stage.drawCalls();
}

void BM_EmptyFrame(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready()) return state.SkipWithError("no offscreen GL window");
    stage.useScene([] { return engine::Scene::create(); });
    runFrames(state, true);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu as the game starts it, settled; null when it did not come up.
Main_Cric_Menu* startMenu(Stage& stage) {
    engine::Director::getInstance()->reset();
    GameManager::resetForTesting();
    AppDelegate app;
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
    GameManager::GetGM()->musicOn = false;
    for (int i = 0; i < MENU_SETTLE_FRAMES; ++i) stage.frame(false);
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* menu = dynamic_cast<Main_Cric_Menu*>(child)) return menu;
    }
    return nullptr;
}

// The main menu with `open` done to it and its overlays slid into place.
void runMenu(benchmark::State& state, const std::function<void(Main_Cric_Menu&)>& open) {
    Stage& stage = Stage::get();
    if (!stage.ready()) return state.SkipWithError("no offscreen GL window");
    Main_Cric_Menu* menu = startMenu(stage);
    if (menu == nullptr) return state.SkipWithError("no main menu");
    if (open) {
        open(*menu);
        for (int i = 0; i < OVERLAY_SETTLE_FRAMES; ++i) stage.frame(false);
    }
    runFrames(state, true);
}

void BM_MainMenuFrame(benchmark::State& state) {
    runMenu(state, nullptr);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Short of energy: the energy overlay with its countdown over the menu.
void openEnergy(Main_Cric_Menu& menu) {
    GameManager* gm = GameManager::GetGM();
    gm->setGameDataInt("GDS_TR_LIVES2V19", 40);
    gm->setGameDataInt("EnergyRefillSecondsV19", 600);
    menu.noEnergy();
}

void BM_MenuEnergyOverlayFrame(benchmark::State& state) {
    runMenu(state, openEnergy);
}
BENCHMARK(BM_MenuEnergyOverlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuEnergyAndCoinShopFrame(benchmark::State& state) {
    runMenu(state, [](Main_Cric_Menu& menu) {
        openEnergy(menu);
        menu.openShop();
    });
}
BENCHMARK(BM_MenuEnergyAndCoinShopFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuSettingsAndHelpFrame(benchmark::State& state) {
    runMenu(state, [](Main_Cric_Menu& menu) {
        menu.settingClick(nullptr);
        menu.helpClicked(nullptr);
        menu.helpRightClicked(nullptr);
    });
}
BENCHMARK(BM_MenuSettingsAndHelpFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The match in play, past its start popups and countdown: balls are bowled and the batsman waits, so
// wickets fall; a fresh innings is started (outside the timing) whenever play halts.
GameLayer* startMatch(Stage& stage) {
    stage.useScene(&GameLayer::scene);
    GameManager::GetGM()->musicOn = false;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

// Through the match's own screens: the power-up board, the level information, the save-me offer
// (declined) and retry on the end screen, with no energy charged; then past the countdown.
void keepPlaying(Stage& stage, GameLayer* layer) {
    GameManager::GetGM()->setGameDataInt("EnergylossperplayV19_el", 0);
    if (layer->powerUpsScreenOpen) layer->playClicked(nullptr);
    if (layer->preInningsPhase && layer->preInningsStep == 2) layer->removeLevelInfo();
    for (int i = 0; i < 120 && layer->preInningsPhase; ++i) stage.frame(false);
    if (layer->saveMeOpen) layer->closeSaveMe(nullptr);
    const POPUP_SCREEN_IDS popup = layer->currentPopup;
    if (popup == POPUP_CHALLENGE_WON || popup == POPUP_CHALLENGE_LOST || popup == POPUP_INNINGS_OVER) {
        layer->replay(nullptr);
    }
    layer->countdownRunning = false;
    layer->playHalted = false;
}

void runMatch(benchmark::State& state, bool draw) {
    Stage& stage = Stage::get();
    if (!stage.ready()) return state.SkipWithError("no offscreen GL window");
    GameLayer* layer = startMatch(stage);
    if (layer == nullptr) return state.SkipWithError("no match layer");
    keepPlaying(stage, layer);
    stage.frame(draw);  // off the clock, as in runFrames
    int64_t balls = 0;
    for (auto _ : state) {
        stage.frame(draw);
        if (layer->playHalted || layer->currentPopup != POPUP_NONE) {
            state.PauseTiming();
            balls += layer->innings.ballsFaced;
            keepPlaying(stage, layer);
            state.ResumeTiming();
        }
    }
    // Balls bowled while measuring: the match was really in play.
    state.counters["balls"] = static_cast<double>(balls + layer->innings.ballsFaced);
    if (draw) state.counters["draw_calls"] = stage.drawCalls();
}

void BM_MatchFrame(benchmark::State& state) {
    runMatch(state, true);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchStepWithoutDrawing(benchmark::State& state) {
    runMatch(state, false);
}
BENCHMARK(BM_MatchStepWithoutDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool registered =
    bench::atEnd(&Stage::shutdown) && bench::report([](const bench::Results& results) {
        const auto ms = [&](const char* name) { return results.seconds(name) * 1000.0; };
        const double floor = ms("BM_EmptyFrame");
        for (const char* name : {"BM_EmptyFrame", "BM_MainMenuFrame", "BM_MenuEnergyOverlayFrame",
                                 "BM_MenuEnergyAndCoinShopFrame", "BM_MenuSettingsAndHelpFrame",
                                 "BM_MatchFrame", "BM_MatchStepWithoutDrawing"}) {
            const double frame = ms(name);
            if (frame < 0.0) continue;
            std::printf("%-28s %7.3f ms = %5.1f%% of the 16.7 ms frame budget", name, frame,
                        100.0 * frame / FRAME_BUDGET_MS);
            if (floor > 0.0) std::printf(", ratio to the empty frame %.2f", frame / floor);
            std::printf("\n");
        }
        const double match = ms("BM_MatchFrame");
        const double logic = ms("BM_MatchStepWithoutDrawing");
        if (match > 0.0 && logic >= 0.0) {
            std::printf("drawing the match: %.3f ms = %.1f%% of the frame budget\n", match - logic,
                        100.0 * (match - logic) / FRAME_BUDGET_MS);
        }
    });

}  // namespace
