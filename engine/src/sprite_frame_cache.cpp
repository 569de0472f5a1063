/*
 * Reads texture atlases from property lists and hands out their frames by name. Loading a file
 * checks the list, settles which texture it belongs to and passes both to the dictionary loader,
 * which skips a bad entry and keeps the rest. The cache holds one reference for each name in
 * frames_ until the name is replaced or the cache is emptied. Two sets go with it: loadedFiles_
 * stops a list from being loaded twice, and reportedMissing_ keeps a missing name from filling the
 * log.
 */
#include "engine/sprite_frame_cache.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/log.h"
#include "engine/number_chars.h"
#include "engine/plist.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

// The numbers of an atlas string such as "{{1,2},{3,4}}" or "{5,6}", in order. Braces, commas and
// spaces separate them; each must be a finite decimal number, else the whole string is refused (empty).
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    const char* const end = p + text.size();
    while (p < end) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        const char* token = p;
        while (p < end && *p != '{' && *p != '}' && *p != ',' && *p != ' ' && *p != '\t') ++p;
        if (*token == '+') ++token;  // from_chars takes no plus sign
        float v = 0.0f;
        const auto [last, error] =
            engine::fromChars(token, p, v, std::chars_format::fixed | std::chars_format::scientific);
        // The whole token must be used up: "12px" stops early, a lone "+" leaves an empty token,
        // and "nan" parses but is not finite. One bad token empties the whole result, which the
        // callers then see as a wrong count.
        if (token == p || error != std::errc() || last != p || !std::isfinite(v)) return {};
        numbers.push_back(v);
    }
    return numbers;
}

// Only the count of numbers is checked, not the nesting of braces: "{{1,2},{3,4}}" gives origin
// (1, 2) and size 3 by 4. On failure out is left as it was.
bool parseRect(const Value& value, Rect& out) {
    const std::vector<float> n = numbersIn(value.asString());
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parsePair(const Value& value, float& a, float& b) {
    const std::vector<float> n = numbersIn(value.asString());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

// The pointer leads into the map, so it holds only while the map lives unchanged.
const Value* member(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The "format" of an atlas's "metadata" (0 when absent).
int atlasFormat(const Value& root) {
    // The root must already be known to be a map; checkAtlas tests that before it asks for the
    // format.
    const Value* meta = member(root.asValueMap(), "metadata");
    if (!meta || meta->getType() != Value::Type::MAP) return 0;
    const Value* f = member(meta->asValueMap(), "format");
    return f ? f->asInt() : 0;
}

// The slash is kept so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Held through a pointer that is never deleted, so no destructor releases frames while the
    // process exits.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Only the list's path counts: a second call with another texture file does nothing.
    if (loadedFiles_.count(plist)) return;
    const PlistResult result = readPlistFile(plist);
    // The list reader has already logged a missing or unreadable file.
    if (!result.ok() || !checkAtlas(result.root, plist)) return;
    std::string metaTexture;
    if (const Value* meta = member(result.root.asValueMap(), "metadata");
        meta && meta->getType() == Value::Type::MAP) {
        const ValueMap& m = meta->asValueMap();
        if (const Value* t = member(m, "realTextureFileName")) metaTexture = t->asString();
        if (metaTexture.empty()) {
            if (const Value* t = member(m, "textureFileName")) metaTexture = t->asString();
        }
    }
    // A texture named by the caller is used as given, while one named in the metadata is taken
    // relative to the list's folder.
    std::string texturePath = textureFile;
    if (texturePath.empty())
        texturePath = metaTexture.empty() ? std::string() : directoryOf(plist) + metaTexture;
    if (texturePath.empty()) {
        log("engine", "atlas %s: no texture file named", plist.c_str());
        return;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("engine", "atlas %s: texture %s missing", plist.c_str(), texturePath.c_str());
        return;
    }
    addSpriteFramesWithDictionary(result.root, texture, plist);
    // Noted only once the texture was found, so a load that failed earlier can be tried again.
    loadedFiles_.insert(plist);
}

bool SpriteFrameCache::checkAtlas(const Value& root, const std::string& source) const {
    if (root.getType() != Value::Type::MAP) {
        log("engine", "atlas %s: not a dictionary", source.c_str());
        return false;
    }
    const Value* framesValue = member(root.asValueMap(), "frames");
    if (!framesValue || framesValue->getType() != Value::Type::MAP) {
        log("engine", "atlas %s: no \"frames\" dictionary", source.c_str());
        return false;
    }
    const int format = atlasFormat(root);
    if (format < 0 || format > 3) {
        log("engine", "atlas %s: unsupported format %d", source.c_str(), format);
        return false;
    }
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const Value& root, Texture2D* texture,
                                                    const std::string& source) {
    // This check is what lets the "frames" lookup below be dereferenced without a test.
    if (!texture || !checkAtlas(root, source)) return 0;
    const int format = atlasFormat(root);
    const Value& framesValue = *member(root.asValueMap(), "frames");
    const std::string& plist = source;
    int added = 0;
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        if (entry.getType() != Value::Type::MAP) {
            log("engine", "atlas %s: frame %s is not a dictionary; skipped", plist.c_str(), name.c_str());
            continue;
        }
        const ValueMap& f = entry.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = true;
        if (format == 0) {
            const Value* x = member(f, "x");
            const Value* y = member(f, "y");
            const Value* w = member(f, "width");
            const Value* h = member(f, "height");
            // The rect's four members are required; offset and original size may be absent. An
            // original size left at zero becomes the rect's size in SpriteFrame::create.
            ok = x && y && w && h;
            if (ok) rect = Rect(x->asFloat(), y->asFloat(), w->asFloat(), h->asFloat());
            if (const Value* v = member(f, "offsetX")) offset.x = v->asFloat();
            if (const Value* v = member(f, "offsetY")) offset.y = v->asFloat();
            if (const Value* v = member(f, "originalWidth")) original.width = std::abs(v->asFloat());
            if (const Value* v = member(f, "originalHeight")) original.height = std::abs(v->asFloat());
        } else {
            // Formats 1 and 2 share one set of key names and format 3 has its own. An absent
            // optional key is fine, but one that is present and malformed drops the frame.
            const bool modern = format == 3;
            const Value* rectValue = member(f, modern ? "textureRect" : "frame");
            ok = rectValue && parseRect(*rectValue, rect);
            if (const Value* v = member(f, modern ? "spriteOffset" : "offset"))
                ok = ok && parsePair(*v, offset.x, offset.y);
            if (const Value* v = member(f, modern ? "spriteSourceSize" : "sourceSize")) {
                ok = ok && parsePair(*v, original.width, original.height);
            }
            if (const Value* v = member(f, modern ? "textureRotated" : "rotated")) rotated = v->asBool();
        }
        // Format 0 takes its numbers as the list holds them; a text such as "nan" is no number here.
        for (float v : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, offset.x, offset.y,
                        original.width, original.height}) {
            ok = ok && std::isfinite(v);
        }
        // The area taken up in the texture has its sides swapped when rotated, as in Sprite::draw:
        // a 30 by 50 picture needs 50 by 30 pixels. The test that follows allows half a pixel past
        // the right and bottom edges.
        const float usedW = rotated ? rect.size.height : rect.size.width;
        const float usedH = rotated ? rect.size.width : rect.size.height;
        // Checked for every format: a negative size would pass the bounds test below.
        if (ok && (rect.size.width < 0.f || rect.size.height < 0.f || rect.origin.x < 0.f ||
                   rect.origin.y < 0.f || rect.origin.x + usedW > texture->getPixelsWide() + 0.5f ||
                   rect.origin.y + usedH > texture->getPixelsHigh() + 0.5f)) {
            ok = false;
        }
        if (!ok) {
            log("engine", "atlas %s: frame %s is malformed or outside the texture; skipped", plist.c_str(),
                name.c_str());
            continue;
        }
        // The new frame is only autoreleased; the reference taken by addSpriteFrame is what keeps
        // it.
        addSpriteFrame(SpriteFrame::create(texture, rect, rotated, offset, original), name);
        ++added;
    }
    if (added == 0) {
        log("engine", "atlas %s: no frames", plist.c_str());
    } else {
        logInfo("assets", "atlas %s: %d frame%s", plist.c_str(), added, added == 1 ? "" : "s");
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its own name
    // cannot destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        // Sprites that show the old frame hold their own reference and go on showing it.
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
    // Should the name go missing again later, that is logged afresh.
    reportedMissing_.erase(name);
}

// The pointer is lent: a caller that keeps it past a replacement or removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    if (reportedMissing_.insert(name).second) log("engine", "sprite frame %s not found", name.c_str());
    return nullptr;
}

// One frame may be cached under several names; the smallest is returned, so the answer does not
// depend on the map's order. An unknown frame gives an empty string.
std::string SpriteFrameCache::getNameOf(const SpriteFrame* frame) const {
    const std::string* first = nullptr;
    for (const auto& [name, cached] : frames_) {
        if (cached == frame && (first == nullptr || name < *first)) first = &name;
    }
    return first ? *first : std::string();
}

void SpriteFrameCache::removeSpriteFrames() {
    // Released in name order, as they always were.
    std::map<std::string, SpriteFrame*> frames(frames_.begin(), frames_.end());
    // The members are emptied before the first release, so code run by a release finds an empty
    // cache and not pointers to freed frames. Clearing loadedFiles_ lets the same lists load
    // again.
    frames_.clear();
    loadedFiles_.clear();
    reportedMissing_.clear();
    for (auto& entry : frames) entry.second->release();
}

}  // namespace engine
