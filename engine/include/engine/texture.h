#pragma once
// A picture in memory: RGBA pixels for upload (decoded when first asked for) plus a slot for the
// renderer's own handle.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/image_loader.h"
#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

// Pixels are straight-alpha RGBA, rows top down. Sizes are in pixels (content scale 1: pixels are design
// units).
class Texture2D : public Ref {
  public:
    // A texture holding a copy of the pixels (width * height * 4 bytes); null (with a log line) when the
    // sizes and the data do not agree.
    static Texture2D* createWithPixels(std::vector<uint8_t> rgba, int width, int height,
                                       const std::string& path = std::string());
    // A texture of the picture file at fullPath, width x height as its header says, whose pixels the
    // installed ImageLoader decodes on first use (getPixels).
    static Texture2D* createDecodedOnUse(const std::string& fullPath, int width, int height);
    // Makes a texture's pixels: false with a reason in error when it cannot.
    using PixelSource = std::function<bool(Image& out, std::string& error)>;
    // A texture of width x height whose pixels `source` makes the first time they are asked for (a text
    // measured but not yet drawn); null (with a log line) for a size that is not positive.
    static Texture2D* createMadeOnUse(int width, int height, PixelSource source);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Width and height in pixels.
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The pixels. A texture made with createDecodedOnUse decodes its file here the first time: a picture
    // nothing draws is never decoded. A file that no longer decodes to its header's size gives
    // transparent pixels of that size (one log line).
    const std::vector<uint8_t>& getPixels() const;
    // False while the pixels of a createDecodedOnUse texture have not been decoded.
    bool isDecoded() const { return !pending_; }
    // The file it came from (full path), or empty.
    const std::string& getPath() const { return path_; }
    // Replaces the pixels (same rules as createWithPixels); bumps the version. False on bad sizes.
    bool updatePixels(std::vector<uint8_t> rgba, int width, int height);
    // Replaces the pixels with those `source` makes on first use, at a new size; bumps the version.
    // False (nothing changed) for a size that is not positive.
    bool updateMadeOnUse(int width, int height, PixelSource source);
    // Changes each time the pixels change, so a renderer knows to upload again.
    uint32_t getVersion() const { return version_; }

    // The renderer's handle (a GL texture name, for example); 0 until a renderer sets it.
    uintptr_t getBackendHandle() const { return backendHandle_; }
    void setBackendHandle(uintptr_t handle) { backendHandle_ = handle; }
    // The version the backend handle was made from.
    uint32_t getBackendVersion() const { return backendVersion_; }
    void setBackendVersion(uint32_t version) { backendVersion_ = version; }

  private:
    Texture2D() = default;
    void decode() const;

    mutable std::vector<uint8_t> pixels_;
    mutable bool pending_ = false;  // pixels_ waits for source_
    mutable PixelSource source_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    uint32_t version_ = 1;
    uintptr_t backendHandle_ = 0;
    uint32_t backendVersion_ = 0;
};

}  // namespace engine
