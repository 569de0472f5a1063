// shapes FILE... — loads shape property lists into a shape cache and prints what it holds as JSON.
// Exits with 1 when a file could not be loaded (the JSON still shows what the other files gave).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "physics/gb2_shape_cache.h"
#include "physics/shape_cache_json.h"

int main(int argc, char** argv) {
    CLI::App app(
        "Loads shape files (body-shape property lists) into the body-shape cache and prints what it "
        "holds as JSON: one body per line, one fixture per line below it, sizes in metres. Exits 1 "
        "when a file could not be loaded.",
        "shapes");
    command_line::setUp(app);
    std::vector<std::string> files;
    app.add_option("FILE", files, "Shape files to load, in order");
    // Checked after the parse so that an unknown option is named before a missing file.
    app.callback([&files] {
        if (files.empty()) throw CLI::RequiredError("FILE");
    });
    if (const int code = command_line::parse(app, argc, argv); code >= 0) return code;

    gbox2d::GB2ShapeCache* cache = gbox2d::GB2ShapeCache::sharedGB2ShapeCache();
    bool allLoaded = true;
    for (const std::string& file : files) {
        // Absolute paths are taken as they are by the file utilities; relative ones mean the working folder.
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(file, error);
        if (error || !cache->addShapesWithFile(path.string())) allLoaded = false;
    }
    const std::string json = gbox2d::shapeCacheToJson(*cache);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return allLoaded ? 0 : 1;
}
