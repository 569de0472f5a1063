/*
 * Turns text into white RGBA pictures, or only measures it. Both public calls go through
 * shapeLines, which opens the face, splits the text into lines and has HarfBuzz place the glyphs;
 * renderText then draws each line into the image. Faces are kept per path and pixel size, and each
 * keeps its rendered glyphs and one HarfBuzz buffer that every shaping call reuses. Even measuring
 * changes these caches, so calls on one loader must not overlap.
 */
#include "freetype_font_loader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

// FreeType's 26.6 fixed point: 64 units a pixel.
constexpr FT_Pos PIXEL = 64;

// The mask clears the low six bits, which rounds down for negative values too: -70 becomes -128
// and gives -2, where plain division would give -1.
int floorPixels(FT_Pos value) {
    return int((value & -PIXEL) / PIXEL);
}

// Adding 63 first makes the mask round up: 64 gives 1, 65 gives 2, and -70 gives -1.
int ceilPixels(FT_Pos value) {
    return int(((value + PIXEL - 1) & -PIXEL) / PIXEL);
}

// Hinted outlines, rendered to 8-bit coverage.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// FT_Error_String returns null when FreeType was built without its error texts, hence the
// fallback.
const char* describe(FT_Error error) {
    const char* text = FT_Error_String(error);
    return text != nullptr ? text : "FreeType error";
}

}  // namespace

// Owns the FreeType instance. A failed start is kept in error, and open() reports it on the first
// request, since the constructor has no way to return it.
struct FreeTypeFontLoader::Library {
    FT_Library handle = nullptr;
    FT_Error error = 0;
    Library() { error = FT_Init_FreeType(&handle); }
    ~Library() {
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
};

// One font file at one pixel size, with what is needed to shape and draw it. The size is fixed
// once open() has set it; the cached glyphs and the HarfBuzz font depend on it.
struct FreeTypeFontLoader::Face {
    struct Glyph {
        int left = 0;  // from the pen to the bitmap's left column, pixels
        int top = 0;   // from the baseline up to the bitmap's top row, pixels
        int width = 0;
        int rows = 0;
        // One byte a pixel, top row first, without padding: width * rows bytes.
        std::vector<uint8_t> coverage;
    };

    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    int ascent = 0;    // pixels from the top of a line to its baseline
    int height = 0;    // pixels from the top of a line to its bottom
    int lineSkip = 0;  // pixels from one line's top to the next
    // Keyed by glyph index, not by character. An unordered_map keeps references to its elements
    // valid while it grows, which lets glyph() hand them out.
    std::unordered_map<unsigned, Glyph> glyphs;

    ~Face() {
        // The HarfBuzz font holds its own reference to the FreeType face, so the face is freed
        // when the last of the two references goes.
        if (buffer != nullptr) hb_buffer_destroy(buffer);
        if (font != nullptr) hb_font_destroy(font);
        if (face != nullptr) FT_Done_Face(face);
    }

    // The rendered glyph, cached; an empty one when FreeType cannot render it.
    const Glyph& glyph(unsigned index) {
        auto found = glyphs.find(index);
        if (found != glyphs.end()) return found->second;
        // The entry is made before loading, so a glyph that fails stays cached as empty and is not
        // tried again.
        Glyph& made = glyphs[index];
        if (FT_Load_Glyph(face, index, LOAD_FLAGS) != 0) return made;
        FT_GlyphSlot slot = face->glyph;
        // A glyph the font stores as a bitmap arrives ready; only outlines need rendering. The
        // slot belongs to the face and the next load overwrites it, so the pixels are copied out
        // below.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return made;
        const FT_Bitmap& bitmap = slot->bitmap;
        made.left = slot->bitmap_left;
        made.top = slot->bitmap_top;
        made.width = int(bitmap.width);
        made.rows = int(bitmap.rows);
        made.coverage.resize(std::size_t(made.width) * std::size_t(made.rows));
        for (int row = 0; row < made.rows; ++row) {
            // The pitch is the step from one row to the next below it. It can be wider than the
            // row and can be negative, so the offset is computed signed.
            const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            uint8_t* target = made.coverage.data() + std::size_t(row) * std::size_t(made.width);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono bitmaps pack eight pixels a byte, leftmost in the highest bit: column 10 is
                // byte 1, mask 0x20. Each bit widens to 0 or 255.
                for (int col = 0; col < made.width; ++col)
                    target[col] = (source[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
            } else {
                std::memcpy(target, source, std::size_t(made.width));
            }
        }
        return made;
    }
};

// A line shaped into glyphs on whole pixels: x of each glyph's origin from the line's left edge.
struct FreeTypeFontLoader::ShapedLine {
    struct Placed {
        unsigned index;
        int x;
        int y;  // up from the baseline
    };
    std::vector<Placed> glyphs;
    int width = 0;
    int height = 0;    // the line's box: the font's ascent and descent, or more where a glyph reaches out
    int baseline = 0;  // rows from the box's top down to the baseline
};

FreeTypeFontLoader::FreeTypeFontLoader() : library_(std::make_unique<Library>()) {}

FreeTypeFontLoader::~FreeTypeFontLoader() {
    // Faces must go while the library still lives, because FT_Done_FreeType frees the faces it
    // still has and ~Face would then release them a second time.
    faces_.clear();
}

FreeTypeFontLoader::Face* FreeTypeFontLoader::open(const std::string& path, int pixels, std::string& error) {
    if (library_->handle == nullptr) {
        error = std::string("FreeType did not start: ") + describe(library_->error);
        return nullptr;
    }
    // The same file at another size is another entry. Failures are not stored, so a font that
    // could not be opened is tried again on the next request.
    const auto key = std::make_pair(path, pixels);
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.get();
    auto face = std::make_unique<Face>();
    FT_Error failed = FT_New_Face(library_->handle, path.c_str(), 0, &face->face);
    // Zero for the width means the same as the height, and zero resolution means 72 dots per inch,
    // where a point is a pixel. 24 pixels are passed as 1536.
    if (failed == 0) failed = FT_Set_Char_Size(face->face, 0, FT_F26Dot6(pixels) * PIXEL, 0, 0);
    if (failed != 0) {
        error = path + ": " + describe(failed);
        return nullptr;
    }
    // y_scale turns font units into 26.6 pixels. With 2048 units per em at 24 pixels, an ascender
    // of 1900 becomes 1425, or 22.3 pixels, and rounds up to 23. The descender is negative, so
    // subtracting it adds to the height.
    const FT_Fixed scale = face->face->size->metrics.y_scale;
    face->ascent = ceilPixels(FT_MulFix(face->face->ascender, scale));
    face->height = ceilPixels(FT_MulFix(face->face->ascender - face->face->descender, scale));
    face->lineSkip = ceilPixels(FT_MulFix(face->face->height, scale));
    // Made after the size is set, because HarfBuzz takes its scale from the face at this moment.
    // It gets the same load flags as glyph(), so the advances fit the hinted pictures.
    face->font = hb_ft_font_create_referenced(face->face);
    hb_ft_font_set_load_flags(face->font, LOAD_FLAGS);
    face->buffer = hb_buffer_create();
    return faces_.emplace(key, std::move(face)).first->second.get();
}

FreeTypeFontLoader::ShapedLine FreeTypeFontLoader::shape(Face& face, const std::string& text) const {
    ShapedLine line;
    // An empty line has no glyphs and no size, yet the caller still counts it, so it keeps its
    // place in the block.
    if (text.empty()) return line;
    // The buffer still holds the previous text. Clearing also resets direction and script, so both
    // are set again after the text is added.
    hb_buffer_clear_contents(face.buffer);
    hb_buffer_add_utf8(face.buffer, text.data(), int(text.size()), 0, int(text.size()));
    hb_buffer_set_direction(face.buffer, HB_DIRECTION_LTR);
    // No script is guessed: the font's default tables shape the text (kerning where they have it).
    hb_buffer_set_script(face.buffer, HB_SCRIPT_UNKNOWN);
    hb_shape(face.font, face.buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(face.buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(face.buffer, &count);
    // The pen keeps its fractions and only the glyph positions are rounded, so errors do not add
    // up: with advances of 10.5 pixels the glyphs stand at 0, 10 and 21.
    FT_Pos pen = 0;
    int minX = 0;
    int maxX = 0;
    // The box starts as the font's own. With ascent 23 and height 29 it runs from -23 to 6; a
    // glyph reaching 25 above the baseline moves the top to -25, giving height 31 and baseline 25.
    int minY = -face.ascent;  // rows relative to the baseline, down positive
    int maxY = face.height - face.ascent;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index of the font, no longer a character.
        const Face::Glyph& glyph = face.glyph(infos[i].codepoint);
        const int x = floorPixels(pen + positions[i].x_offset);
        const int y = floorPixels(positions[i].y_offset);
        line.glyphs.push_back({infos[i].codepoint, x, y});
        // Glyphs without pixels, such as a space, do not stretch the box; they count through their
        // advance alone.
        if (glyph.width > 0) {
            minX = std::min(minX, x + glyph.left);
            maxX = std::max(maxX, x + glyph.left + glyph.width);
            minY = std::min(minY, -y - glyph.top);
            maxY = std::max(maxY, -y - glyph.top + glyph.rows);
        }
        pen += positions[i].x_advance;
        // The advance counts as well as the pixels, so a trailing space still widens the line.
        maxX = std::max(maxX, floorPixels(pen));
    }
    // If a glyph reaches left of the start, minX is negative. With -2, each glyph moves 2 to the
    // right and the leftmost pixel lands in column 0.
    for (ShapedLine::Placed& placed : line.glyphs) placed.x -= minX;
    line.width = maxX - minX;
    line.height = maxY - minY;
    line.baseline = -minY;
    return line;
}

FreeTypeFontLoader::Face* FreeTypeFontLoader::shapeLines(const TextRequest& request,
                                                         std::vector<ShapedLine>& lines, std::string& error) {
    // Sizes round to whole pixels with a floor of 1: 23.5 opens 24, and 0.3 opens 1.
    Face* face = open(request.fontPath, std::max(1, int(std::lround(request.fontSize))), error);
    // Empty text still returns the face, so callers succeed and can report the line height with no
    // lines.
    if (face == nullptr || request.text.empty()) return face;
    for (const std::string& text : layout(*face, request.text, request.maxWidth))
        lines.push_back(shape(*face, text));
    return face;
}

namespace {

// The text block's size: the longest line's width, a line spacing a line; 0 x 0 when nothing shows.
template <typename Lines>
void blockSize(const Lines& lines, int lineSkip, int& width, int& height) {
    // Lines advance by lineSkip whatever the height of their boxes: three lines at 30 make 90.
    // Text of one newline has two lines without width, so the size is 0 x 0.
    width = 0;
    for (const auto& line : lines) width = std::max(width, line.width);
    height = lineSkip * int(lines.size());
    if (width <= 0 || height <= 0) width = height = 0;
}

}  // namespace

bool FreeTypeFontLoader::measureText(const TextRequest& request, TextSize& out, std::string& error) {
    std::vector<ShapedLine> lines;
    Face* face = shapeLines(request, lines, error);
    if (face == nullptr) return false;
    // Replaced only once the font is open; on failure the caller's value stays as it was. Line
    // height and count are set even when the size is 0 x 0.
    out = TextSize();
    out.lineHeight = float(face->lineSkip);
    out.lineCount = int(lines.size());
    blockSize(lines, face->lineSkip, out.width, out.height);
    return true;
}

bool FreeTypeFontLoader::renderText(const TextRequest& request, RenderedText& out, std::string& error) {
    std::vector<ShapedLine> lines;
    Face* face = shapeLines(request, lines, error);
    if (face == nullptr) return false;
    out = RenderedText();
    out.lineHeight = float(face->lineSkip);
    out.lineCount = int(lines.size());
    int width = 0, height = 0;
    blockSize(lines, face->lineSkip, width, height);
    // Nothing visible is a success with an empty image, not an error.
    if (width <= 0 || height <= 0) return true;
    out.image.width = width;
    out.image.height = height;
    out.image.rgba.assign(std::size_t(width) * std::size_t(height) * 4u, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = 0;
        // A line of 60 in a block of 101 starts at 20, as the odd pixel goes to the right. Other
        // alignments than these two start at 0.
        if (request.hAlign == TextHAlignment::CENTER) x = (width - lines[i].width) / 2;
        if (request.hAlign == TextHAlignment::RIGHT) x = width - lines[i].width;
        drawLine(*face, lines[i], x, int(i) * face->lineSkip, out.image);
    }
    return true;
}

// Here y is the top row of the line's box; the baseline lies line.baseline rows below it.
void FreeTypeFontLoader::drawLine(Face& face, const ShapedLine& line, int x, int y, Image& into) const {
    if (line.glyphs.empty()) return;
    // The line's coverage in its own box first, then the box over the block: its white ground (clear)
    // and glyphs land where they are at least as strong as what earlier lines left there.
    std::vector<uint8_t> coverage(std::size_t(line.width) * std::size_t(line.height), 0);
    for (const ShapedLine::Placed& placed : line.glyphs) {
        const Face::Glyph& glyph = face.glyph(placed.index);
        const int left = placed.x + glyph.left;
        // Rows count down while glyph measures count up from the baseline: baseline 23 and glyph
        // top 17 start the glyph in row 6.
        const int top = line.baseline - placed.y - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const int dy = top + row;
            if (dy < 0 || dy >= line.height) continue;
            for (int col = 0; col < glyph.width; ++col) {
                const int dx = left + col;
                if (dx < 0 || dx >= line.width) continue;
                uint8_t& target = coverage[std::size_t(dy) * std::size_t(line.width) + std::size_t(dx)];
                // Where glyphs touch one pixel their coverages are or-ed, as SDL_ttf's blended text
                // does: the game's texts keep the pixels they always had.
                target |= glyph.coverage[std::size_t(row) * std::size_t(glyph.width) + std::size_t(col)];
            }
        }
    }
    for (int row = 0; row < line.height; ++row) {
        const int dy = y + row;
        // A box can be taller than the line spacing. Rows past the block's bottom are cut, and
        // between lines the boxes may overlap.
        if (dy < 0 || dy >= into.height) continue;
        for (int col = 0; col < line.width; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= into.width) continue;
            const uint8_t alpha = coverage[std::size_t(row) * std::size_t(line.width) + std::size_t(col)];
            uint8_t* pixel =
                into.rgba.data() + (std::size_t(dy) * std::size_t(into.width) + std::size_t(dx)) * 4u;
            // The stronger coverage wins instead of blending: over alpha 100, a new 60 is skipped
            // and a new 120 replaces it. Equal values are written, so clear pixels become white
            // with alpha 0.
            if (alpha < pixel[3]) continue;
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = alpha;
        }
    }
}

std::vector<std::string> FreeTypeFontLoader::layout(Face& face, const std::string& text,
                                                    float maxWidth) const {
    // Each newline ends a line, so "a\n" gives "a" and an empty line. Without a positive maxWidth
    // a paragraph keeps its spaces; wrapping reduces them to single ones.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth <= 0.f) {
            lines.push_back(paragraph);
        } else {
            wrap(face, paragraph, maxWidth, lines);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void FreeTypeFontLoader::wrap(Face& face, const std::string& paragraph, float maxWidth,
                              std::vector<std::string>& lines) const {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Only the space character separates words. Runs of spaces, and those at either end, leave no
    // empty words.
    while (i < paragraph.size()) {
        while (i < paragraph.size() && paragraph[i] == ' ') ++i;
        std::size_t j = i;
        while (j < paragraph.size() && paragraph[j] != ' ') ++j;
        if (j > i) words.push_back(paragraph.substr(i, j - i));
        i = j;
    }
    // A blank paragraph still yields one empty line, so the gap it makes in the text is kept.
    if (words.empty()) {
        lines.emplace_back();
        return;
    }
    std::string line;
    for (const std::string& word : words) {
        std::string candidate = line;
        if (!candidate.empty()) candidate += ' ';
        candidate += word;
        // The whole candidate is shaped, since kerning and rounding mean widths do not simply add
        // up. With a limit of 100, "aa bb" at 90 stays, and adding "cc" for 130 starts a new line.
        // A word too wide by itself is not broken: it gets its own line.
        if (!line.empty() && float(shape(face, candidate).width) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
    }
    // The loop stores a line only when the next word overflows it, so the last one is still
    // pending here.
    lines.push_back(line);
}

}  // namespace engine
