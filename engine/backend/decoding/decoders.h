#pragma once
// The picture and font decoders every backend uses (libpng, libjpeg, FreeType with HarfBuzz). None needs
// a window, a GL context or SDL.

namespace engine {

// Installs PngJpegImageLoader and FreeTypeFontLoader where no loader is installed yet (a test may have
// put its own in place first).
void installDecoders();

}  // namespace engine
