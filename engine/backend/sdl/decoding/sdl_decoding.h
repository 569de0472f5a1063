#pragma once
// Picture and font decoding with SDL_image and SDL_ttf, shared by the window and the headless backends.
// Neither needs a window or a video subsystem. Each backend installs them at start-up when no loader is
// installed yet (engine::ImageLoader::install, engine::FontLoader::install).

#include <memory>

#include "engine/font_loader.h"
#include "engine/image_loader.h"

namespace engine {

// The SDL_image picture loader.
std::unique_ptr<ImageLoader> createSdlImageLoader();
// The SDL_ttf text renderer.
std::unique_ptr<FontLoader> createSdlFontLoader();

}  // namespace engine
