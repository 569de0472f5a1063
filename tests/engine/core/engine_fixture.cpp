/*
 * Builds PNG files byte by byte and gives each test a fresh engine over a temporary folder. Pixels
 * are laid out as filtered rows, wrapped in a zlib stream of stored blocks, then split into chunks
 * that carry their own length and CRC. Set-up makes the folder first, since the platform takes it
 * as its resource root, and the scene fixture runs that set-up before it starts its scene.
 */
#include "engine_fixture.h"

#include <array>
#include <fstream>

namespace enginetest {

namespace {

// Table-driven CRC-32. The complement on entry undoes the one on exit, so an earlier result can be
// passed as crc to continue over more data, and a size of 0 returns crc unchanged.
uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    // The CRC covers the type and the data but not the length, which is why the two are joined in
    // body first.
    put32(out, crc32(body.data(), body.size()));
}

}  // namespace

void writePng(const std::filesystem::path& path, int width, int height, uint32_t rgba) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            raw.push_back(uint8_t(rgba >> 24));
            raw.push_back(uint8_t(rgba >> 16));
            raw.push_back(uint8_t(rgba >> 8));
            raw.push_back(uint8_t(rgba));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    // Runs at least once, so even an empty picture gets a final block.
    do {
        // A stored block has a 16-bit length. A 200 x 100 picture has 100 * 801 = 80100 raw bytes,
        // so it takes blocks of 65535 and 14565, and only the second is marked last.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // The length is repeated as its complement, low byte first, unlike the high-byte-first
        // numbers of put32.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t((~n) >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
}

std::string systemFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void EngineTest::SetUp() {
    root_ = std::make_unique<TempDir>();
    ASSERT_FALSE(root_->path().empty());
    resourceDir_ = root_->path() / "iphonehd";
    std::filesystem::create_directories(resourceDir_);
    engine::HeadlessPlatform::Options options;
    options.resourceRoot = root_->path().string();
    platform_ = std::make_unique<engine::HeadlessPlatform>(options);
}

void EngineTest::TearDown() {
    // The platform goes before the folder it was set up on.
    platform_.reset();
    root_.reset();
}

void SceneTest::SetUp() {
    EngineTest::SetUp();
    scene = engine::Scene::create();
    director()->runWithScene(scene);
}

void EngineTest::addPicture(const std::string& name, int width, int height, uint32_t rgba) {
    writePng(resourceDir_ / name, width, height, rgba);
}

void EngineTest::addFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((resourceDir_ / name).parent_path());
    std::ofstream(resourceDir_ / name) << text;
}

engine::Texture2D* EngineTest::makeTexture(int width, int height) {
    return engine::Texture2D::createWithPixels(std::vector<uint8_t>(std::size_t(width * height * 4), 255),
                                               width, height);
}

}  // namespace enginetest
