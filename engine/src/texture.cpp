/*
 * Builds RGBA textures whose pixels are either supplied at once or produced on first read. A
 * deferred texture knows its size from the start and holds a PixelSource with pending_ set;
 * getPixels then runs decode, which uses up the source and fills pixels_. The update methods swap
 * the content of a live texture and raise version_ to mark the change. A refused size or source
 * yields null or false and leaves an existing texture as it was.
 */
#include "engine/texture.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

namespace {
// Four bytes a pixel, so 2 x 3 needs 24. The sign test comes first because a negative size would
// turn into a huge std::size_t, and the casts keep the product from overflowing int.
bool sizesAgree(const std::vector<uint8_t>& rgba, int width, int height) {
    return width > 0 && height > 0 && rgba.size() == std::size_t(width) * std::size_t(height) * 4u;
}
}  // namespace

Texture2D* Texture2D::createWithPixels(std::vector<uint8_t> rgba, int width, int height,
                                       const std::string& path) {
    if (!sizesAgree(rgba, width, height)) {
        log("engine", "texture %s: %d x %d pixels do not match %zu bytes", path.c_str(), width, height,
            rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->pixels_ = std::move(rgba);
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = path;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createDecodedOnUse(const std::string& fullPath, int width, int height) {
    if (width <= 0 || height <= 0) {
        log("engine", "texture %s: %d x %d pixels", fullPath.c_str(), width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->path_ = fullPath;
    texture->pending_ = true;
    // The path is captured by value because this runs after the call has returned. The loader is
    // looked up at that time too, so one installed after creation still serves.
    texture->source_ = [fullPath](Image& out, std::string& error) {
        ImageLoader* loader = ImageLoader::get();
        if (!loader) {
            error = "no picture loader installed";
            return false;
        }
        return loader->loadImage(fullPath, out, error);
    };
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createMadeOnUse(int width, int height, PixelSource source) {
    if (width <= 0 || height <= 0 || !source) {
        log("engine", "texture made on use: %d x %d pixels", width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pending_ = true;
    texture->source_ = std::move(source);
    texture->autorelease();
    return texture;
}

bool Texture2D::updateMadeOnUse(int width, int height, PixelSource source) {
    if (width <= 0 || height <= 0 || !source) {
        log("engine", "texture %s: %d x %d pixels made on use", path_.c_str(), width, height);
        return false;
    }
    pixels_.clear();
    pixels_.shrink_to_fit();
    source_ = std::move(source);
    pending_ = true;
    width_ = width;
    height_ = height;
    ++version_;
    return true;
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (pending_) decode();
    return pixels_;
}

void Texture2D::decode() const {
    // Cleared before the work, so a source that fails is not tried again on the next read.
    pending_ = false;
    Image image;
    std::string error;
    // Moved to a local so that whatever the source captured is freed on return. A moved-from
    // std::function has no guaranteed state, hence the explicit reset.
    const PixelSource source = std::move(source_);
    source_ = nullptr;
    if (source && source(image, error) && image.width == width_ && image.height == height_ &&
        sizesAgree(image.rgba, width_, height_)) {
        pixels_ = std::move(image.rgba);
        return;
    }
    if (error.empty()) {
        error = "decodes to " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                ", not the header's " + std::to_string(width_) + " x " + std::to_string(height_);
    }
    log("engine", "picture %s: %s; drawn transparent", path_.empty() ? "made on use" : path_.c_str(),
        error.c_str());
    // Zero bytes give zero alpha as well. The buffer still has the promised size, so readers can
    // index it by width and height after a failure.
    pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4u, 0);
}

Texture2D::~Texture2D() {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->textureReleased(this);
}

bool Texture2D::updatePixels(std::vector<uint8_t> rgba, int width, int height) {
    if (!sizesAgree(rgba, width, height)) {
        log("engine", "texture %s: %d x %d pixels do not match %zu bytes", path_.c_str(), width, height,
            rgba.size());
        return false;
    }
    pixels_ = std::move(rgba);
    // Drops a source that has not run yet; otherwise the next getPixels would overwrite these
    // pixels.
    pending_ = false;
    source_ = nullptr;
    width_ = width;
    height_ = height;
    ++version_;
    return true;
}

}  // namespace engine
