#pragma once
// Pictures loaded from files, kept by full path.

#include <map>
#include <string>

#include "engine/texture.h"

namespace engine {

// Main thread only. The cache retains its textures until removed.
class TextureCache {
  public:
    // The process-wide cache (also Director::getTextureCache()).
    static TextureCache* getInstance();

    // The texture of a picture file, found through FileUtils and loaded once; null with one log line when
    // the file is missing or cannot be read (the line is logged once per name).
    Texture2D* addImage(const std::string& file);
    // The cached texture for a file, or null (never loads).
    Texture2D* getTextureForKey(const std::string& file) const;
    // Drops one texture / all of them.
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

  private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, bool> reportedMissing_;
};

}  // namespace engine
