// What the renderer's frame list leaves out and how it reorders: only what cannot change a pixel.

#include "gles/gl_draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "gles/texel_opacity.h"

namespace engine {
namespace {

// Records small frames in a GlDrawList and inspects the plan it makes of them; the tests open no
// window, and the texture names are made-up numbers. A frame is recorded in drawing order,
// prepare() is called once, and only then are the hidden count, the order, the occluders and the
// depths read. A draw can hide others only through the opaque box passed with it. The last test
// checks opaqueInterior(), which finds such an opaque region in a picture's texels.
constexpr GLuint PICTURE = 7;
constexpr GLuint OTHER = 8;

PixelBox box(float minX, float minY, float maxX, float maxY) {
    return {minX, minY, maxX, maxY};
}

void addQuad(GlDrawList& list, GLuint texture, const PixelBox& bounds, const PixelBox* opaque = nullptr) {
    // The corners stay zero because these tests describe a draw by its bounds and its opaque box
    // alone. With a null opaque box the draw hides nothing.
    const GlVertex corners[4] = {};
    list.addQuad(texture, corners, bounds, opaque);
}

// Where each drawn command's vertices start: tells the draws of a test apart.
std::vector<std::size_t> drawnFirsts(const GlDrawList& list) {
    std::vector<std::size_t> out;
    for (const GlDrawList::Command* command : list.order()) out.push_back(command->first);
    return out;
}

TEST(GlDrawList, ADrawIsLeftOutOnlyWhenEveryPixelOfItIsUnderAnOpaqueDrawLaterInTheFrame) {
    const PixelBox screen = box(0, 0, 1136, 640);
    const PixelBox panel = box(100, 100, 500, 400);
    struct Case {
        const char* what;
        PixelBox below;
        PixelBox cover;
        bool coverOpaque;
        bool hidden;
    };
    // What counts is the pixel centre. A draw starting at 99 has a column centred on 99.5, outside
    // a panel that starts at 100. A cover starting at 150.5 only touches the centre of the draw's
    // first column, and that does not count as covered.
    const Case cases[] = {
        {"inside an opaque cover", box(150, 150, 300, 300), panel, true, true},
        {"the same box as the cover", panel, panel, true, true},
        {"the whole screen under an opaque screen", screen, screen, true, true},
        {"one pixel column out of the cover", box(99, 150, 300, 300), panel, true, false},
        {"a pixel centre on the cover's edge", box(150, 150, 300, 300), box(150.5f, 100, 500, 400), true,
         false},
        {"under a translucent cover", box(150, 150, 300, 300), panel, false, false},
        {"only partly under the cover", box(400, 300, 600, 500), panel, true, false},
    };
    for (const Case& c : cases) {
        GlDrawList list;
        addQuad(list, PICTURE, c.below);
        // When opaque, the cover's opaque box is the same as its bounds, so the cases need only
        // one box for both.
        addQuad(list, OTHER, c.cover, c.coverOpaque ? &c.cover : nullptr);
        list.prepare();
        EXPECT_EQ(list.hiddenDraws(), c.hidden ? 1 : 0) << c.what;
        EXPECT_EQ(list.order().size(), c.hidden ? 1u : 2u) << c.what;
    }
}

TEST(GlDrawList, OnlyADrawStraightOntoTheScreenAfterwardsCovers) {
    const PixelBox panel = box(100, 100, 500, 400);
    const PixelBox inside = box(150, 150, 300, 300);
    const std::vector<std::vector<Vec2>> clip = {{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}};

    GlDrawList coverFirst;  // drawn before, it hides nothing
    addQuad(coverFirst, OTHER, panel, &panel);
    addQuad(coverFirst, PICTURE, inside);
    coverFirst.prepare();
    EXPECT_EQ(coverFirst.hiddenDraws(), 0);

    GlDrawList clippedCover;  // a clip may keep it from some of its pixels
    addQuad(clippedCover, PICTURE, inside);
    // The clip's triangle ends at 10 and the panel starts at 100, so on screen the clip would cut
    // the whole panel away and the draw beneath must stay.
    clippedCover.pushClip(clip, false);
    addQuad(clippedCover, OTHER, panel, &panel);
    clippedCover.popClip();
    clippedCover.prepare();
    EXPECT_EQ(clippedCover.hiddenDraws(), 0);

    GlDrawList clippedBelow;  // a clipped draw below is hidden all the same
    // A clip can only take pixels away from the lower draw, so a cover over its full bounds still
    // hides what is left.
    clippedBelow.pushClip(clip, false);
    addQuad(clippedBelow, PICTURE, inside);
    clippedBelow.popClip();
    addQuad(clippedBelow, OTHER, panel, &panel);
    clippedBelow.prepare();
    EXPECT_EQ(clippedBelow.hiddenDraws(), 1);
    // The three are the push, the pop and the panel.
    EXPECT_EQ(clippedBelow.order().size(), 3u);  // the clip's brackets stay

    GlDrawList layered;  // an offscreen layer is composited later, translucent
    // The panel lies over the first draw inside the layer, but it is not drawn straight onto the
    // screen, so both are kept. The draw after the layer comes above it and stays too.
    layered.beginLayer();
    addQuad(layered, PICTURE, inside);
    addQuad(layered, OTHER, panel, &panel);
    layered.endLayer(0.5f);
    addQuad(layered, PICTURE, inside);
    layered.prepare();
    EXPECT_EQ(layered.hiddenDraws(), 0);
}

TEST(GlDrawList, DrawsOfOneTextureComeTogetherWhenNothingBetweenSharesTheirPixels) {
    const PixelBox left = box(0, 0, 100, 100);
    const PixelBox middle = box(200, 0, 300, 100);
    const PixelBox right = box(400, 0, 500, 100);
    const PixelBox overRight = box(450, 50, 600, 150);
    struct Case {
        const char* what;
        PixelBox secondOther;             // where the draw of the other texture between them lies
        std::vector<std::size_t> firsts;  // quads take four vertices, the triangle three
    };
    // The order is given by first vertices: left starts at 0, the triangle at 4 and right at 7, so
    // {0, 7, 4} means right has joined left ahead of the other texture. In the last case the boxes
    // share only the edge x = 500, which is enough to keep the order.
    const Case cases[] = {
        {"apart: the later one moves up", middle, {0, 7, 4}},
        {"overlapping the later one: kept in order", overRight, {0, 4, 7}},
        {"touching it: kept in order", box(500, 0, 550, 100), {0, 4, 7}},
    };
    for (const Case& c : cases) {
        GlDrawList list;
        addQuad(list, PICTURE, left);
        list.addTriangles(OTHER, std::vector<GlVertex>(3).data(), 3, c.secondOther, nullptr);
        addQuad(list, PICTURE, right);
        list.prepare();
        EXPECT_EQ(drawnFirsts(list), c.firsts) << c.what;
    }

    GlDrawList bracketed;  // never across a clip's bracket
    addQuad(bracketed, PICTURE, left);
    bracketed.pushClip({{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}}, false);
    addQuad(bracketed, PICTURE, right);
    bracketed.popClip();
    bracketed.prepare();
    // Left, push, right, pop. Moved ahead of the push, the right quad would be drawn unclipped.
    ASSERT_EQ(bracketed.order().size(), 4u);
    EXPECT_EQ(bracketed.order()[1]->kind, GlDrawList::Kind::PUSH_CLIP);
}

TEST(GlDrawList, WhatAnOpaqueDrawHidesInPartIsMarkedSoOnlyEarlierDrawsFailTheDepthTest) {
    const PixelBox screen = box(0, 0, 1136, 640);
    const PixelBox panel = box(100.2f, 100.7f, 500.f, 400.f);
    constexpr GLuint DIM = 9;
    GlDrawList list;
    // Two full layers go beneath the panel because one alone does not earn a mark, as the unmarked
    // cases below show. The panel covers them only in part, so neither is left out.
    addQuad(list, PICTURE, screen);                 // under the panel in part
    addQuad(list, DIM, screen);                     // a dim layer over it
    addQuad(list, OTHER, panel, &panel);            // the opaque panel
    addQuad(list, PICTURE, box(50, 50, 150, 150));  // after it, over its corner
    list.prepare();
    ASSERT_EQ(list.occluders().size(), 1u);
    const GlDrawList::Occluder& mark = list.occluders()[0];
    // Whole pixels whose centres lie inside the panel.
    EXPECT_FLOAT_EQ(mark.box.minX, 100.f);  // the centre 100.5 is inside 100.2
    EXPECT_FLOAT_EQ(mark.box.minY, 101.f);  // 100.5 is not inside 100.7
    EXPECT_FLOAT_EQ(mark.box.maxX, 500.f);
    EXPECT_FLOAT_EQ(mark.box.maxY, 400.f);
    // The last quad has the first one's texture but overlaps the draws between, so the order stays
    // as recorded and the indexes below follow it. Depths fall along that order with the mark
    // between the second and third, so one mark holds back both earlier layers.
    std::vector<float> depths;
    for (const GlDrawList::Command* command : list.order()) depths.push_back(list.vertices(*command)[0].z);
    ASSERT_EQ(depths.size(), 4u);
    EXPECT_GT(depths[0], depths[1]);  // farther: fail where marked
    EXPECT_GT(depths[1], mark.z);
    EXPECT_LT(depths[2], mark.z);  // the panel itself and what follows pass
    EXPECT_LT(depths[3], depths[2]);

    struct Case {
        const char* what;
        PixelBox cover;
        bool opaque;
    };
    // Each cover here has a single draw beneath it. The last case uses the same opaque panel that
    // was marked above, so the number of layers below it decides.
    const Case unmarked[] = {
        {"translucent", panel, false},
        {"too small to pay for its mark", box(100, 100, 150, 150), true},
        {"hiding only one layer: the mark would cost what it saves", panel, true},
    };
    for (const Case& c : unmarked) {
        GlDrawList other;
        addQuad(other, PICTURE, screen);
        addQuad(other, OTHER, c.cover, c.opaque ? &c.cover : nullptr);
        other.prepare();
        EXPECT_TRUE(other.occluders().empty()) << c.what;
        EXPECT_EQ(other.vertices(*other.order()[0])[0].z, -1.f) << c.what;  // passes every test
    }
    GlDrawList first;  // nothing beneath it: nothing to mark
    addQuad(first, OTHER, panel, &panel);
    // This covers the panel completely, but it is passed without an opaque box, so the panel is
    // not treated as hidden.
    addQuad(first, PICTURE, screen);
    first.prepare();
    EXPECT_TRUE(first.occluders().empty());
}

// A size x size picture, opaque but for transparent corners of the given size.
std::vector<uint8_t> roundedPanel(int size, int corner) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(size * size) * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // For size 40 and corner 5 this holds for columns 0 to 4 and 35 to 39. Both directions
            // must hold to clear a texel, so the middle of each edge stays opaque. A corner of 0
            // matches nothing and leaves the picture fully opaque.
            const bool cornerX = x < corner || x >= size - corner;
            const bool cornerY = y < corner || y >= size - corner;
            if (cornerX && cornerY) rgba[static_cast<std::size_t>(y * size + x) * 4 + 3] = 0;
        }
    }
    return rgba;
}

TEST(TexelOpacity, TheOpaqueInteriorIsTheRegionShrunkUntilEveryTexelIsOpaque) {
    const std::vector<uint8_t> opaque = roundedPanel(40, 0);
    const std::vector<uint8_t> rounded = roundedPanel(40, 5);
    std::vector<uint8_t> hole = roundedPanel(40, 0);
    // Alpha is the fourth byte of a texel, here byte (20 * 40 + 20) * 4 + 3 = 3283. Even 254 must
    // count as not opaque.
    hole[static_cast<std::size_t>(20 * 40 + 20) * 4 + 3] = 254;  // one texel a shade short of opaque
    struct Case {
        const char* what;
        const std::vector<uint8_t>* pixels;
        TexelRect region;
        TexelRect interior;
    };
    // The far edges are exclusive, so {0, 0, 40, 40} is the whole picture. For rounded corners {5,
    // 0, 35, 40} would be opaque too, but the expected result is drawn in from all four sides. The
    // hole in the centre therefore leaves nothing, though opaque texels remain around it.
    const Case cases[] = {
        {"all opaque", &opaque, {0, 0, 40, 40}, {0, 0, 40, 40}},
        {"clamped to the picture", &opaque, {-5, 10, 60, 30}, {0, 10, 40, 30}},
        {"rounded corners", &rounded, {0, 0, 40, 40}, {5, 5, 35, 35}},
        {"a part without corners", &rounded, {10, 0, 30, 40}, {10, 0, 30, 40}},
        {"a centre not quite opaque", &hole, {0, 0, 40, 40}, {}},
    };
    for (const Case& c : cases) {
        const TexelRect got = opaqueInterior(c.pixels->data(), 40, 40, c.region);
        EXPECT_EQ(got.empty(), c.interior.empty()) << c.what;
        // Only emptiness is compared in this case; the coordinates of an empty result do not
        // matter.
        if (c.interior.empty()) continue;
        EXPECT_EQ(got.x0, c.interior.x0) << c.what;
        EXPECT_EQ(got.y0, c.interior.y0) << c.what;
        EXPECT_EQ(got.x1, c.interior.x1) << c.what;
        EXPECT_EQ(got.y1, c.interior.y1) << c.what;
    }
}

}  // namespace
}  // namespace engine
