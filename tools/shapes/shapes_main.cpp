// shapes FILE... — loads shape property lists into a shape cache and prints what it holds as JSON.
// Exits with 1 when a file could not be loaded (the JSON still shows what the other files gave).

#include <cstdio>
#include <filesystem>
#include <string>

#include "physics/gb2_shape_cache.h"
#include "physics/shape_cache_json.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    gbox2d::GB2ShapeCache* cache = gbox2d::GB2ShapeCache::sharedGB2ShapeCache();
    bool allLoaded = true;
    for (int i = 1; i < argc; ++i) {
        // Absolute paths are taken as they are by the file utilities; relative ones mean the working folder.
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(argv[i], error);
        if (error || !cache->addShapesWithFile(path.string())) allLoaded = false;
    }
    const std::string json = gbox2d::shapeCacheToJson(*cache);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return allLoaded ? 0 : 1;
}
