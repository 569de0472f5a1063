// The body-shape cache on any property list: load it, attach every body to a static and a moving body
// and step the world. Box2D aborts on shapes it cannot take, so whatever the loader keeps must pass.

#include <box2d/box2d.h>

#include <string_view>

#include "engine/log.h"
#include "engine/plist.h"
#include "fuzz_target.h"
#include "physics/gb2_shape_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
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
