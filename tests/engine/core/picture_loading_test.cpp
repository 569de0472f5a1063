// Pictures are sized from their file headers and decoded only when their pixels are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/image_header.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// The tests write small picture files into the fixture's resource directory and follow them along
// two paths. One hands raw bytes straight to the header reader and checks the size it reports or
// its refusal. The other loads a picture as a sprite or through the texture cache, where the size
// is known at once and the first getPixels() call does the decoding. Since that call changes the
// texture's state, checks of isDecoded() have to stand before and after it in that order.
class PictureLoadingTest : public enginetest::EngineTest {
  protected:
    std::string path(const std::string& name) const { return resourceDir().string() + "/" + name; }

    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }

    std::vector<uint8_t> readBytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The markers of a baseline JPEG up to its frame header: SOI, an APP0 segment, a DQT segment, a
// restart-interval segment and SOF0 (precision, height, width, one component).
std::vector<uint8_t> jpegHeader(int width, int height, uint8_t frameMarker = 0xc0) {
    // A segment length counts its own two bytes but not the marker: 0x0010 is 16, two length bytes
    // and 14 of payload. A reader that skips by these lengths lands on the next 0xff.
    std::vector<uint8_t> bytes = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                                  0,    1,    1,    0,    0,    1,    0,   1,   0,   0};
    // 0x0043 is 67: two length bytes, one table byte and the 64 entries appended below.
    bytes.insert(bytes.end(), {0xff, 0xdb, 0x00, 0x43, 0x00});
    bytes.insert(bytes.end(), 64, 1);
    bytes.insert(bytes.end(), {0xff, 0xff, 0xdd, 0x00, 0x04, 0x00, 0x00});  // a fill byte before DRI
    // Height comes before width, both big-endian, so 640 x 480 is stored as 01 e0 02 80. Swapping
    // the pairs would still give a well-formed header, with the sizes exchanged.
    bytes.insert(bytes.end(), {0xff, frameMarker, 0x00, 0x0b, 0x08, uint8_t(height >> 8), uint8_t(height),
                               uint8_t(width >> 8), uint8_t(width), 0x01, 0x01, 0x11, 0x00});
    return bytes;
}

TEST_F(PictureLoadingTest, HeadersGiveTheSizesOfPngAndJpegPicturesAndNothingElse) {
    addPicture("wide.png", 300, 17);
    std::vector<uint8_t> png = readBytes("wide.png");
    std::vector<uint8_t> notIhdr = png;
    // A PNG has 8 signature bytes, a 4-byte chunk length, the chunk type at 12 to 15, the width at
    // 16 to 19 and the height at 20 to 23. Cutting at 20 in the table below therefore keeps the
    // width and loses the height.
    notIhdr[12] = 'X';
    std::vector<uint8_t> zeroWide = png;
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = 0;
    std::vector<uint8_t> scanFirst = {0xff, 0xd8, 0xff, 0xda, 0x00, 0x02};
    std::vector<uint8_t> cutJpeg = jpegHeader(8, 8);
    // The frame header's last six bytes are the width and the component data, so the height is
    // still there and the width is missing.
    cutJpeg.resize(cutJpeg.size() - 6);  // ends inside the frame header
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool sized;
        int width, height;
    };
    const Case cases[] = {
        {"a.png", png, true, 300, 17},
        {"b.jpg", jpegHeader(640, 480), true, 640, 480},
        {"progressive.jpg", jpegHeader(1136, 2, 0xc2), true, 1136, 2},
        {"c.png", std::vector<uint8_t>(png.begin(), png.begin() + 20), false, 0, 0},  // cut in IHDR
        {"d.png", notIhdr, false, 0, 0},
        {"e.png", zeroWide, false, 0, 0},
        {"f.jpg", scanFirst, false, 0, 0},
        {"g.jpg", cutJpeg, false, 0, 0},
        {"h.txt", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, c.bytes);
        // Neither -1 can be a real size, so a reader that returns true without filling both in
        // fails the checks below.
        int width = -1, height = -1;
        EXPECT_EQ(readImageHeaderSize(path(c.name), width, height), c.sized);
        if (c.sized) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
    int width = 0, height = 0;
    EXPECT_FALSE(readImageHeaderSize(path("absent.png"), width, height));
}

TEST_F(PictureLoadingTest, APictureIsSizedAtOnceAndDecodedOnlyWhenItsPixelsAreAskedFor) {
    addPicture("ball.png", 19, 7, 0x11223344u);
    Sprite* ball = Sprite::create("ball.png");
    ASSERT_FALSE(ball->isEmpty());
    EXPECT_EQ(ball->getContentSize(), Size(19.f, 7.f));
    Texture2D* texture = ball->getTexture();
    EXPECT_FALSE(texture->isDecoded());
    // Drawn headless, where no renderer reads pixels: still not decoded.
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    scene->addChild(ball);
    platform().stepFrame();
    EXPECT_FALSE(texture->isDecoded());
    const std::vector<uint8_t>& pixels = texture->getPixels();
    EXPECT_TRUE(texture->isDecoded());
    ASSERT_EQ(pixels.size(), 19u * 7u * 4u);
    EXPECT_EQ(pixels[0], 0x11);
    EXPECT_EQ(pixels[1], 0x22);
    // The last byte is index 531 of 532, the alpha of the last pixel. It shows that the whole
    // picture was filled and that the colour's low byte comes last.
    EXPECT_EQ(pixels[4 * 19 * 7 - 1], 0x44);
}

TEST_F(PictureLoadingTest, APictureWhosePixelsCannotBeDecodedIsDrawnTransparentWithOneLogLine) {
    addPicture("torn.png", 12, 10, 0xffffffffu);
    const std::vector<uint8_t> png = readBytes("torn.png");
    // The signature and the complete IHDR chunk take 8 + 25 = 33 bytes, so 40 bytes still give the
    // size but no pixel data.
    writeBytes("torn.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));  // header kept, data cut
    LogCapture capture;
    Texture2D* texture = TextureCache::getInstance()->addImage("torn.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(12.f, 10.f));
    const std::vector<uint8_t>& pixels = texture->getPixels();
    ASSERT_EQ(pixels.size(), 12u * 10u * 4u);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), long(pixels.size()));
    // A second request must not log again, which the count of one below would reveal.
    texture->getPixels();
    EXPECT_EQ(capture.count("torn.png"), 1u);
}

}  // namespace
