#pragma once
// Rendering TrueType text into RGBA pixels with real metrics. The engine core knows only this interface;
// a backend implements it (engine/backend/decoding, with FreeType) and installs it at start-up.

#include <memory>
#include <string>

#include "engine/image_loader.h"

namespace engine {

// Horizontal alignment of text lines inside a box.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
// Vertical alignment of the text block inside a box.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// What to render: UTF-8 text ('\n' breaks lines), a font file (full path) and a size in pixels.
struct TextRequest {
    std::string text;
    std::string fontPath;
    float fontSize = 12.f;
    // Wrap width in pixels (words move to the next line); 0 means no wrapping.
    float maxWidth = 0.f;
    TextHAlignment hAlign = TextHAlignment::LEFT;
};

// The rendered text: white glyphs whose alpha is the coverage, so a colour can tint them.
struct RenderedText {
    Image image;  // the text block, width of the longest line, height lineCount * lineHeight
    float lineHeight = 0.f;
    int lineCount = 0;
};

// What renderText would make of a request, without its pixels.
struct TextSize {
    int width = 0;  // of the image renderText makes (0 x 0 when it makes none)
    int height = 0;
    float lineHeight = 0.f;
    int lineCount = 0;
};

class FontLoader {
  public:
    virtual ~FontLoader() = default;
    // Renders the request; false with a reason in error when the font cannot be opened. Empty text gives
    // true, a zero-width image and the line height of the font.
    virtual bool renderText(const TextRequest& request, RenderedText& out, std::string& error) = 0;
    // The sizes renderText gives for the request, and the same failures; a loader that cannot tell them
    // without drawing renders the text (the default).
    virtual bool measureText(const TextRequest& request, TextSize& out, std::string& error);

    // The loader in use (null until a backend installs one).
    static FontLoader* get();
    // Installs a loader (the engine owns it); null removes it.
    static void install(std::unique_ptr<FontLoader> loader);
};

}  // namespace engine
