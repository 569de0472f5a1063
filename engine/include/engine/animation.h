#pragma once
// A frame animation: sprite frames, each shown for a number of delay units.

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/sprite_frame.h"

namespace engine {

// The frames are retained. Duration of one loop = total delay units * delay per unit (seconds).
class Animation : public Ref {
  public:
    struct Frame {
        SpriteFrame* frame = nullptr;
        float delayUnits = 1.f;
    };

    // An animation of frames, each lasting delayPerUnit seconds, played loops times (loops >= 1).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned loops = 1);
    static Animation* create();
    ~Animation() override;

    // Appends a frame (null frames are skipped with a log line); by name from the SpriteFrameCache.
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    void addSpriteFrameWithName(const std::string& name, float delayUnits = 1.f);
    const std::vector<Frame>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Loops of the whole animation (0 is taken as 1).
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // Whether Animate puts the sprite's original frame back when it stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    // Seconds of one loop.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

  private:
    Animation() = default;
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
