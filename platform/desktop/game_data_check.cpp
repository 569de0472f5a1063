/*
 * Checks the game data in stages and returns the first problem as one message, or an empty string.
 * The folder comes first, then the manifest, then the presence of each listed file, and last the
 * content of the property lists. Content is looked at only when no file is missing, and the shapes
 * loaded for it go into a throwaway cache.
 */
#include "desktop/game_data_check.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/file_utils.h"
#include "engine/plist.h"
#include "engine/value.h"
#include "physics/gb2_shape_cache.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RESOURCE_DIRECTORY = "iphonehd";
constexpr const char* MANIFEST = "manifest.txt";
// Missing files named in the message; the rest are counted.
constexpr size_t NAMED_MISSING = 3;
// Compared case-sensitively, so only names ending in exactly this are parsed.
constexpr std::string_view PLIST_SUFFIX = ".plist";

// Why the property list `name` in folder cannot serve the game, or empty: it must parse, and a shape
// file (one with "bodies") must load every body it names, or the match would find none of them.
std::string plistProblem(const fs::path& folder, const std::string& name) {
    const engine::PlistResult plist =
        engine::parsePlist(engine::FileUtils::getInstance().getStringFromFullPath((folder / name).string()));
    if (!plist.ok()) return name + " cannot be read (" + plist.error + ")";
    const engine::Value& bodies = plist.root["bodies"];
    // A property list without a "bodies" dictionary is not a shape file, so parsing was its whole
    // check.
    if (bodies.getType() != engine::Value::Type::MAP) return {};
    gbox2d::GB2ShapeCache scratch;
    if (!scratch.addShapesWithDictionary(plist.root, name)) return name + " holds no usable shapes";
    for (const auto& entry : bodies.asValueMap()) {
        if (!scratch.bodyDef(entry.first)) return name + " cannot make the body \"" + entry.first + "\"";
    }
    return {};
}

}  // namespace

std::string checkGameData(const std::string& resourceRoot) {
    const fs::path folder = fs::path(resourceRoot) / RESOURCE_DIRECTORY;
    const std::string hint = " (the build writes it: cmake --build --preset default --target assets)";
    std::error_code error;
    // The error_code overload returns false instead of throwing, so a folder that cannot be
    // examined is reported as missing.
    if (!fs::is_directory(folder, error)) {
        return "no game data in " + resourceRoot + ": the folder " + RESOURCE_DIRECTORY + " is missing" +
               hint;
    }
    std::ifstream manifest(folder / MANIFEST);
    if (!manifest) {
        return "no game data in " + folder.string() + ": " + MANIFEST + " is missing" + hint;
    }
    std::vector<std::string> listed, missing;
    for (std::string name; std::getline(manifest, name);) {
        // Blank lines and lines starting with # are not file names.
        if (name.empty() || name[0] == '#') continue;
        listed.push_back(name);
        if (!fs::is_regular_file(folder / name, error)) missing.push_back(name);
    }
    // A missing property list would otherwise be reported as damaged instead of missing.
    if (missing.empty()) {
        for (const std::string& name : listed) {
            // The length test must come first: for "a.txt" 5 - 6 would wrap around as an unsigned
            // size. "menu.plist" is compared from position 4.
            if (name.size() < PLIST_SUFFIX.size() ||
                name.compare(name.size() - PLIST_SUFFIX.size(), PLIST_SUFFIX.size(), PLIST_SUFFIX) != 0)
                continue;
            if (const std::string problem = plistProblem(folder, name); !problem.empty())
                return "the game data in " + folder.string() + " is damaged: " + problem + hint;
        }
        return {};
    }
    std::string names;
    // With five files a to e missing, the text becomes "a, b, c and 2 more".
    for (size_t i = 0; i < missing.size() && i < NAMED_MISSING; ++i) names += (i ? ", " : "") + missing[i];
    if (missing.size() > NAMED_MISSING)
        names += " and " + std::to_string(missing.size() - NAMED_MISSING) + " more";
    return "the game data in " + folder.string() + " is incomplete: " + names + " missing" + hint;
}
