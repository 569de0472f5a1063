// Pictures through SDL_image: works without a window or video subsystem.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "sdl/decoding/sdl_decoding.h"

namespace engine {

namespace {

// Decodes a picture file into tightly packed RGBA bytes. SDL_image reads whatever pixel format the
// file has, and a conversion brings it to the one layout the Image uses.
class SdlImageLoader : public ImageLoader {
  public:
    bool loadImage(const std::string& fullPath, Image& out, std::string& error) override {
        SDL_Surface* loaded = IMG_Load(fullPath.c_str());
        if (!loaded) {
            error = IMG_GetError();
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // The converted surface is a separate copy, so the loaded one can go now, whether or not
        // the conversion worked.
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
        // The output is first touched here, after both steps that can fail, so a failed load
        // leaves it as it was.
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(std::size_t(rgba->w) * std::size_t(rgba->h) * 4u);
        SDL_LockSurface(rgba);
        const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
        const std::size_t row = std::size_t(rgba->w) * 4u;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one at a time because the surface may pad them to its pitch.
            std::memcpy(out.rgba.data() + std::size_t(y) * row,
                        pixels + std::size_t(y) * std::size_t(rgba->pitch), row);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }
};

}  // namespace

std::unique_ptr<ImageLoader> createSdlImageLoader() {
    return std::make_unique<SdlImageLoader>();
}

}  // namespace engine
