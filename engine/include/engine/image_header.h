#pragma once
// The size of a PNG or JPEG picture read from its header alone, so a picture can be laid out without
// decoding its pixels.

#include <string>

namespace engine {

// Width and height in pixels from the PNG header (IHDR) or the first JPEG frame header (SOFn); false
// for another format or a header that is cut short or damaged.
bool readImageHeaderSize(const std::string& fullPath, int& width, int& height);

}  // namespace engine
