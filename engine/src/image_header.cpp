/*
 * Reads an image's width and height from its header without decoding pixels. The first 24 bytes
 * decide the format: a PNG is answered from that buffer, while a JPEG is walked segment by segment
 * in the file. Width and height are written just on success, so callers must check the result.
 */
#include "engine/image_header.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk: length, "IHDR", width and height (big-endian).
constexpr size_t PNG_HEADER_BYTES = 24;
// 65536 pixels; a larger side is taken as a damaged header.
constexpr int MAX_SIDE = 1 << 16;

// Closes the file on every return path of the reader below.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int bigEndian16(const uint8_t* p) {
    return (int(p[0]) << 8) | int(p[1]);
}

bool plausible(long width, long height) {
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE;
}

// The IHDR name sits at offset 12, after the 8-byte signature and the 4-byte chunk length; width
// follows at 16 and height at 20.
bool readPng(const uint8_t* header, int& width, int& height) {
    if (std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = bigEndian32(header + 16), h = bigEndian32(header + 20);
    if (!plausible(long(w), long(h))) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Frame headers: SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
bool isFrameHeader(int marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the markers after SOI up to the first frame header.
bool readJpeg(std::FILE* file, int& width, int& height) {
    // The caller has already read up to 24 bytes, so go back to just behind the two SOI bytes.
    if (std::fseek(file, 2, SEEK_SET) != 0) return false;
    for (;;) {
        int c = std::fgetc(file);
        // Each segment must start with 0xff; anything else means the walk has lost its place.
        if (c != 0xff) return false;
        int marker = 0;
        do {
            marker = std::fgetc(file);
        } while (marker == 0xff);  // fill bytes
        if (marker == EOF) return false;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length follows
        if (marker == 0xd9 || marker == 0xda) return false;  // end of image, or scan data before any frame
        uint8_t length[2];
        if (std::fread(length, 1, 2, file) != 2) return false;
        const int size = bigEndian16(length);
        // The length counts its own two bytes, so a smaller value is invalid and would make the
        // seek below go backwards.
        if (size < 2) return false;
        if (isFrameHeader(marker)) {
            uint8_t frame[5];  // precision, height, width
            // Seven is the two length bytes plus the five read here.
            if (size < 7 || std::fread(frame, 1, 5, file) != 5) return false;
            const int h = bigEndian16(frame + 1), w = bigEndian16(frame + 3);
            if (!plausible(w, h)) return false;
            width = w;
            height = h;
            return true;
        }
        // Skips the rest of the segment: a length of 16 leaves 14 bytes to the next marker.
        if (std::fseek(file, size - 2, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

bool readImageHeaderSize(const std::string& fullPath, int& width, int& height) {
    File file(std::fopen(fullPath.c_str(), "rb"));
    if (!file) return false;
    uint8_t header[PNG_HEADER_BYTES];
    const size_t got = std::fread(header, 1, sizeof header, file.get());
    if (got == sizeof header && std::memcmp(header, PNG_SIGNATURE.data(), PNG_SIGNATURE.size()) == 0)
        return readPng(header, width, height);
    // Two bytes are enough to spot a JPEG, so a file shorter than the PNG header still gets here.
    if (got >= 2 && header[0] == 0xff && header[1] == 0xd8) return readJpeg(file.get(), width, height);
    return false;
}

}  // namespace engine
