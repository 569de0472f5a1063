#pragma once
// Writing a frame to a PNG file (screenshots).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows (top down, width * height * 4 bytes) to path as PNG. False with one log line when
// the sizes disagree or the file cannot be written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
