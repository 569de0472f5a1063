// The picture and font decoders: every PNG layout becomes straight RGBA, JPEGs are opaque, damaged files
// are refused with a reason, and text keeps the sizes the game's layouts were made with.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "decoding/freetype_font_loader.h"
#include "decoding/png_jpeg_image_loader.h"

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// A PNG in memory: rows as the file stores them (packed samples, big-endian 16-bit).
struct PngFixture {
    int width;
    int height;
    int colorType;
    int bitDepth;
    bool interlaced;
    // One entry for each of the height rows, each long enough for its packed samples:
    // png_write_image reads both without checking. Four RGB pixels of 8 bits take 12 bytes, while
    // three grey pixels of 1 bit share one.
    std::vector<Bytes> rows;
    // Filled for the palette colour type only; left empty, no PLTE chunk is written.
    std::vector<png_color> palette;
    // May be shorter than the palette, since entries past its end count as opaque: {0} with two
    // colours hides just the first.
    Bytes transparency;  // tRNS alpha per palette entry
};

// libpng's write callback. It is called many times for one picture, a few bytes or a whole chunk
// at a time, so each call adds to the end of the vector that encodePng registered as the I/O
// pointer.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Runs libpng's writer in the order it demands: output target, header, palette, palette alpha,
// then the rows and the end chunk. No sample transformations are switched on, so the row bytes are
// stored just as the fixture gives them.
Bytes encodePng(const PngFixture& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks given, libpng reports a failure by jumping back to this point. The
    // branch frees the writer, marks the running test as failed and returns an empty buffer.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "the fixture PNG could not be written";
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    // The header comes before the two optional chunks because libpng checks a palette and its
    // alpha against the colour type and depth set here.
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), int(fixture.palette.size()));
    if (!fixture.transparency.empty())
        png_set_tRNS(png, info, fixture.transparency.data(), int(fixture.transparency.size()), nullptr);
    // Writes out what was set so far, so the header, palette and alpha must all be in place by
    // now.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // The API takes pointers to non-const rows although writing only reads them, hence the cast.
    // The pointers stay valid because the fixture outlives the call.
    for (const Bytes& row : fixture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // This call makes the seven Adam7 passes itself, so an interlaced fixture hands over the same
    // plain rows, top to bottom, as any other.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A flat-coloured JPEG at the highest quality; components 1 (grey) or 3.
Bytes encodeJpeg(int width, int height, int components, const uint8_t* colour) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    // The error handler has to be attached before the compressor is created, because creation
    // already reports through it. The standard handler ends the process on a fatal error, so there
    // is no failure path here.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    // A null buffer with size 0 makes jpeg_mem_dest allocate and grow its own memory; the final
    // pointer and length arrive in these two variables, and the caller must free the memory.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = components;
    jpeg.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Must follow the input colour space, from which it picks the colour space stored in the file.
    jpeg_set_defaults(&jpeg);
    // Quality 100 brings the quantisation steps down to 1, leaving little more than rounding
    // error. TRUE keeps the tables within baseline JPEG.
    jpeg_set_quality(&jpeg, 100, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    Bytes row;
    // One row is enough, as the flat picture sends it again for each scanline: 9 pixels of 3
    // components make 27 bytes.
    for (int x = 0; x < width; ++x) row.insert(row.end(), colour, colour + components);
    // The library advances next_scanline as it accepts rows, which is what ends this loop.
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&jpeg, &line, 1);
    }
    // Flushes the last data and settles buffer and size, so the copy below has to wait for it.
    jpeg_finish_compress(&jpeg);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    // Destroying the compressor does not release the output memory, so it is freed here, after the
    // copy.
    std::free(buffer);
    return out;
}

struct PngCase {
    const char* name;
    PngFixture fixture;
    Bytes expected;  // RGBA, top row first
};

// PNG is lossless, so each fixture is encoded, decoded and compared byte for byte with a hand-made
// RGBA list.
TEST(PictureDecoding, EveryPngLayoutBecomesStraightRgba) {
    // A 5 x 5 gradient, interlaced: every Adam7 pass has pixels to put back in place.
    PngFixture interlaced{5, 5, PNG_COLOR_TYPE_RGBA, 8, true, {}, {}, {}};
    Bytes gradient;
    for (int y = 0; y < 5; ++y) {
        Bytes row;
        for (int x = 0; x < 5; ++x) {
            // Red depends only on the column and green only on the row, so no two pixels are equal
            // and a misplaced one shows up. Nothing wraps: the pixel at x 2, y 3 is 100, 150, 60,
            // 215, and the extremes are 200, 200, 160 and 175.
            const Bytes pixel = {uint8_t(x * 50), uint8_t(y * 50), uint8_t(x * y * 10),
                                 uint8_t(255 - x * 20)};
            row.insert(row.end(), pixel.begin(), pixel.end());
        }
        interlaced.rows.push_back(row);
        // The same rows laid end to end are the expected result, since interlacing changes the
        // storage order and not the picture.
        gradient.insert(gradient.end(), row.begin(), row.end());
    }
    // Some values worth tracing: a pixel with alpha 0 keeps its 10, 20, 30, so colour is not
    // multiplied by alpha. The 16-bit samples 0x12FF, 0x8001 and 0xFE00 keep 0x12, 0x80 and 0xFE.
    // The top bits 1, 0, 1 of the 1-bit row stretch to 255, 0, 255. Palette byte 0x01 holds index
    // 0 in its high half and 1 in its low half: see-through red, then opaque blue.
    const std::vector<PngCase> cases = {
        {"RGBA, 8 bits",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {{10, 20, 30, 0, 200, 150, 100, 128}}, {}, {}},
         {10, 20, 30, 0, 200, 150, 100, 128}},
        {"RGB, 8 bits: opaque",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 250, 251, 252}}, {}, {}},
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"RGB, 16 bits: the high byte of each channel",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0x12, 0xFF, 0x80, 0x01, 0xFE, 0x00}}, {}, {}},
         {0x12, 0x80, 0xFE, 255}},
        {"grey, 1 bit: black and white",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10100000}}, {}, {}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey with alpha, 8 bits",
         {1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{90, 40}, {7, 255}}, {}, {}},
         {90, 90, 90, 40, 7, 7, 7, 255}},
        {"palette, 4 bits, the first entry see-through",
         {2, 2, PNG_COLOR_TYPE_PALETTE, 4, false, {{0x01}, {0x10}}, {{255, 0, 0}, {0, 0, 255}}, {0}},
         {255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"RGBA, interlaced", interlaced, gradient},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        // An assertion, because the comparisons below mean nothing for a picture that was not
        // decoded.
        ASSERT_TRUE(PngJpegImageLoader::decode(encodePng(c.fixture), image, error)) << error;
        EXPECT_EQ(image.width, c.fixture.width);
        EXPECT_EQ(image.height, c.fixture.height);
        EXPECT_EQ(image.rgba, c.expected);
    }
}

// JPEG is lossy, so colours are compared with a tolerance of 2, but alpha must be exactly 255. The
// one-component file checks that a single grey value is spread over red, green and blue.
TEST(PictureDecoding, JpegsOfGreyAndColourAreOpaqueRgba) {
    const uint8_t orange[] = {240, 130, 20};
    const uint8_t grey[] = {77};
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint8_t> expected;
    } cases[] = {{"colour", encodeJpeg(9, 5, 3, orange), {240, 130, 20}},
                 {"grey", encodeJpeg(9, 5, 1, grey), {77, 77, 77}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(PngJpegImageLoader::decode(c.file, image, error)) << error;
        // Neither side is a multiple of JPEG's 8-pixel block, so this also checks that the padding
        // of the edge blocks is cut off.
        ASSERT_EQ(image.width, 9);
        ASSERT_EQ(image.height, 5);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            // A flat picture at the highest quality comes back within rounding of its colour.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(image.rgba[i + channel], c.expected[channel], 2);
            EXPECT_EQ(image.rgba[i + 3], 255);
        }
    }
}

TEST(PictureDecoding, DamagedOrUnknownFilesAreRefusedWithAReason) {
    const Bytes png =
        encodePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, std::vector<Bytes>(4, Bytes(12, 9)), {}, {}});
    const uint8_t white[] = {255, 255, 255};
    const Bytes jpeg = encodeJpeg(16, 16, 3, white);
    Bytes flippedPng = png;
    flippedPng[40] ^= 0xFF;  // inside the pixel data, whose checksum then fails
    // The PNG cut at 33 bytes keeps the 8-byte signature and the 25-byte header chunk and ends
    // before any pixels. The JPEG's first 20 bytes are its start marker and JFIF segment: enough
    // to recognise the format, with no tables or frame header to decode from.
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"empty", {}, "neither a PNG nor a JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "neither a PNG nor a JPEG"},
        {"PNG cut after its header", Bytes(png.begin(), png.begin() + 33), "damaged PNG"},
        {"PNG with a damaged pixel block", flippedPng, "damaged PNG"},
        {"JPEG cut in its first bytes", Bytes(jpeg.begin(), jpeg.begin() + 20), "damaged JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        image.width = 3;  // a refused file leaves nothing behind
        std::string error;
        EXPECT_FALSE(PngJpegImageLoader::decode(c.file, image, error));
        // The reason is searched for inside the message, so the decoder may add details around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(image.rgba.empty());
    }
    Image image;
    std::string error;
    // A file that cannot be read has no format to complain about, so the message must name the
    // path instead.
    EXPECT_FALSE(PngJpegImageLoader().loadImage("/nonexistent/picture.png", image, error));
    EXPECT_NE(error.find("/nonexistent/picture.png"), std::string::npos) << error;
}

// These are the game's own fonts, and the pixel widths expected below hold for those files alone.
std::string gameFont(const char* name) {
    return std::string(CRICKET_RESOURCE_ROOT) + "/iphonehd/fonts/" + name;
}

// Renders one text and hands back the result. It returns a value, so it cannot use a fatal
// assertion: a failure is recorded and the caller goes on with whatever is in out. A maxWidth of 0
// sets no limit on the line width.
RenderedText render(FreeTypeFontLoader& fonts, const std::string& text, const std::string& font, float size,
                    float maxWidth = 0.f, TextHAlignment align = TextHAlignment::LEFT) {
    TextRequest request;
    request.text = text;
    request.fontPath = font;
    request.fontSize = size;
    request.maxWidth = maxWidth;
    request.hAlign = align;
    RenderedText out;
    std::string error;
    EXPECT_TRUE(fonts.renderText(request, out, error)) << error;
    return out;
}

TEST(FontRendering, TextKeepsTheSizesTheLayoutsWereMadeWith) {
    // Measured with SDL_ttf 2.20 on the game's fonts, which the layouts were tuned to: the font's default
    // shaping kerns the narrow font's "AV" but not the bold one's.
    struct Case {
        const char* font;
        float size;
        const char* text;
        int width;
        int lineHeight;
    } cases[] = {
        {"cricketbold.ttf", 30, "SCORE 10 RUNS", 270, 35},
        {"cricketbold.ttf", 30, "AVATAR", 135, 35},
        {"cricketbold.ttf", 30, "Hg", 46, 35},
        {"Impact.ttf", 40, "TILL NEXT REFILL", 289, 46},
        {"Impact.ttf", 40, "AVATAR", 128, 46},
        {"Impact.ttf", 40, "WAVY", 94, 46},
    };
    // One loader serves all the cases, so a result must not depend on the font or size used before
    // it.
    FreeTypeFontLoader fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        const RenderedText out = render(fonts, c.text, gameFont(c.font), c.size);
        EXPECT_EQ(out.image.width, c.width);
        // The height is held as a float but is a whole number of pixels, which is why it can be
        // compared exactly and equals the height of a one-line picture.
        EXPECT_EQ(out.lineHeight, float(c.lineHeight));
        EXPECT_EQ(out.image.height, c.lineHeight);
        EXPECT_EQ(out.lineCount, 1);
    }
}

TEST(FontRendering, GlyphsAreWhiteCoverageAndLinesAlignInTheirBlock) {
    FreeTypeFontLoader fonts;
    const std::string font = gameFont("cricketbold.ttf");
    // Each line is also rendered alone, as the reference for where its ink should fall inside the
    // two-line block.
    const RenderedText wide = render(fonts, "WIDE LINE", font, 20);
    const RenderedText narrow = render(fonts, "I", font, 20);
    for (TextHAlignment align : {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT}) {
        const RenderedText block = render(fonts, "WIDE LINE\nI", font, 20, 0.f, align);
        // These sizes are fatal checks because the pixel loops below index by them. The block is
        // as wide as its longest line and exactly two line heights tall.
        ASSERT_EQ(block.lineCount, 2);
        ASSERT_EQ(block.image.width, wide.image.width);
        ASSERT_EQ(block.image.height, 2 * int(block.lineHeight));
        // The second line's inked columns sit where the alignment puts the narrow line.
        int first = block.image.width;
        // Skips the first line's rows and looks at the alpha byte, the fourth of each pixel, for
        // the leftmost ink. A blank second line would leave first at the block's width and fail
        // the comparison.
        for (int y = int(block.lineHeight); y < block.image.height; ++y)
            for (int x = 0; x < block.image.width; ++x)
                if (block.image
                        .rgba[(std::size_t(y) * std::size_t(block.image.width) + std::size_t(x)) * 4 + 3] > 0)
                    first = std::min(first, x);
        // The lone glyph may have empty columns on its left, so its own first inked column is
        // measured and added to the alignment's offset.
        int narrowFirst = narrow.image.width;
        for (int y = 0; y < narrow.image.height; ++y)
            for (int x = 0; x < narrow.image.width; ++x)
                if (narrow.image
                        .rgba[(std::size_t(y) * std::size_t(narrow.image.width) + std::size_t(x)) * 4 + 3] >
                    0)
                    narrowFirst = std::min(narrowFirst, x);
        // The room left beside the narrow line. Centring rounds down: 101 spare pixels would put
        // 50 on the left and 51 on the right.
        const int spare = wide.image.width - narrow.image.width;
        const int offset = align == TextHAlignment::LEFT     ? 0
                           : align == TextHAlignment::CENTER ? spare / 2
                                                             : spare;
        EXPECT_EQ(first, offset + narrowFirst);
    }
    // Inked pixels are white; their alpha carries the coverage, with both solid and edge values.
    bool solid = false, edge = false;
    for (std::size_t i = 0; i < wide.image.rgba.size(); i += 4) {
        const uint8_t alpha = wide.image.rgba[i + 3];
        // Colour is checked only where there is ink; blank pixels may hold anything in their other
        // channels.
        if (alpha == 0) continue;
        EXPECT_EQ(wide.image.rgba[i], 255);
        EXPECT_EQ(wide.image.rgba[i + 1], 255);
        EXPECT_EQ(wide.image.rgba[i + 2], 255);
        // Needing both kinds proves smooth edges: a plain on-or-off mask would never set edge.
        solid = solid || alpha == 255;
        edge = edge || alpha < 255;
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(edge);
}

TEST(FontRendering, EmptyTextHasTheLineHeightAndAMissingFontIsAnError) {
    FreeTypeFontLoader fonts;
    // Empty text succeeds with no picture and no lines, yet still reports 46, the height this font
    // has at size 40 in the table above.
    const RenderedText empty = render(fonts, "", gameFont("Impact.ttf"), 40);
    EXPECT_TRUE(empty.image.empty());
    EXPECT_EQ(empty.lineCount, 0);
    EXPECT_EQ(empty.lineHeight, 46.f);

    TextRequest request;
    request.text = "RUNS";
    request.fontPath = "/nonexistent/font.ttf";
    RenderedText out;
    std::string error;
    EXPECT_FALSE(fonts.renderText(request, out, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

TEST(FontRendering, MeasuringGivesTheSizesRenderingDoesWithoutThePixels) {
    // A label is measured when its text changes and rendered only when drawn: the two must agree.
    struct Case {
        const char* text;
        const char* font;
        float size;
        float maxWidth;
    } cases[] = {
        {"SCORE 10 RUNS", "cricketbold.ttf", 30, 0},
        {"HIT 3 CONSECUTIVE FOURS IN ONE INNINGS", "cricketbold.ttf", 24, 200},
        {"WIDE LINE\nI\n\nLAST", "Impact.ttf", 40, 0},
        {"   ", "Impact.ttf", 18, 0},
        {"", "Impact.ttf", 40, 0},
        {"A WORD LONGER THAN ITS BOX", "cricketbold.ttf", 30, 20},
    };
    FreeTypeFontLoader fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RenderedText rendered = render(fonts, c.text, gameFont(c.font), c.size, c.maxWidth);
        // The same values that render was given; the alignment keeps its default, and only sizes
        // are compared.
        TextRequest request;
        request.text = c.text;
        request.fontPath = gameFont(c.font);
        request.fontSize = c.size;
        request.maxWidth = c.maxWidth;
        TextSize measured;
        std::string error;
        ASSERT_TRUE(fonts.measureText(request, measured, error)) << error;
        EXPECT_EQ(measured.width, rendered.image.width);
        EXPECT_EQ(measured.height, rendered.image.height);
        // Exact equality, floats included: a label laid out from its measured size would shift
        // when drawn if the two differed at all.
        EXPECT_EQ(measured.lineHeight, rendered.lineHeight);
        EXPECT_EQ(measured.lineCount, rendered.lineCount);
    }
    // Measuring needs the font as well, so a missing one fails here with its path in the message,
    // as it does when rendering.
    TextRequest missing;
    missing.text = "RUNS";
    missing.fontPath = "/nonexistent/font.ttf";
    TextSize none;
    std::string error;
    EXPECT_FALSE(fonts.measureText(missing, none, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

}  // namespace
