/*
 * Checks a picture's size against its byte count, wraps the bytes in an SDL surface and has
 * SDL_image write that as PNG.
 */
#include "png_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log.h"

namespace engine {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // Widening before multiplying keeps a large size from overflowing int. A 2 x 3 picture must
    // hold exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        engine::log("screenshot", "no picture to write to %s (%d x %d, %zu bytes)", path.c_str(), width,
                    height, rgba.size());
        return false;
    }
    // The surface borrows the pixels without copying, so rgba must outlive it and SDL_FreeSurface
    // leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        engine::log("screenshot", "cannot wrap the frame: %s", SDL_GetError());
        return false;
    }
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!written) engine::log("screenshot", "cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return written;
}

}  // namespace engine
