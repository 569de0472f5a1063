// The node tree: draw order, transforms, bounding boxes, colour cascading and reference counting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions.h"
#include "engine/assert.h"
#include "engine/autorelease_pool.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Builds on the running scene, so nodes added to it enter at once and are drawn by the next frame.
class NodeTest : public enginetest::SceneTest {
  protected:
    // Which sprite each drawn quad belongs to (by texture), in draw order.
    std::vector<int> drawnOrder(const std::vector<Texture2D*>& textures) {
        // Quads are matched by texture, so each sprite under test needs a texture of its own.
        // Quads with a texture that is not in the list are left out.
        std::vector<int> order;
        for (const auto& quad : platform().getRenderer().getQuads()) {
            for (std::size_t i = 0; i < textures.size(); ++i) {
                if (quad.texture == textures[i]) order.push_back(int(i));
            }
        }
        return order;
    }
};

TEST_F(NodeTest, ChildrenDrawByZOrderWithTiesInInsertionOrderAndNegativeZBehindTheParent) {
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 6; ++i) textures.push_back(makeTexture(2, 2));
    Sprite* parent = Sprite::createWithTexture(textures[0]);
    scene->addChild(parent);
    // z:          1               0               1               -1              0
    parent->addChild(Sprite::createWithTexture(textures[1]), 1);
    parent->addChild(Sprite::createWithTexture(textures[2]), 0);
    parent->addChild(Sprite::createWithTexture(textures[3]), 1);
    parent->addChild(Sprite::createWithTexture(textures[4]), -1);
    parent->addChild(Sprite::createWithTexture(textures[5]), 0);
    platform().stepFrame();
    // Texture 4 has z -1 and comes before the parent, which is 0. Then come 2 and 5 at z 0, and 1
    // and 3 at z 1, each pair in the order it was added.
    EXPECT_EQ(drawnOrder(textures), (std::vector<int>{4, 0, 2, 5, 1, 3}));

    // Reordering puts the child last among its new equals.
    parent->reorderChild(parent->getChildren()[2], 1);  // texture 5 (third in draw order) to z 1
    platform().stepFrame();
    EXPECT_EQ(drawnOrder(textures), (std::vector<int>{4, 0, 2, 1, 3, 5}));
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // Every case places a 40 x 40 node at (100, 100). In the third, scaling gives 80 x 20, and the
    // anchor at the top right corner makes the box end at the position: x 20 to 100, y 80 to 100.
    const Case cases[] = {
        {Vec2(0.5f, 0.5f), 1.f, 1.f, 0.f, Rect(80.f, 80.f, 40.f, 40.f)},
        {Vec2(0.f, 0.f), 1.f, 1.f, 0.f, Rect(100.f, 100.f, 40.f, 40.f)},
        {Vec2(1.f, 1.f), 2.f, 0.5f, 0.f, Rect(20.f, 80.f, 80.f, 20.f)},
        {Vec2(0.5f, 0.5f), 2.f, 1.f, 0.f, Rect(60.f, 80.f, 80.f, 40.f)},
        // 90 degrees clockwise around the bottom-left anchor: the box hangs below the position.
        {Vec2(0.f, 0.f), 1.f, 1.f, 90.f, Rect(100.f, 60.f, 40.f, 40.f)},
        // 45 degrees around the centre: a diamond of half-diagonal 20 * sqrt(2).
        {Vec2(0.5f, 0.5f), 1.f, 1.f, 45.f, Rect(100.f - 28.2843f, 100.f - 28.2843f, 56.5685f, 56.5685f)},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(40.f, 40.f));
        node->setPosition(100.f, 100.f);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        EXPECT_TRUE(node->getBoundingBox().fuzzyEquals(c.expected, 1e-3f))
            << "anchor " << c.anchor.x << "," << c.anchor.y << " scale " << c.scaleX << "x" << c.scaleY
            << " rot " << c.rotation << ": got " << node->getBoundingBox().origin.x << ","
            << node->getBoundingBox().origin.y << " " << node->getBoundingBox().size.width << "x"
            << node->getBoundingBox().size.height;
    }
}

TEST_F(NodeTest, ClockwiseRotationAndSpaceConversionsRoundTrip) {
    Node* outer = Node::create();
    outer->setPosition(200.f, 100.f);
    outer->setRotation(90.f);
    scene->addChild(outer);
    Node* inner = Node::create();
    inner->setPosition(10.f, 0.f);
    inner->setScale(2.f);
    outer->addChild(inner);
    // (10, 0) in outer's space, turned clockwise a quarter: straight down from outer.
    EXPECT_TRUE(inner->convertToWorldSpace(Vec2::ZERO).fuzzyEquals(Vec2(200.f, 90.f), 1e-4f));
    // One unit up in inner's space is two after its scale. The clockwise quarter turn points that
    // to the right, so x goes from 200 to 202 while y stays at 90.
    EXPECT_TRUE(inner->convertToWorldSpace(Vec2(0.f, 1.f)).fuzzyEquals(Vec2(202.f, 90.f), 1e-4f));
    const Vec2 world(321.f, -45.f);
    // The two conversions must undo each other through the position, scale and rotation of both
    // nodes.
    EXPECT_TRUE(inner->convertToWorldSpace(inner->convertToNodeSpace(world)).fuzzyEquals(world, 1e-3f));
}

TEST_F(NodeTest, LayersAndScenesFillTheDesignSizeWithTheirCornerAtThePosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1136.f, 640.f));
    EXPECT_EQ(scene->getContentSize(), Size(1136.f, 640.f));
    layer->setPosition(10.f, 20.f);
    // The position names the corner here, unlike a node with its anchor in the middle, whose box
    // would start half its size lower and further left.
    EXPECT_TRUE(layer->getBoundingBox().fuzzyEquals(Rect(10.f, 20.f, 1136.f, 640.f), 1e-3f));
    // Scaling centres on the middle of the layer.
    layer->setPosition(0.f, 0.f);
    layer->setScale(0.5f);
    // Half of 1136 x 640 is 568 x 320. Shrinking towards the middle leaves a quarter of each side
    // as margin: 284 and 160.
    EXPECT_TRUE(layer->getBoundingBox().fuzzyEquals(Rect(284.f, 160.f, 568.f, 320.f), 1e-3f));
}

TEST_F(NodeTest, LookupByTagAndNameAndRemoval) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    // The type of the third argument picks the lookup key: a number is a tag and a string is a
    // name.
    parent->addChild(a, 0, 13718);
    parent->addChild(b, 0, "4R");
    EXPECT_EQ(parent->getChildByTag(13718), a);
    EXPECT_EQ(parent->getChildByName("4R"), b);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    parent->removeChildByTag(13718);
    parent->removeChildByName("4R");
    EXPECT_TRUE(parent->getChildren().empty());
    // The removed node can still be read because no frame has been stepped since, so the
    // autorelease pool still holds it.
    EXPECT_EQ(a->getParent(), nullptr);
    // A node that already has a parent is refused (a programmer error: caught where checks are on).
    AssertCatcher asserts;
    Node* c = Node::create();
    parent->addChild(c);
    // The first parent keeps the child: a refused call changes nothing in either tree.
    scene->addChild(c);
    EXPECT_EQ(c->getParent(), parent);
    // Neither the node itself nor a parentless ancestor can become its child: the tree would loop.
    c->addChild(c);
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    // The root has no parent, so a check for an existing parent would not stop this; the ancestors
    // have to be checked as well.
    leaf->addChild(root);
    EXPECT_TRUE(c->getChildren().empty());
    EXPECT_TRUE(leaf->getChildren().empty());
    EXPECT_EQ(root->getParent(), nullptr);
    // One assert for each refused call: the second parent, the node itself and the ancestor. Where
    // asserts are off none is reported, yet the tree checks above must still hold.
    EXPECT_EQ(asserts.caught().size(), ASSERTS_ENABLED ? 3u : 0u);
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    parent->setColor(Color3B(128, 255, 0));
    parent->setOpacity(128);
    Node* child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    // Until cascading is switched on, the child shows its own values and ignores the parent's.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64. The
    // child's white multiplied by the parent's colour gives the parent's colour.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 0));
}

TEST_F(NodeTest, RunningFlagAndEnterExitFollowTheTree) {
    // Counts the enter and exit calls, passing each one on to Node first so that the running state
    // is still kept.
    struct Tracked : Node {
        int enters = 0, exits = 0;
        void onEnter() override {
            Node::onEnter();
            ++enters;
        }
        void onExit() override {
            Node::onExit();
            ++exits;
        }
    };
    auto* tracked = new Tracked();
    tracked->autorelease();
    Node* holder = Node::create();
    holder->addChild(tracked);
    // Having a parent is not enough: the holder is not yet in a running scene, so nothing has
    // entered.
    EXPECT_FALSE(tracked->isRunning());
    scene->addChild(holder);
    EXPECT_TRUE(tracked->isRunning());
    EXPECT_EQ(tracked->enters, 1);
    // Keeps the node alive after its parent lets go, so that its flag and counters can be read.
    tracked->retain();
    holder->removeChild(tracked);
    EXPECT_FALSE(tracked->isRunning());
    EXPECT_EQ(tracked->exits, 1);
    tracked->release();
}

TEST_F(NodeTest, ANodeNeverAddedIsFreedAtTheEndOfTheFrameAndATreeNodeLivesOn) {
    // Reports its own destruction through a flag owned by the test, which can still be read when
    // the node is gone. The pointer must be set before the node dies, because the destructor
    // writes through it.
    struct Watched : Node {
        bool* destroyed = nullptr;
        ~Watched() override { *destroyed = true; }
    };
    bool looseGone = false, keptGone = false;
    auto* loose = new Watched();
    loose->destroyed = &looseGone;
    loose->autorelease();
    auto* kept = new Watched();
    kept->destroyed = &keptGone;
    kept->autorelease();
    scene->addChild(kept);
    // One reference belongs to the autorelease pool and one to the scene that holds the child.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    platform().stepFrame();
    EXPECT_TRUE(looseGone);
    EXPECT_FALSE(keptGone);
    // The end of the frame dropped the pool's reference, so from here on the scene alone keeps the
    // node alive.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Removing inside a callback does not free the node under the caller: the pool holds it to frame end.
    kept->runAction(CallFunc::create([kept] { kept->removeFromParent(); }));
    // The action removes the node during this frame, and the pool frees it at the frame's end.
    platform().stepFrame();
    EXPECT_TRUE(keptGone);
}

TEST_F(NodeTest, InvisibleNodesAreNotDrawnWithTheirChildren) {
    Texture2D* t1 = makeTexture(2, 2);
    Texture2D* t2 = makeTexture(2, 2);
    Sprite* parent = Sprite::createWithTexture(t1);
    parent->addChild(Sprite::createWithTexture(t2));
    scene->addChild(parent);
    platform().stepFrame();
    EXPECT_EQ(platform().getRenderer().getQuads().size(), 2u);
    parent->setVisible(false);
    platform().stepFrame();
    // Hiding the parent drops both quads, although the child's own flag is still set.
    EXPECT_TRUE(platform().getRenderer().getQuads().empty());
}

TEST_F(NodeTest, VisibleInTreeNeedsEveryAncestorVisible) {
    Node* grandparent = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grandparent->addChild(parent);
    parent->addChild(child);
    scene->addChild(grandparent);
    EXPECT_TRUE(child->isVisibleInTree());

    grandparent->setVisible(false);
    EXPECT_FALSE(child->isVisibleInTree());
    // The node's own flag is untouched; only the answer for the whole tree changes.
    EXPECT_TRUE(child->isVisible());
    grandparent->setVisible(true);
    // The grandparent is visible again, so the child's own flag is the only cause left. Hiding a
    // child must not affect its parent.
    child->setVisible(false);
    EXPECT_FALSE(child->isVisibleInTree());
    EXPECT_TRUE(parent->isVisibleInTree());
}

}  // namespace
