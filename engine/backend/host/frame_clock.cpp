/*
 * Collects elapsed seconds in pending_ and pays them out as whole steps, so the part of a frame
 * one tick leaves counts towards the next.
 */
#include "frame_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameClock::FrameClock(double frameSeconds, int maxStepsPerTick)
    : frameSeconds_(frameSeconds > 0.0 && std::isfinite(frameSeconds) ? frameSeconds : 1.0 / 60.0),
      maxStepsPerTick_(maxStepsPerTick > 0 ? maxStepsPerTick : 1) {}

int FrameClock::tick(double elapsedSeconds) {
    // Written as a negated test so that NaN, which fails every comparison, counts as no time too.
    if (!(elapsedSeconds > 0.0) || !std::isfinite(elapsedSeconds)) elapsedSeconds = 0.0;
    pending_ += elapsedSeconds;
    // A tiny tolerance so 1/60 s measured as 0.016666 still makes a step.
    const double due = std::floor(pending_ / frameSeconds_ + 1e-6);
    if (due <= 0.0) return 0;
    // With the default limit of 4, 0.1 s makes 6 steps due: 4 are returned and the rest is
    // forgotten.
    if (due > maxStepsPerTick_) {
        pending_ = 0.0;
        return maxStepsPerTick_;
    }
    pending_ = std::max(0.0, pending_ - due * frameSeconds_);
    return static_cast<int>(due);
}

double FrameClock::secondsUntilNextStep() const {
    const double left = frameSeconds_ - pending_;
    return left > 0.0 ? left : 0.0;
}

}  // namespace engine
