#pragma once
// The innings goals in play: the challenge's goal test of each frame step, whether the level is clear,
// and the in-match achievements. The rules are InningsGoals'; the goals are the scene's target fields.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "match/challenge_goals.h"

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

class GoalsInPlay {
  public:
    // `match` owns this component and outlives it.
    explicit GoalsInPlay(GameLayer& match) : match_(match) {}

    // The goal fields as one record.
    ChallengeGoal currentGoals() const;
    // ---- Innings goals (game_layer_goals.cpp) ----
    // Whether the current challenge's goals are met; false outside challenge mode.
    bool CheckLevelClear() const;
    // The goal test of a challenge-mode frame step: the success or failure popup once the outcome is
    // settled, and a fresh innings where it must; true when it ended this frame's processing.
    bool runGoalTest();
    // The in-match achievements the innings has earned, each sent once per run of the app.
    void CheckAchievements() const;

  private:
    GameLayer& match_;
};
