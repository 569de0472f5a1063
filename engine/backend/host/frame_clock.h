#pragma once
// Turns real time into a count of fixed frames: the game always advances by whole 1/60 s steps, as
// many as real time calls for, and only a few after a stall so a pause never turns into a rush.

namespace engine {

class FrameClock {
  public:
    // frameSeconds: the fixed step (1/60 s); maxStepsPerTick: most steps one tick may ask for.
    explicit FrameClock(double frameSeconds = 1.0 / 60.0, int maxStepsPerTick = 4);

    // Adds the real seconds since the last tick and returns the number of fixed steps to run now.
    // Time beyond maxStepsPerTick steps is dropped; negative or absurd inputs count as no time.
    int tick(double elapsedSeconds);

    // Real seconds until the next step is due (0 when one is due already).
    double secondsUntilNextStep() const;

    // Forgets the time collected so far (after the loop was stopped, e.g. in the background).
    void reset() { pending_ = 0.0; }

    double frameSeconds() const { return frameSeconds_; }

  private:
    double frameSeconds_;
    int maxStepsPerTick_;
    double pending_ = 0.0;
};

}  // namespace engine
