#include "desktop/game_data_check.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* RESOURCE_DIRECTORY = "iphonehd";
constexpr const char* MANIFEST = "manifest.txt";
// Missing files named in the message; the rest are counted.
constexpr size_t NAMED_MISSING = 3;

}  // namespace

std::string checkGameData(const std::string& resourceRoot) {
    const fs::path folder = fs::path(resourceRoot) / RESOURCE_DIRECTORY;
    const std::string hint = " (the build writes it: cmake --build --preset default --target assets)";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return "no game data in " + resourceRoot + ": the folder " + RESOURCE_DIRECTORY + " is missing" +
               hint;
    }
    std::ifstream manifest(folder / MANIFEST);
    if (!manifest) {
        return "no game data in " + folder.string() + ": " + MANIFEST + " is missing" + hint;
    }
    std::vector<std::string> missing;
    for (std::string name; std::getline(manifest, name);) {
        if (name.empty() || name[0] == '#') continue;
        if (!fs::is_regular_file(folder / name, error)) missing.push_back(name);
    }
    if (missing.empty()) return {};
    std::string names;
    for (size_t i = 0; i < missing.size() && i < NAMED_MISSING; ++i) names += (i ? ", " : "") + missing[i];
    if (missing.size() > NAMED_MISSING)
        names += " and " + std::to_string(missing.size() - NAMED_MISSING) + " more";
    return "the game data in " + folder.string() + " is incomplete: " + names + " missing" + hint;
}
