#include "engine/texture.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

namespace {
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
    width_ = width;
    height_ = height;
    ++version_;
    return true;
}

}  // namespace engine
