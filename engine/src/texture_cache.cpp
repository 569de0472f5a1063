/*
 * Keeps one shared texture per resolved path. addImage resolves the name, returns the cached entry
 * if there is one, and otherwise creates a texture, retains it and stores it. The map thus owns
 * one reference to each texture until removeTexture or removeAllTextures releases it.
 */
#include "engine/texture_cache.h"

#include "engine/file_utils.h"
#include "engine/image_header.h"
#include "engine/image_loader.h"
#include "engine/log.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        log("engine", "picture: empty file name");
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(file);
    // When the name does not resolve, the raw text is tried, which still finds a picture cached
    // under exactly that path.
    auto known = textures_.find(fullPath.empty() ? file : fullPath);
    if (known != textures_.end()) return known->second;
    auto reportOnce = [this, &file](const char* why) {
        // emplace reports true only for a new name, so a missing picture requested every frame
        // logs one line until removeAllTextures clears the record.
        if (reportedMissing_.emplace(file, true).second) log("engine", "picture %s: %s", file.c_str(), why);
    };
    if (fullPath.empty() || !FileUtils::getInstance().isFileExist(fullPath)) {
        reportOnce("file not found");
        return nullptr;
    }
    ImageLoader* loader = ImageLoader::get();
    if (!loader) {
        reportOnce("no picture loader installed");
        return nullptr;
    }
    // A PNG or JPEG is sized from its header and decoded when something draws it; anything else now.
    Texture2D* texture = nullptr;
    int width = 0, height = 0;
    if (readImageHeaderSize(fullPath, width, height)) {
        texture = Texture2D::createDecodedOnUse(fullPath, width, height);
    } else {
        Image image;
        std::string error;
        if (!loader->loadImage(fullPath, image, error) || image.empty()) {
            reportOnce(error.empty() ? "cannot be read" : error.c_str());
            return nullptr;
        }
        texture = Texture2D::createWithPixels(std::move(image.rgba), image.width, image.height, fullPath);
    }
    if (!texture) return nullptr;
    // The create methods hand back an autoreleased object; without this reference the map would be
    // left holding a dangling pointer.
    texture->retain();
    textures_[fullPath] = texture;
    logInfo("assets", "picture %s: %d x %d", file.c_str(), texture->getPixelsWide(),
            texture->getPixelsHigh());
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(file);
    auto it = textures_.find(fullPath);
    return it == textures_.end() ? nullptr : it->second;
}

// The map is keyed by path, so finding a pointer takes a linear search. A texture that is not
// cached is left alone, with no release.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before anything is released, so code reached from a texture's destructor
    // finds no half-released entries.
    auto textures = std::move(textures_);
    textures_.clear();
    reportedMissing_.clear();
    for (auto& entry : textures) entry.second->release();
}

}  // namespace engine
