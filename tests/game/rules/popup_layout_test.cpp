// The match's popups draw their pictures where the game places them: the save-me coin button clear of
// its price patch, the in-game help's panels on screen with their texts in the middle of the patch, and
// the summary's lines below the board's text window.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../sprite_texels.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "rules_fixture.h"

namespace {

// Places real match popups on screen and measures their drawn pixels instead of their node sizes,
// so transparent margins do not count. Each test drives the match through the fixture until its
// popup is up, finds the nodes by label text, z-order or type, and then samples their texels. The
// helpers share one path: a texel coordinate in the sprite, an alpha test at 128, then a
// conversion to world space so that nodes with different parents can be compared. Game data has to
// be set before the match starts, and frames have to be stepped before positions are read.
class PopupLayout : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // These values are stored before any test starts its match. With them the save-me popup
        // carries a patch reading "100", which the button test searches for, and paying takes 250
        // coins down to 150.
        gm_->setGameDataInt("GDS_TR_LIVES2V19", 100);
        gm_->setGameDataInt("SaveMeCount", 1);
        gm_->setGameDataInt("CoinsForSaveMe", 100);
        gm_->setGameDataBOOL("IncentOn", true);
    }
};

// The alpha of the sprite's picture at (x, y) in its own coordinates (origin bottom left).
int alphaAt(engine::Sprite* sprite, int x, int y) {
    return texelAt(sprite, x, y).a;
}

// Opaque points of `a` that fall on opaque points of `b`.
int overlap(engine::Sprite* a, engine::Sprite* b) {
    int both = 0;
    const engine::Size size = a->getContentSize();
    // Steps of two on both axes test about a quarter of the points, so the result counts samples
    // and not area. It serves for a comparison with zero; an overlap one pixel wide can fall
    // between the samples.
    for (int y = 0; y < static_cast<int>(size.height); y += 2) {
        for (int x = 0; x < static_cast<int>(size.width); x += 2) {
            if (alphaAt(a, x, y) < 128) continue;
            const engine::Vec2 world =
                a->convertToWorldSpace(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            // Going through world space makes the test independent of each sprite's parent,
            // position and scale. The resulting point can lie outside b, so texelAt is also asked
            // about coordinates beyond that picture.
            const engine::Vec2 local = b->convertToNodeSpace(world);
            if (alphaAt(b, static_cast<int>(local.x), static_cast<int>(local.y)) >= 128) ++both;
        }
    }
    return both;
}

// The world-space box of the picture's opaque points: left, bottom, right, top.
struct Box {
    // The box starts inside out so that the first opaque point sets all four edges. A picture with
    // no opaque point keeps left at 1e9 and right at -1e9, which passes the on-screen checks but
    // fails the later check that the text lies right of the left edge.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
};
Box opaqueBox(engine::Sprite* sprite) {
    Box box;
    const engine::Size size = sprite->getContentSize();
    // Every texel is visited here, unlike in overlap, because skipping points could miss the
    // outermost opaque row or column. Edges are the lower left corners of texels: an unscaled,
    // fully opaque picture 10 wide spans 0 to 9.
    for (int y = 0; y < static_cast<int>(size.height); ++y) {
        for (int x = 0; x < static_cast<int>(size.width); ++x) {
            if (alphaAt(sprite, x, y) < 128) continue;
            const engine::Vec2 p =
                sprite->convertToWorldSpace(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.bottom = std::min(box.bottom, p.y);
            box.top = std::max(box.top, p.y);
        }
    }
    return box;
}

TEST_F(PopupLayout, SaveMeButtonsStayOffThePricePatch) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    bowlNext(4);
    ASSERT_TRUE(stepUntilRelease());
    // Waits at most 240 frames, four seconds at the 60 frames per second used in the help test,
    // and stops as soon as the popup opens. The assertion after it turns a timeout into a failure.
    for (int i = 0; i < 240 && !layer->saveMeOpen; ++i) stepFrames(1);
    ASSERT_TRUE(layer->saveMeOpen);
    // Half a second more passes before any position is read.
    stepFrames(30);

    engine::Sprite* patch = nullptr;
    for (engine::Node* child : layer->popupLayer->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        for (engine::Node* inner : sprite->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(inner);
            // The patch is recognised by the price label inside it, not by a tag. If several
            // sprites held such a label, the last one would be taken.
            if (label && label->getString() == "100") patch = sprite;
        }
    }
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(layer->popupMenu, nullptr);
    // The exact count keeps the loop below from passing on an empty or shortened menu.
    ASSERT_EQ(layer->popupMenu->getChildren().size(), 3u);  // video, coin, close
    for (engine::Node* item : layer->popupMenu->getChildren()) {
        auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
        ASSERT_NE(button, nullptr);
        // The overlap is measured on the button's normal picture, since the menu item itself is
        // not the sprite that holds the texels.
        auto* picture = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(overlap(picture, patch), 0) << "a button drawn over the price patch";
    }

    // Coin and price are one offer: a tap on the price pays the save-me too.
    gm_->setGameDataInt("CurrentCurrencyAmountV19", 250);
    // The patch's position is relative to its parent, so the parent does the conversion to the
    // world point that is tapped.
    platform_->tap(patch->getParent()->convertToWorldSpace(patch->getPosition()));
    stepFrames(2);
    // 250 coins less the price of 100 leave 150, so the tap charged exactly once.
    EXPECT_EQ(gm_->getCurrency(), 150);
    EXPECT_FALSE(layer->saveMeOpen);
}

TEST_F(PopupLayout, SummaryLinesStayBelowTheBoardsTextWindow) {
    GameLayer* layer = startMatch();
    ASSERT_NE(layer, nullptr);
    skipCountdown();
    bowlNext(4);
    ASSERT_TRUE(stepUntilRelease());
    for (int i = 0; i < 240 && !layer->saveMeOpen; ++i) stepFrames(1);
    ASSERT_TRUE(layer->saveMeOpen);
    // Turning down the save-me leads on to the innings-over popup, whose panel is the board
    // examined here.
    layer->closeSaveMe(nullptr);
    stepFrames(30);
    ASSERT_EQ(layer->currentPopup, POPUP_INNINGS_OVER);
    auto* board = dynamic_cast<engine::Sprite*>(layer->popupPanel);
    ASSERT_NE(board, nullptr);
    int lines = 0;
    for (engine::Node* child : board->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (!label) continue;
        ++lines;
        // Points of the window's dark fill or its gold edge inside the line's box.
        int window = 0;
        // Labels are children of the board, so their positions are already in the board's
        // coordinates. Half the size is taken off to get from the centre to the bottom left
        // corner: a label of 80 by 20 at (200, 100) starts at (160, 90). This holds for a centred
        // anchor and an unscaled label.
        const engine::Vec2 origin = label->getPosition() - engine::Vec2(label->getContentSize().width / 2,
                                                                        label->getContentSize().height / 2);
        for (int y = 0; y < static_cast<int>(label->getContentSize().height); y += 2) {
            for (int x = 0; x < static_cast<int>(label->getContentSize().width); x += 2) {
                const Texel t =
                    texelAt(board, static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y);
                // The window is recognised by colour in the board's own picture: nearly opaque
                // texels that are either almost black with some blue allowed, or strong in red and
                // green with little blue. New board art with other colours needs new limits here.
                const bool dark = t.a > 200 && t.r < 15 && t.b < 60;
                const bool gold = t.a > 200 && t.r > 230 && t.g > 170 && t.b < 100;
                if (dark || gold) ++window;
            }
        }
        EXPECT_EQ(window, 0) << label->getString() << " over the board's text window";
    }
    // Without this count a board with no labels would pass, as the loop would have checked
    // nothing.
    EXPECT_EQ(lines, 4);
}

TEST_F(PopupLayout, HelpPanelsOnScreenWithTheirTextsInTheMiddleOfThePatch) {
    gm_->setGameDataBOOL("tutorial", false);
    GameLayer* layer = showMatch();
    ASSERT_NE(layer, nullptr);
    engine::Node* help = layer->stageLayer->getChildByTag(GameLayer::INGAME_HELP_TAG);
    ASSERT_NE(help, nullptr);
    const engine::Size screen = layer->visibleSize;

    // Each panel with its text, checked once it has slid in: at 1.5 s the lower one, at 9.5 s the upper.
    struct Case {
        float at;
        std::string text;
        bool upper;
    };
    float now = 0.0f;
    // The cases must stay in order of time because one running match serves both. The first steps
    // 1.5 * 60 = 90 frames, the second only the difference, (9.5 - 1.5) * 60 = 480.
    for (const Case& c : {Case{1.5f, "Look out for the ball target", false},
                          Case{9.5f, "Tap here to play Lofted Shots!", true}}) {
        stepFrames(static_cast<int>((c.at - now) * 60.0f));
        now = c.at;
        engine::Sprite* panel = nullptr;
        engine::Label* text = nullptr;
        for (engine::Node* child : help->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // Panels are told from the other help sprites by z-order 11, and from each other by
            // which half of the screen their position is in.
            if (sprite && sprite->getLocalZOrder() == 11) {
                const bool isUpper = sprite->getPosition().y > screen.height / 2;
                if (isUpper == c.upper) panel = sprite;
            }
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->getString() == c.text) text = label;
        }
        ASSERT_NE(panel, nullptr) << c.text;
        ASSERT_NE(text, nullptr) << c.text;
        // The box covers opaque points only, so a panel's transparent margin may reach past the
        // screen edge without failing.
        const Box box = opaqueBox(panel);
        EXPECT_GE(box.left, 0.0f) << c.text;
        EXPECT_GE(box.bottom, 0.0f) << c.text;
        EXPECT_LE(box.right, screen.width) << c.text;
        EXPECT_LE(box.top, screen.height) << c.text;
        const engine::Vec2 middle = text->getParent()->convertToWorldSpace(text->getPosition());
        EXPECT_GT(middle.x, box.left) << c.text;
        EXPECT_LT(middle.x, box.right) << c.text;
        // The text is held tightly only in height: for a patch from 100 to 200 the middle is 150,
        // and anything from 130 to 170 passes. Sideways it just has to lie between the patch's
        // edges.
        EXPECT_NEAR(middle.y, (box.bottom + box.top) / 2, 20.0f) << c.text << ": not in the patch's middle";
    }
}

}  // namespace
