#pragma once
// One scripted walk through the whole game as a new player takes it: the main menu with its first-start
// bonus, the challenge ladder, challenge 1 played and won with the batting bot's timing, the
// cross-promotion banner on the way back to the ladder, the next challenge unlocking, back home, a
// free-play innings lost to a wicket, its summary and home again.
// Every step presses the real buttons (found by the pictures they show) or the back key, steps frames,
// and checks what the player sees: the scene, the popup, coins, energy and the open cells.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "strike_plan.h"

namespace engine {
class HeadlessPlatform;
}  // namespace engine

namespace tour {

// What the desktop Java side writes into the open store at a first start: its built-in settings (its
// settings.properties: true/false, whole numbers or text per key) and the cross-promotion counters of a
// first session on the day the engine's clock gives. False when the file cannot be read.
bool writeJavaSettings(const std::string& propertiesPath);

// What one step reached.
struct StepReport {
    std::string name;  // also the file name of its picture, without the number
    bool passed = false;
    std::string detail;  // what was seen, or what was expected and not seen
};

class Walk {
  public:
    // Walks the game on `platform`, whose store is open on a fresh data folder (with the Java side's
    // settings written); the walk launches the application itself.
    Walk(engine::HeadlessPlatform& platform, const StrikePlan& plan);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Runs the steps in order and stops at the first that fails. After each step `afterStep(number,
    // report)` runs with the step's 1-based number while its last frame is still the latest (the tour
    // draws it). Returns the reports of the steps run.
    std::vector<StepReport> run(const std::function<void(int, const StepReport&)>& afterStep = {});
    // How many steps the walk has.
    std::size_t stepCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tour
