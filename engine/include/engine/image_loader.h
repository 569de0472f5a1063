#pragma once
// Reading picture files into RGBA pixels. The engine core knows only this interface; a backend
// implements it (engine/backend/decoding, with libpng and libjpeg) and installs it at start-up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: straight-alpha RGBA rows, top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

class ImageLoader {
  public:
    virtual ~ImageLoader() = default;
    // Decodes the file at fullPath; false with a reason in error when it cannot.
    virtual bool loadImage(const std::string& fullPath, Image& out, std::string& error) = 0;

    // The loader in use (null until a backend installs one).
    static ImageLoader* get();
    // Installs a loader (the engine owns it); null removes it.
    static void install(std::unique_ptr<ImageLoader> loader);
};

}  // namespace engine
