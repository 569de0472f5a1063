#pragma once
// Starting a match as the tests do: the scene built and run, and its first screens played past as a
// player does. `stepFrame` steps one frame the way the calling fixture steps (headless, or drawn).

#include <functional>

class GameLayer;

// Builds a match scene and runs it, replacing the running scene (whose leaving takes one frame); the
// match layer in it, left on its first screen, or null. The layer lives until the scene is replaced.
GameLayer* runMatchScene(const std::function<void()>& stepFrame);

// Plays on from the power-up board and taps the level information away, stepping until the innings
// start has closed (the countdown then runs), for 900 frames at most.
void passInningsStart(GameLayer* layer, const std::function<void()>& stepFrame);
