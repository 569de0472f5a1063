// The body-shape cache on any property list: load it, attach every body to a static and a moving body
// and step the world. Box2D aborts on shapes it cannot take, so whatever the loader keeps must pass.
// The same bytes loaded as a file, which the cache reads straight from its XML, must give the same
// bodies as the value tree the property-list reader makes of that file.

#include <box2d/box2d.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/plist.h"
#include "fuzz_target.h"
#include "physics/gb2_shape_cache.h"
#include "physics/shape_cache_json.h"

namespace {

// Loads the bytes as a shape file, and the same file through the reader's value tree; stops the
// program when the two caches differ.
void expectFileReadAsTheReaderReadsIt(const uint8_t* data, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("shape_cache_fuzz_" + std::to_string(::getpid()) + ".plist"))
                                        .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    gbox2d::GB2ShapeCache fromXml;
    const bool xmlAccepted = fromXml.addShapesWithFile(path);
    gbox2d::GB2ShapeCache fromTree;
    const engine::PlistResult plist = engine::readPlistFile(path);
    const bool treeAccepted = plist.ok() && fromTree.addShapesWithDictionary(plist.root, path);
    std::filesystem::remove(path);
    if (xmlAccepted != treeAccepted ||
        gbox2d::shapeCacheToJson(fromXml) != gbox2d::shapeCacheToJson(fromTree)) {
        std::fprintf(stderr, "the file's XML and the reader's value tree give different caches\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    expectFileReadAsTheReaderReadsIt(data, size);
    const engine::PlistResult plist =
        engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!plist.ok()) return 0;
    gbox2d::GB2ShapeCache cache;
    if (!cache.addShapesWithDictionary(plist.root, "fuzz")) return 0;

    b2World world(b2Vec2(0.0f, -10.0f));
    for (const auto& [name, body] : cache.shapeObjects()) {
        b2BodyDef def;
        b2Body* ground = world.CreateBody(&def);
        cache.addFixturesToBody(ground, name);
        def.type = b2_dynamicBody;
        def.position.Set(1.0f, 2.0f);
        b2Body* moving = world.CreateBody(&def);
        cache.addFixturesToBody(moving, name);
        (void)cache.anchorPointForShape(name);
    }
    for (int step = 0; step < 3; ++step) world.Step(1.0f / 60.0f, 8, 1);
    return 0;
}
