#pragma once
// The match fixture with the recording Java side: a real match scene whose unlocks, analytics and
// messages reach the doubles of the embedded JVM.

#include <string>
#include <vector>

#include "../match/match_fixture.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "match/my_ball.h"
#include "test_jvm.h"

class RulesFixture : public MatchFixture {
  public:
    static constexpr float PTM = 32.0f;

    void SetUp() override {
        MatchFixture::SetUp();
        ASSERT_TRUE(TestJvm::start());
        TestJvm::reset();
    }

    void TearDown() override {
        EXPECT_FALSE(TestJvm::exceptionPending());
        MatchFixture::TearDown();
    }

    // The argument lists of every recorded call of `method`, in order.
    static std::vector<std::vector<std::string>> callsOf(const std::string& method) {
        std::vector<std::vector<std::string>> out;
        for (const RecordedJavaCall& call : TestJvm::calls()) {
            if (call.method == method) out.push_back(call.args);
        }
        return out;
    }

    // Lets the Ready/Go countdown finish with no ball bowled meanwhile.
    void skipCountdown() {
        layer_->deliveryTimer = -100.0f;
        stepFrames(150);
    }

    // Releases one ball of `row`; the released ball, or null.
    MyBall* release(int row) {
        bowlNext(row);
        if (!stepUntilRelease()) return nullptr;
        return layer_->currentBall;
    }

    // Draws offers until the pick-up `code` is on offer (the draw is random); false if it never comes.
    bool offerPickup(int code) {
        for (int i = 0; i < 500; ++i) {
            layer_->HidePower();
            layer_->RemovePowerEffectRandom();
            layer_->ShowPower();
            if (layer_->offeredPickup == code) return true;
        }
        return false;
    }

    // Sends `ball` flying to the right from `point` (pixels) as a struck ball at 40 m/s.
    static void strikeFrom(MyBall* ball, engine::Vec2 point) {
        ball->struckByBat = true;
        ball->ballState = BALL_STRUCK;
        ball->body->SetType(b2_kinematicBody);
        ball->body->SetTransform(b2Vec2(point.x / PTM, point.y / PTM), 0.0f);
        ball->body->SetLinearVelocity(b2Vec2(40.0f, 0.0f));
    }

    // The count on the HUD icon tagged `tag` in the power-up menu: -1 when the icon is absent or
    // hidden, 0 when it carries no count.
    int hudCount(int tag) const {
        if (!layer_->powerUpHudMenu) return -1;
        engine::Node* icon = layer_->powerUpHudMenu->getChildByTag(tag);
        if (!icon || !icon->isVisible()) return -1;
        auto* label = dynamic_cast<engine::Label*>(icon->getChildByTag(100));
        return label ? std::stoi(label->getString()) : 0;
    }

    // The atlas picture each run board shows, as "1R=4right" pairs in board order.
    std::string boardPictures() const {
        std::string out;
        const char* names[] = {"1R", "2R", "4R", "6R"};
        const char* stems[] = {"1right", "2right", "4right", "6right"};
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        for (const char* name : names) {
            for (b2Body* body = layer_->world->GetBodyList(); body; body = body->GetNext()) {
                auto* node = dynamic_cast<engine::Sprite*>(
                    reinterpret_cast<engine::Node*>(body->GetUserData().pointer));
                if (!node || node->getName() != name) continue;
                std::string shown = "?";
                for (const char* stem : stems) {
                    if (node->getSpriteFrame() == cache->getSpriteFrameByName(std::string(stem) + "_2.png"))
                        shown = stem;
                }
                out += std::string(out.empty() ? "" : " ") + name + "=" + shown;
            }
        }
        return out;
    }
};
