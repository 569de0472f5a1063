// tour DIR — walks the whole game as a new player on a fresh data folder and writes one numbered PNG per
// step into DIR, drawn on an offscreen window (SDL's offscreen video driver: no X server needed). Prints
// one line per step and exits 1 when a step does not reach what it expects or its picture cannot be
// written.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_line.h"
#include "decoding/png_writer.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font_loader.h"
#include "engine/image_loader.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/store.h"
#include "gles/gl_renderer.h"
#include "headless/headless_platform.h"
#include "sdl/sdl_gl_view.h"
#include "tour_walk.h"

// Parses the arguments, prepares the output and data folders, then gets the strike plan before
// building the platform, window and renderer by hand and joining them through the shared director.
// The walk plays with drawing off and hands each step's report to a callback, which draws one
// frame and saves it. A usage error exits 2; a setup failure, a failed last step or a missing
// picture exits 1. The inner block ends the engine objects before the data folder is deleted.
int main(int argc, char** argv) {
    CLI::App app(
        "Walks the whole game as a new player: main menu, challenges, challenge 1 played and won, the next "
        "challenge unlocking, free play lost to a wicket, home. Writes one numbered PNG per step into DIR "
        "and exits 1 when a step does not reach what it expects.",
        "tour");
    command_line::setUp(app);
    std::string outDir;
    app.add_option("DIR", outDir, "Folder for the pictures (made when missing)")->required();
    uint64_t seed = 1;
    app.add_option("--seed", seed, "Seed of the random source")->check(command_line::WHOLE_NUMBER);
    if (const int code = command_line::parse(app, argc, argv); code >= 0) return code;

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "tour: cannot make %s: %s\n", outDir.c_str(), error.message().c_str());
        return 1;
    }
    // mkdtemp writes the unique name over the X's, so this must be a writable array; dataDir then
    // points into it.
    char pattern[] = "/tmp/cricket-tour-XXXXXX";
    const char* dataDir = mkdtemp(pattern);
    if (!dataDir) {
        std::fprintf(stderr, "tour: cannot make a fresh data folder\n");
        return 1;
    }
    // The 0 keeps a driver the caller has already set. It has to be in the environment before SDL
    // starts its video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // The batting bot's timing, kept or measured in an engine of its own, before the walk's exists.
    const tour::StrikePlan plan = tour::measureStrikePlan();

    engine::HeadlessPlatform::Options options;
    options.resourceRoot = CRICKET_RESOURCE_ROOT;
    options.render = false;
    int status = 0;
    {
        engine::HeadlessPlatform platform(options);
        engine::SdlWindowConfig config;
        config.hidden = true;
        config.vsync = false;
        engine::RefPtr<engine::SdlGLView> view;
        view.reset(engine::SdlGLView::create(config));
        engine::GlRenderer renderer;
        // The null test comes first, since the init arguments are read through the view.
        if (!view || !renderer.init(view->getWindow()->gl(), view->getWindow()->stencilBits())) {
            std::fprintf(stderr, "tour: no offscreen GL window\n");
            return 1;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view.get());
        director->setRenderer(&renderer);
        // Drawing stays off between pictures, so the walk's own frames cost no rendering.
        renderer.setDrawing(false);
        int width = 0, height = 0;
        view->getWindow()->drawableSize(width, height);
        renderer.setDrawableSize(width, height);

        // The writable path and the store are set before the walk is made, so its progress starts
        // empty and stays in the fresh folder.
        engine::FileUtils::getInstance().setWritablePath(dataDir);
        engine::KeyValueStore::getInstance().open(std::string(dataDir) + "/store.sqlite3");
        engine::random().seed(seed);
        // A failure here is only reported: the walk still runs and the exit code is unchanged.
        if (!tour::writeJavaSettings(CRICKET_JAVA_SETTINGS)) {
            std::fprintf(stderr, "tour: cannot read %s\n", CRICKET_JAVA_SETTINGS);
        }

        tour::Walk walk(platform, plan);
        bool picturesMissing = false;
        const auto reports = walk.run([&](int number, const tour::StepReport& report) {
            renderer.setDrawing(true);
            // This steps the game one extra frame per report, with drawing on, to give readPixels
            // a picture of the current state.
            platform.stepFrame();
            renderer.setDrawing(false);
            int w = 0, h = 0;
            const std::vector<uint8_t> pixels = renderer.readPixels(w, h);
            char name[256];
            // Step 3 named "home" would become 03_home.png; the two digits keep the files in step
            // order when sorted by name.
            std::snprintf(name, sizeof name, "%02d_%s.png", number, report.name.c_str());
            const std::string path = (std::filesystem::path(outDir) / name).string();
            const bool written = engine::writePng(path, pixels, w, h);
            // A lost picture does not stop the walk; it is remembered for the exit code.
            if (!written) picturesMissing = true;
            std::printf("%s %02d %s: %s%s\n", report.passed ? "ok" : "FAILED", number, report.name.c_str(),
                        report.detail.c_str(), written ? "" : " (picture not written)");
            std::fflush(stdout);
        });
        // The empty test guards back(), and a walk with no reports counts as failed.
        if (reports.empty() || !reports.back().passed || picturesMissing) status = 1;

        director->reset();
        director->setRenderer(nullptr);
        // Released while the view, and with it the GL context, still exists.
        renderer.release();
        director->setOpenGLView(nullptr);
        engine::KeyValueStore::getInstance().close();
    }
    // With the error code overload a failed removal does not throw, and status stays as the walk
    // left it.
    std::filesystem::remove_all(dataDir, error);
    return status;
}
