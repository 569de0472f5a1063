#pragma once
// A node showing TrueType text, rendered with real font metrics.

#include <string>

#include "engine/font_loader.h"
#include "engine/node.h"

namespace engine {

class Texture2D;

// Content size is the rendered text's size in pixels, or the box when dimensions are given (a zero box
// height means "as tall as the text"). Text wraps inside a box of non-zero width. The text colour
// multiplies white glyphs; anchor (0.5, 0.5). A missing font logs one line and gives an empty label.
class Label : public Node {
  public:
    // fontFile is found through FileUtils; fontSize in pixels.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // The text colour (same as the node colour).
    void setTextColor(const Color4B& color);
    Color4B getTextColor() const { return Color4B(getColor(), getOpacity()); }
    // The box the text is laid out in; zero for none.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment align);
    void setVerticalAlignment(TextVAlignment align);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    float getFontSize() const { return fontSize_; }
    // Number of laid-out lines (0 when empty).
    int getLineCount() const { return lineCount_; }
    // True when the font could not be loaded.
    bool isEmpty() const { return fontPath_.empty(); }
    // Where the drawn text sits inside the content box, in the label's own space (y up); empty when
    // there is no text.
    const Rect& getTextRect() const { return textRect_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) override;

  protected:
    Label();

  private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    std::string fontPath_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Texture2D* texture_ = nullptr;
    Rect textRect_;  // where the text picture sits inside the content box (y up)
    int lineCount_ = 0;
};

}  // namespace engine
