#pragma once
// The batsman and the bat's bodies: the batsman's pictures (normal and big head), the drive and the
// loft played step by step, each step rebuilding the bat's fixtures from the shape files, and the idle
// tapping between deliveries. Main thread only.

#include <cstdint>
#include <string>

namespace engine {
class Node;
}  // namespace engine

class GameLayer;

class Batsman {
  public:
    // `match` owns this component and outlives it.
    explicit Batsman(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The batsman's pictures and the bat's body in its stance.
    void createPlayer();
    // A drive (lower half) or a loft (upper half) asked for by a touch; nothing while a shot plays.
    void stroke(engine::Node* sender);
    void loft(engine::Node* sender);
    // The shot's steps, drive (front) and loft: start, each picture, the extra picture, the end.
    void frontShot();
    void loftShot();
    void frontAnimRunning();
    void loftAnimRunning();
    void frontAnimExtraFrame();
    void loftAnimExtraFrame();
    void frontAnimComp();
    void loftAnimComp();
    // The idle tapping between shots: a cycle, its pictures, the next cycle; back to the stance.
    void tapTap(float dt);
    void tapTapAnimRunning();
    void callTapTap();
    void readyToPlay();

  private:
    GameLayer& match_;
    void destroyBatFixtures();
    void attachBatShape(const std::string& shape, uintptr_t tag);
    // Bat fixture settings after attaching a shape: filter, restitution and tag on the first fixture.
    void applyBatFixtureSettings(uintptr_t tag);
    // Shows picture `name` on the batsman and the matching big-head picture.
    void showBatsmanFrames(const std::string& normalName, const std::string& bigName);
    void startShot(bool drive);
    // The shot's flag on, its pictures from the first, and each of its steps queued on the shot clock.
    void scheduleShotSteps(bool drive);
    // Shared by the two shots: the flag of the playing shot and its shape-file prefix.
    void playShotStep(bool drive);
    void playShotSubStep(bool drive);
    void endShot(bool drive);
    // The match's world step count when the bat's swept shapes were last cleared; -1 before the first.
    long batSweepClearedAt_ = -1;
};
