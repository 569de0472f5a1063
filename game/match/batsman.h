#pragma once
// The batsman and the bat's bodies: the batsman's pictures (normal and big head), the drive and the
// loft played step by step, each step rebuilding the bat's fixtures from the shape files, and the idle
// tapping between deliveries. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/types.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class GameLayer;
class MyBall;

class Batsman {
  public:
    // `match` owns this component and outlives it.
    explicit Batsman(GameLayer& match) : match_(match) {}

    // ---- Batsman and shots (game_layer_batsman.cpp) ----
    void createPlayer();
    void stroke(engine::Node* sender);
    void loft(engine::Node* sender);
    void frontShot();
    void loftShot();
    void frontAnimRunning();
    void loftAnimRunning();
    void frontAnimExtraFrame();
    void loftAnimExtraFrame();
    void frontAnimComp();
    void loftAnimComp();
    void tapTap(float dt);
    void tapTapAnimRunning();
    void callTapTap();
    void readyToPlay();

  private:
    GameLayer& match_;
    void destroyBatFixtures();
    void attachBatShape(const char* shape, uintptr_t tag);
    // Bat fixture settings after attaching a shape: filter, restitution and tag on the first fixture.
    void applyBatFixtureSettings(uintptr_t tag);
    // Shows picture `name` on the batsman and the matching big-head picture.
    void showBatsmanFrames(const char* normalName, const char* bigName);
    void startShot(bool drive);
    // Shared by the two shots: the flag of the playing shot and its shape-file prefix.
    void playShotStep(bool drive);
    void playShotSubStep(bool drive);
    void endShot(bool drive);
    long batSweepClearedAt_ = -1;
};
