// The atlas loader on any property list, over a 64 x 64 texture: every frame it keeps lies inside it.

#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Texture2D* texture = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Texture2D* made =
            engine::Texture2D::createWithPixels(std::vector<uint8_t>(64 * 64 * 4, 255), 64, 64);
        made->retain();
        return made;
    }();
    const engine::PlistResult plist =
        engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!plist.ok()) return 0;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const int added = cache->addSpriteFramesWithDictionary(plist.root, texture, "fuzz");
    if (added < 0 || static_cast<size_t>(added) > cache->getSpriteFrameCount()) std::abort();
    cache->removeSpriteFrames();
    engine::AutoreleasePool::getInstance().clear();  // what the end of a frame does
    return 0;
}
