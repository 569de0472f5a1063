// TrueType text through SDL_ttf: works without a window or video subsystem.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "sdl/decoding/sdl_decoding.h"

namespace engine {

namespace {

// Draws text into an RGBA picture in white, one line below another, with fonts kept open for
// reuse. renderText opens or finds the font, splits the text into lines, measures them to size the
// picture, then renders each line and copies it in with blit.
class SdlFontLoader : public FontLoader {
  public:
    ~SdlFontLoader() override {
        // The map owns the fonts, and they have to be closed before TTF_Quit shuts the library
        // down.
        for (auto& entry : fonts_) TTF_CloseFont(entry.second);
        if (initialised_) TTF_Quit();
    }

    bool renderText(const TextRequest& request, RenderedText& out, std::string& error) override {
        TTF_Font* font = open(request.fontPath, request.fontSize, error);
        if (!font) return false;
        out = RenderedText();
        out.lineHeight = float(TTF_FontLineSkip(font));
        const std::vector<std::string> lines = layout(font, request.text, request.maxWidth);
        out.lineCount = int(lines.size());
        // layout() returns one empty line for an empty text, so the count is put back to 0; the
        // line height is still reported.
        if (request.text.empty()) {
            out.lineCount = 0;
            return true;
        }
        std::vector<int> widths;
        int width = 0;
        for (const std::string& line : lines) {
            widths.push_back(measure(font, line));
            width = std::max(width, widths.back());
        }
        const int lineSkip = TTF_FontLineSkip(font);
        const int height = lineSkip * int(lines.size());
        // Text without visible width, such as lone line breaks, succeeds with an empty picture but
        // keeps its line count.
        if (width <= 0 || height <= 0) return true;
        out.image.width = width;
        out.image.height = height;
        // The picture starts fully transparent, which is also what blit's comparison of alpha
        // values relies on.
        out.image.rgba.assign(std::size_t(width) * std::size_t(height) * 4u, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A blank line has nothing to render but still takes its height, because each line's y
            // comes from its index.
            if (lines[i].empty()) continue;
            SDL_Surface* glyphs =
                TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
            // A line that can't be rendered or converted is left transparent; the others are still
            // drawn and the call succeeds.
            if (!glyphs) continue;
            // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as blit and the
            // picture expect.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(glyphs);
            if (!rgba) continue;
            int x = 0;
            // In a picture 200 wide, a line of 120 starts at x = 40 when centred and at x = 80
            // when right-aligned; left-aligned lines stay at 0.
            if (request.hAlign == TextHAlignment::CENTER) x = (width - widths[i]) / 2;
            if (request.hAlign == TextHAlignment::RIGHT) x = width - widths[i];
            blit(*rgba, out.image, x, int(i) * lineSkip);
            SDL_FreeSurface(rgba);
        }
        return true;
    }

  private:
    TTF_Font* open(const std::string& path, float size, std::string& error) {
        // SDL_ttf starts with the first text. If that fails, initialised_ stays false, so the next
        // request tries again and the destructor doesn't call TTF_Quit.
        if (!initialised_) {
            if (TTF_Init() != 0) {
                error = TTF_GetError();
                return nullptr;
            }
            initialised_ = true;
        }
        // Sizes are rounded to whole points, at least 1, and the rounded value is the key: 25.6
        // and 26.2 share one font opened at 26. Failed opens aren't stored.
        const int points = std::max(1, int(std::lround(size)));
        const auto key = std::make_pair(path, points);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), points);
        if (!font) {
            error = TTF_GetError();
            return nullptr;
        }
        fonts_.emplace(key, font);
        return font;
    }

    static int measure(TTF_Font* font, const std::string& text) {
        if (text.empty()) return 0;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Lines after '\n' breaks and, with a width, greedy word wrapping (a word wider than the box keeps a
    // line of its own).
    static std::vector<std::string> layout(TTF_Font* font, const std::string& text, float maxWidth) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            const std::string paragraph =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (maxWidth <= 0.f) {
                lines.push_back(paragraph);
            } else {
                wrap(font, paragraph, maxWidth, lines);
            }
            // The check comes after the push, so text ending in a line break gives a last empty
            // line: "a\n" becomes "a" and "".
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    static void wrap(TTF_Font* font, const std::string& paragraph, float maxWidth,
                     std::vector<std::string>& lines) {
        std::vector<std::string> words;
        std::size_t i = 0;
        // Splitting at spaces drops runs of them, so wrapped text has single spaces between words
        // and none at a line's ends; text without a width limit keeps its spaces.
        while (i < paragraph.size()) {
            while (i < paragraph.size() && paragraph[i] == ' ') ++i;
            std::size_t j = i;
            while (j < paragraph.size() && paragraph[j] != ' ') ++j;
            if (j > i) words.push_back(paragraph.substr(i, j - i));
            i = j;
        }
        // An empty or all-space paragraph still gives one line, so blank lines in the text survive
        // wrapping.
        if (words.empty()) {
            lines.emplace_back();
            return;
        }
        std::string line;
        for (const std::string& word : words) {
            std::string candidate = line;
            if (!candidate.empty()) candidate += ' ';
            candidate += word;
            // With a limit of 100, if "one two" measures 70 and "one two three" 130, "one two" is
            // finished and "three" starts the next line. The test for an empty line lets a too
            // wide first word through, where it would otherwise push an empty line.
            if (!line.empty() && float(measure(font, candidate)) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
        }
        lines.push_back(line);
    }

    static void blit(const SDL_Surface& src, Image& dst, int x, int y) {
        const auto* pixels = static_cast<const uint8_t*>(src.pixels);
        for (int row = 0; row < src.h; ++row) {
            const int dy = y + row;
            // A rendered line can be taller than the line skip, so rows and columns outside the
            // picture are cut off.
            if (dy < 0 || dy >= dst.height) continue;
            for (int col = 0; col < src.w; ++col) {
                const int dx = x + col;
                if (dx < 0 || dx >= dst.width) continue;
                // Source rows are pitch bytes apart, which may be more than width times 4; the
                // picture's own rows have no padding.
                const uint8_t* s = pixels + std::size_t(row) * std::size_t(src.pitch) + std::size_t(col) * 4u;
                uint8_t* d =
                    dst.rgba.data() + (std::size_t(dy) * std::size_t(dst.width) + std::size_t(dx)) * 4u;
                // Glyph boxes of neighbouring lines may overlap: keep the stronger coverage.
                if (s[3] >= d[3]) std::memcpy(d, s, 4);
            }
        }
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<FontLoader> createSdlFontLoader() {
    return std::make_unique<SdlFontLoader>();
}

}  // namespace engine
