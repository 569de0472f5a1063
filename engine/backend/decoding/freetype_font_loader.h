#pragma once
// TrueType text with FreeType, shaped by HarfBuzz: the engine's FontLoader without a window library, the
// same on the desktop, headless, on a phone and in the browser.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/font_loader.h"

namespace engine {

class FreeTypeFontLoader : public FontLoader {
  public:
    FreeTypeFontLoader();
    ~FreeTypeFontLoader() override;
    FreeTypeFontLoader(const FreeTypeFontLoader&) = delete;
    FreeTypeFontLoader& operator=(const FreeTypeFontLoader&) = delete;

    // A font size is whole pixels (the request's size rounded, at least 1): one pixel per point, as at
    // 72 dots per inch. Lines are the font's line spacing apart, the first line's baseline its ascent
    // below the top; glyphs are hinted and placed on whole pixels.
    bool renderText(const TextRequest& request, RenderedText& out, std::string& error) override;
    // Lays the text out and shapes it as renderText does (glyph metrics are cached per face) but fills
    // no pixels.
    bool measureText(const TextRequest& request, TextSize& out, std::string& error) override;

  private:
    struct Library;
    struct Face;
    struct ShapedLine;

    // The face of a font file at a pixel size, opened once and kept; null with error when it cannot be.
    Face* open(const std::string& path, int pixels, std::string& error);
    ShapedLine shape(Face& face, const std::string& text) const;
    std::vector<std::string> layout(Face& face, const std::string& text, float maxWidth) const;
    // The request's face and its shaped lines; null with error when the font cannot be opened.
    Face* shapeLines(const TextRequest& request, std::vector<ShapedLine>& lines, std::string& error);
    void wrap(Face& face, const std::string& paragraph, float maxWidth,
              std::vector<std::string>& lines) const;
    void drawLine(Face& face, const ShapedLine& line, int x, int baseline, Image& into) const;

    std::unique_ptr<Library> library_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace engine
