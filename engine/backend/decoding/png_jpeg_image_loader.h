#pragma once
// Pictures with libpng and libjpeg: the engine's ImageLoader without a window library, the same on the
// desktop, headless, on a phone and in the browser.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image_loader.h"

namespace engine {

class PngJpegImageLoader : public ImageLoader {
  public:
    // Reads a PNG (any bit depth, palette, grey, interlaced; 16-bit channels cut to 8) or a JPEG (grey
    // or colour; opaque), told apart by the file's first bytes, not its name. A missing, unknown or
    // damaged file gives false and a reason.
    bool loadImage(const std::string& fullPath, Image& out, std::string& error) override;

    // The same for a picture already in memory.
    static bool decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
};

}  // namespace engine
