#pragma once
// Named frames read from atlas property lists.

#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace engine {

// Main thread only. The cache retains its frames.
class SpriteFrameCache {
  public:
    // The process-wide cache.
    static SpriteFrameCache* getInstance();

    // Reads an atlas list (its "frames" dictionary, metadata format 0 to 3) and adds its frames over
    // textureFile (empty: the metadata's texture file name, next to the list). A missing or malformed list
    // or texture logs one line and adds nothing. A list already read is not read again.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = std::string());
    // Adds the frames of an atlas list already read over `texture`; `source` names it in log lines.
    // Frames that are malformed or outside the texture are logged and skipped. Returns how many were added.
    int addSpriteFramesWithDictionary(const Value& root, Texture2D* texture, const std::string& source);
    // Adds one frame under a name (retained; replaces an older one).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of a name, or null with one log line per missing name.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The frame of a name, or null (no log line): one lookup where a caller has a fallback.
    SpriteFrame* findSpriteFrame(const std::string& name) const {
        const auto it = frames_.find(name);
        return it != frames_.end() ? it->second : nullptr;
    }
    // True when a frame of that name is cached (no log line).
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // The name `frame` is cached under (the first in name order when it has several), or "" when it is
    // not cached (a search of every frame: for messages, not for frame loops).
    std::string getNameOf(const SpriteFrame* frame) const;
    // Drops every frame and forgets the lists read.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    // Whether root is an atlas list of a known format (logged when not).
    bool checkAtlas(const Value& root, const std::string& source) const;
    // Hashed: a match looks a frame up by name several times a frame.
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::set<std::string> loadedFiles_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
