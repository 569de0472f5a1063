#include "toast_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/node.h"
#include "engine/toast.h"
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
// The panel's usual height above the bottom edge.
constexpr float BOTTOM_MARGIN = 70.f;
// Space kept between the panel and a control it moves away from, and from the screen's edges.
constexpr float CLEAR_GAP = 10.f;
constexpr float SCREEN_MARGIN = 8.f;

// The area of `panel` that lies on the controls, each grown by half the gap, so a panel placed a gap
// away counts as clear however the sums round.
float coveredArea(const Rect& panel, const std::vector<Rect>& keepClear) {
    float area = 0.f;
    for (const Rect& control : keepClear) {
        const float grow = CLEAR_GAP * 0.5f;
        const float w = std::min(panel.getMaxX(), control.getMaxX() + grow) -
                        std::max(panel.getMinX(), control.getMinX() - grow);
        const float h = std::min(panel.getMaxY(), control.getMaxY() + grow) -
                        std::max(panel.getMinY(), control.getMinY() - grow);
        if (w > 0.f && h > 0.f) area += w * h;
    }
    return area;
}

}  // namespace

Rect ToastOverlay::placePanel(const Size& screen, const Size& panel, const std::vector<Rect>& keepClear) {
    const float x = (screen.width - panel.width) * 0.5f;
    const Rect usual(x, BOTTOM_MARGIN, panel.width, panel.height);
    if (coveredArea(usual, keepClear) <= 0.f) return usual;
    // The heights worth trying: the screen's two edges and a gap from each control in the panel's column.
    const float lowest = SCREEN_MARGIN;
    const float highest = std::max(lowest, screen.height - SCREEN_MARGIN - panel.height);
    std::vector<float> heights = {lowest, highest};
    for (const Rect& control : keepClear) {
        if (control.getMaxX() <= x || control.getMinX() >= x + panel.width) continue;
        heights.push_back(control.getMaxY() + CLEAR_GAP);
        heights.push_back(control.getMinY() - CLEAR_GAP - panel.height);
    }
    // Clear below the usual place (the nearest), else clear as high as it goes: the middle of a screen
    // holds its titles and boards. Where nothing is clear, the height covering least.
    float clearBelow = -1.f, clearAbove = -1.f, leastY = BOTTOM_MARGIN;
    float least = coveredArea(usual, keepClear);
    for (const float y : heights) {
        if (y < lowest || y > highest) continue;
        const float covered = coveredArea(Rect(x, y, panel.width, panel.height), keepClear);
        if (covered <= 0.f) {
            if (y <= BOTTOM_MARGIN) {
                clearBelow = std::max(clearBelow, y);
            } else {
                clearAbove = std::max(clearAbove, y);
            }
        } else if (covered < least ||
                   (covered == least && std::fabs(y - BOTTOM_MARGIN) < std::fabs(leastY - BOTTOM_MARGIN))) {
            least = covered;
            leastY = y;
        }
    }
    const float y = clearBelow >= 0.f ? clearBelow : clearAbove >= 0.f ? clearAbove : leastY;
    return Rect(x, y, panel.width, panel.height);
}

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
        panelRect_ = placePanel(designSize_, Size(width, height), toastKeepClear());
        panel_->setPosition(panelRect_.origin);
        label_->setPosition(Vec2(width * 0.5f, height * 0.5f));
        label_->setTextColor(Color4B::WHITE);
        panel_->setCascadeOpacityEnabled(true);
        panel_->addChild(label_);
        root_.get()->addChild(panel_);
    } else {
        // A message stays where it is while it is clear; a control that comes under it moves it.
        const std::vector<Rect> keepClear = toastKeepClear();
        if (coveredArea(panelRect_, keepClear) > 0.f) {
            panelRect_ = placePanel(designSize_, panelRect_.size, keepClear);
            panel_->setPosition(panelRect_.origin);
        }
    }
    root_.get()->setOpacity(
        static_cast<uint8_t>(std::lround(std::clamp(toast.currentOpacity(), 0.f, 1.f) * 255.f)));
    return root_.get();
}

}  // namespace engine
