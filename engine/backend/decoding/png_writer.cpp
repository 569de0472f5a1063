/*
 * Checks that the pixel buffer matches the given size, then hands it to libpng's simplified write
 * API, which does the whole encoding in one call.
 */
#include "decoding/png_writer.h"

#include <png.h>

#include "engine/log.h"

namespace engine {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // Both sides are widened to size_t before multiplying, so a large picture can't overflow int;
    // a 2 x 3 picture must bring exactly 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        engine::log("screenshot", "no picture to write to %s (%d x %d, %zu bytes)", path.c_str(), width,
                    height, rgba.size());
        return false;
    }
    // Zeroed because libpng expects the opaque pointer to be null before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 asks for no 16-to-8-bit conversion, the second is a row stride that libpng takes
    // as tightly packed rows, and the null means no colour map.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    if (!written) engine::log("screenshot", "cannot write %s: %s", path.c_str(), image.message);
    png_image_free(&image);
    return written;
}

}  // namespace engine
