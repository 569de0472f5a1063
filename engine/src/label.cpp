/*
 * Lays out one block of text and draws it as a single textured quad. A change of text, box or
 * alignment ends in relayout(), which measures the text through the installed FontLoader, sizes
 * the node and places the text's rectangle inside it. The pixels come later, from a callback
 * handed to the texture, and draw() merely maps the stored rectangle into the world. An empty
 * fontPath_ marks a label with no usable font, which relayout() gives zero size and no lines.
 */
#include "engine/label.h"

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Label::~Label() {
    if (texture_) texture_->release();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->init();
    label->autorelease();
    label->text_ = text;
    label->fontFile_ = fontFile;
    // A size of zero or less becomes 1, and creation goes on, so the caller gets a label either
    // way.
    label->fontSize_ = fontSize > 0.f ? fontSize : 1.f;
    // Zero in a dimension means "as large as the text" there, and negative values fall back to
    // that.
    label->dimensions_ = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    if (fontSize <= 0.f) log("engine", "label font size %.1f is not positive; 1 used", double(fontSize));
    const std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (path.empty()) {
        log("engine", "font %s not found; empty label", fontFile.c_str());
    } else if (!FontLoader::get()) {
        log("engine", "font %s: no font loader installed; empty label", fontFile.c_str());
    } else {
        label->fontPath_ = path;
    }
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    // The colour tints the quad at draw time, so no new layout or texture is needed.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
    hAlign_ = align;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment align) {
    vAlign_ = align;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
}

void Label::relayout() {
    if (fontPath_.empty()) {
        setContentSize(Size::ZERO);
        lineCount_ = 0;
        return;
    }
    TextRequest request;
    request.text = text_;
    request.fontPath = fontPath_;
    request.fontSize = fontSize_;
    // Only the width goes into the measurement. The height of the box just decides where the text
    // sits in it.
    request.maxWidth = dimensions_.width;
    request.hAlign = hAlign_;
    // Measured now, drawn when first shown: a text nothing draws (every text of a headless run) is
    // never rasterised.
    TextSize size;
    std::string error;
    if (!FontLoader::get() || !FontLoader::get()->measureText(request, size, error)) {
        log("engine", "font %s: %s; empty label", fontFile_.c_str(), error.c_str());
        // With the path cleared, later calls leave at the top, so a broken font is logged once and
        // not at every change of text.
        fontPath_.clear();
        setContentSize(Size::ZERO);
        lineCount_ = 0;
        return;
    }
    lineCount_ = size.lineCount;
    const bool shows = size.width > 0 && size.height > 0;
    const float textW = float(size.width);
    // Text with nothing to show still takes the height of a line, so its label does not collapse
    // vertically.
    const float textH = shows ? float(size.height) : size.lineHeight;
    // The request is captured by value because the callback may run long after this call, when the
    // label's own fields have changed. The font loader is looked up again for the same reason.
    const Texture2D::PixelSource render = [request](Image& out, std::string& why) {
        RenderedText rendered;
        FontLoader* fonts = FontLoader::get();
        if (!fonts) {
            why = "no font loader installed";
            return false;
        }
        if (!fonts->renderText(request, rendered, why)) return false;
        out = std::move(rendered.image);
        return true;
    };
    // A changing text refills its texture in place, so the backend updates one handle rather than making
    // a new one for every change.
    const bool refilled = texture_ && shows && texture_->updateMadeOnUse(size.width, size.height, render);
    // Without a refill the old reference is dropped first. If there is nothing to show, texture_
    // stays null and draw() returns early.
    if (!refilled) {
        if (texture_) texture_->release();
        texture_ = nullptr;
        if (shows) {
            texture_ = Texture2D::createMadeOnUse(size.width, size.height, render);
            if (texture_) texture_->retain();
        }
    }
    Size box(textW, textH);
    if (dimensions_.width > 0.f) box.width = dimensions_.width;
    if (dimensions_.height > 0.f) box.height = dimensions_.height;
    // In a box 200 wide, text 120 wide starts at 0, 40 or 80 for left, centre and right. Text
    // wider than the box gets a negative x when centred or right-aligned and hangs over.
    float x = 0.f;
    if (hAlign_ == TextHAlignment::CENTER) x = (box.width - textW) * 0.5f;
    if (hAlign_ == TextHAlignment::RIGHT) x = box.width - textW;
    // y grows upwards, so the top position is the default: a text 20 high in a box 50 high gets 30
    // at the top, 15 in the centre and 0 at the bottom.
    float y = box.height - textH;
    if (vAlign_ == TextVAlignment::CENTER) y = (box.height - textH) * 0.5f;
    if (vAlign_ == TextVAlignment::BOTTOM) y = 0.f;
    textRect_ = Rect(x, y, textW, textH);
    setContentSize(box);
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform, const Color4B& color) {
    if (!texture_ || color.a == 0) return;
    const float x0 = textRect_.getMinX(), x1 = textRect_.getMaxX();
    const float y0 = textRect_.getMinY(), y1 = textRect_.getMaxY();
    // The second texture coordinate runs against y: the lower corners take 1 and the upper ones 0,
    // which keeps the text upright.
    const QuadVertex corners[4] = {{worldTransform.apply(Vec2(x0, y0)), Vec2(0.f, 1.f)},
                                   {worldTransform.apply(Vec2(x1, y0)), Vec2(1.f, 1.f)},
                                   {worldTransform.apply(Vec2(x1, y1)), Vec2(1.f, 0.f)},
                                   {worldTransform.apply(Vec2(x0, y1)), Vec2(0.f, 0.f)}};
    renderer.drawQuad(texture_, corners, color);
}

}  // namespace engine
