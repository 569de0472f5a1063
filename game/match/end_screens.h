#pragma once
// The innings end screens: the free-play summary, challenge complete with its reward and the unlock
// keys the ladder reads, and challenge failed; what each records, submits and logs before it shows.
// Built on the match's popup layer (GameLayer::popupLayer). Main thread only.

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

class EndScreens {
  public:
    // `match` owns this component and outlives it.
    explicit EndScreens(GameLayer& match) : match_(match) {}

    void showInningsSummary();
    void showChallengeComplete();
    void showPopUpSuccess(engine::Node* layer, int reward);
    void showChallengeFailed();
    void showPopUpFail(engine::Node* layer);

  private:
    GameLayer& match_;
    void duckRule();
    void challengeReport(const char* event);
    void challengeReportRest(const char* event);
    void addScoreBox(int coins, int z);
};
