/*
 * Fills the engine's picture and font loader slots, each only while empty, so a loader installed
 * earlier stays.
 */
#include "decoding/decoders.h"

#include <memory>

#include "decoding/freetype_font_loader.h"
#include "decoding/png_jpeg_image_loader.h"

namespace engine {

void installDecoders() {
    if (ImageLoader::get() == nullptr) ImageLoader::install(std::make_unique<PngJpegImageLoader>());
    if (FontLoader::get() == nullptr) FontLoader::install(std::make_unique<FreeTypeFontLoader>());
}

}  // namespace engine
