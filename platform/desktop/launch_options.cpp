#include "desktop/launch_options.h"

#include <charconv>

namespace {

template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* launchUsage() {
    return "usage: cricket [options]\n"
           "  --headless          run without a window\n"
           "  --frames N          stop after N frames\n"
           "  --data-dir DIR      keep the player's data (store.sqlite3) in DIR\n"
           "  --seed S            seed the random source (repeatable runs)\n"
           "  --resource-root DIR folder that holds the game data \"iphonehd\"\n"
           "  --screenshot FILE   write frame N of --frames N (default 1) as PNG and exit\n"
           "  --help              show this text\n";
}

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto takeValue = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        std::string value;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else if (arg == "--frames") {
            if (!takeValue(value)) return std::nullopt;
            int64_t frames = 0;
            if (!parseNumber(value, frames) || frames < 0) {
                error = "--frames needs a whole number of at least 0, not \"" + value + "\"";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--seed") {
            if (!takeValue(value)) return std::nullopt;
            uint64_t seed = 0;
            if (!parseNumber(value, seed)) {
                error = "--seed needs a whole number of at least 0, not \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--data-dir") {
            if (!takeValue(options.dataDir)) return std::nullopt;
            if (options.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--resource-root") {
            if (!takeValue(options.resourceRoot)) return std::nullopt;
            if (options.resourceRoot.empty()) {
                error = "--resource-root needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!takeValue(options.screenshotPath)) return std::nullopt;
            if (options.screenshotPath.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    if (options.headless && !options.screenshotPath.empty()) {
        error = "--screenshot draws in a window and cannot be used with --headless";
        return std::nullopt;
    }
    return options;
}
