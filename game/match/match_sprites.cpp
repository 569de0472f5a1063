/*
 * Turns picture names into sprites and animations. make, setFrame and frameAnimation go through
 * findFrame, which tries the frame cache, then the file, and remembers both finds and misses.
 * stripAnimation goes to the texture cache directly, because its frames are cut to a size given by
 * the caller.
 */
#include "match/match_sprites.h"

#include <cstdio>
#include <set>

#include "engine/animation.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace {

// The frame of `name` from the atlases, else a frame over the whole picture file; null when neither.
engine::SpriteFrame* findFrame(const std::string& name) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (engine::SpriteFrame* frame = cache->findSpriteFrame(name)) return frame;
    // A missing picture is logged once by the texture cache; do not ask again every sub-step.
    static std::set<std::string> missing;
    // The set lasts as long as the program, so a file that failed once is not tried again; a frame
    // added to the cache later is still found, as that is asked first.
    if (missing.count(name)) return nullptr;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
    if (!texture) {
        missing.insert(name);
        return nullptr;
    }
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, w, h));
    // Later requests for the same file get the same frame.
    cache->addSpriteFrame(frame, name);
    return frame;
}

}  // namespace

engine::Sprite* MatchSprites::make(const std::string& name) {
    if (engine::SpriteFrame* frame = findFrame(name)) return engine::Sprite::createWithSpriteFrame(frame);
    // The empty sprite has no size, so callers that measure it must cope with zero.
    return engine::Sprite::create();
}

void MatchSprites::setFrame(engine::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (engine::SpriteFrame* frame = findFrame(name)) sprite->setSpriteFrame(frame);
}

engine::Animation* MatchSprites::frameAnimation(const char* pattern, int first, int last, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    char name[100];
    for (int i = first; i <= last; ++i) {
        snprintf(name, sizeof name, pattern, i);
        // Missing numbers are left out, which shortens the animation: 6 of 8 pictures at 0.08 s
        // run 0.48 s.
        if (engine::SpriteFrame* frame = findFrame(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return engine::Animation::createWithSpriteFrames(frames, delay);
}

engine::Animation* MatchSprites::stripAnimation(const char* prefix, const std::vector<int>& pictures,
                                                float width, float height, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    char name[100];
    // A number given several times yields as many frames, which is how a picture is held.
    for (int n : pictures) {
        snprintf(name, sizeof name, "%s_%d.png", prefix, n);
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
        if (!texture) continue;
        // The frame is not put in the cache, where later requests by name would get the cut
        // picture instead of the whole one.
        frames.push_back(engine::SpriteFrame::create(texture, engine::Rect(0, 0, width, height)));
    }
    if (frames.empty()) return nullptr;
    return engine::Animation::createWithSpriteFrames(frames, delay);
}
