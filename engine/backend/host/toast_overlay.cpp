#include "toast_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/node.h"
#include "toast.h"

namespace engine {

namespace {
// A system font, so messages show whatever the game's data holds.
const char* const TOAST_FONTS[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
constexpr float FONT_SIZE = 26.f;
constexpr float PADDING_X = 28.f;
constexpr float PADDING_Y = 14.f;
constexpr float BOTTOM_MARGIN = 70.f;
}  // namespace

ToastOverlay::ToastOverlay(const Size& designSize) : designSize_(designSize) {}

ToastOverlay::~ToastOverlay() = default;

Node* ToastOverlay::update() {
    Toast& toast = Toast::getInstance();
    const std::string text = toast.currentText();
    if (text.empty()) {
        text_.clear();
        root_.reset();
        return nullptr;
    }
    if (text != text_ || root_.get() == nullptr) {
        text_ = text;
        root_.reset(Node::create());
        root_.get()->setCascadeOpacityEnabled(true);
        std::string font;
        for (const char* candidate : TOAST_FONTS) {
            if (FileUtils::getInstance().isFileExist(candidate)) {
                font = candidate;
                break;
            }
        }
        const float maxWidth = designSize_.width * 0.8f;
        label_ = Label::createWithTTF(text, font, FONT_SIZE, Size::ZERO, TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
        if (label_->getContentSize().width > maxWidth) label_->setDimensions(maxWidth, 0.f);
        const Size textSize = label_->getContentSize();
        const float width = std::min(designSize_.width, textSize.width + 2.f * PADDING_X);
        const float height = textSize.height + 2.f * PADDING_Y;
        panel_ = LayerColor::create(Color4B(30, 30, 30, 215), width, height);
        panel_->setPosition(Vec2((designSize_.width - width) * 0.5f, BOTTOM_MARGIN));
        label_->setPosition(Vec2(width * 0.5f, height * 0.5f));
        label_->setTextColor(Color4B::WHITE);
        panel_->setCascadeOpacityEnabled(true);
        panel_->addChild(label_);
        root_.get()->addChild(panel_);
    }
    root_.get()->setOpacity(
        static_cast<uint8_t>(std::lround(std::clamp(toast.currentOpacity(), 0.f, 1.f) * 255.f)));
    return root_.get();
}

}  // namespace engine
