// Drawing and text helpers shared by every scene: big digits, pressed looks, numbers as text, random.

#include <cmath>
#include <sstream>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "state/game_manager.h"

namespace {

// Draws numbers from a picture strip and makes the small sprites, texts and random values that
// scenes share. drawBigNumbersAt() adds its digits to the parent and does not remove those of an
// earlier call, so a caller that redraws a number clears the old tags first. The pressed-look
// helpers return a sprite with no parent, for the caller to attach.
constexpr const char* DIGIT_STRIP = "numbers.png";
constexpr float PRESSED_SCALE = 1.05f;
constexpr float PRESSED_SCALE_SMALL = 0.9f;
constexpr int MAX_DRAWN_DIGITS = 4;

}  // namespace

void GameManager::drawBigNumbersAt(engine::Node* parent, engine::Vec2 position, int value, int tag,
                                   int zOrder, float scale) {
    if (!parent) return;
    if (value < 0) {
        engine::log("digits", "negative value %d drawn as 0", value);
        value = 0;
    }
    engine::Texture2D* strip = engine::TextureCache::getInstance()->addImage(DIGIT_STRIP);
    if (!strip) return;  // the texture cache has logged the missing picture
    // The strip holds ten equal cells in the order 0 to 9: at 400 pixels wide a cell is 40, and
    // digit 7 starts at 280.
    const float cellWidth = static_cast<float>(strip->getPixelsWide()) / 10.0f;
    const float cellHeight = static_cast<float>(strip->getPixelsHigh());

    const float x = std::trunc(position.x);
    const float y = std::trunc(position.y);
    int digitCount = 1;
    // Zero still counts as one digit. 305 counts three, and 12345 stops at four, so 2345 is drawn.
    for (int higher = value / 10; higher > 0 && digitCount < MAX_DRAWN_DIGITS; higher /= 10) ++digitCount;
    // Digit i (0 = units) sits (count - 1) / 2 - i cells right of the centre.
    int rest = value;
    for (int i = 0; i < digitCount; ++i) {
        const int digit = rest % 10;
        rest /= 10;
        auto* sprite = engine::Sprite::createWithTexture(
            strip, engine::Rect(digit * cellWidth, 0.0f, cellWidth, cellHeight));
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // With three digits and cells of 40, the units sit at +40, the tens at 0 and the hundreds
        // at -40.
        const float offset = (static_cast<float>(digitCount - 1) / 2.0f - static_cast<float>(i)) * cellWidth;
        sprite->setPosition(engine::Vec2(x + offset, y));
        // A number can take up to four tags in a row, so keep tag to tag + 3 free among the
        // parent's children.
        parent->addChild(sprite, zOrder, tag + i);
        sprite->setScale(scale);
    }
}

engine::Sprite* GameManager::GetPressedSprite(const char* name) {
    auto* sprite = engine::Sprite::create(name);
    sprite->setScale(PRESSED_SCALE);
    return sprite;
}

engine::Sprite* GameManager::GetPressedSpriteFrame(const char* name) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setScale(PRESSED_SCALE);
    return sprite;
}

engine::Sprite* GameManager::GetPressedSpriteFrameSmall(const char* name) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setScale(PRESSED_SCALE_SMALL);
    return sprite;
}

std::string GameManager::intToString(int value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

int GameManager::getNewRandomNumber(int n) {
    // An empty range has no valid value, so a caller that uses the result as an index must first
    // check that its list has entries.
    if (n <= 0) {
        engine::log("random", "bound %d is not positive: 0 returned", n);
        return 0;
    }
    return engine::random().nextInt(n);
}
