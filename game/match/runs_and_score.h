#pragma once
// Runs, boundaries and wickets: the wicket test at the stumps, the boundary test at the screen's edges
// that books 1, 2, 4 or 6 runs by where the ball leaves, the score board's numbers and the four and six
// celebrations; each finished delivery reported to onDeliveryDone. Main thread only.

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

class RunsAndScore {
  public:
    // `match` owns this component and outlives it.
    explicit RunsAndScore(GameLayer& match) : match_(match) {}

    bool check_bowled_wicket(MyBall* ball);
    bool check_left_right_boundries(MyBall* ball);
    void calculate_run(MyBall* ball);
    void updateScorePanel();
    void showFourAnim();
    void showSixAnim();
    // Hands `ball`'s delivery record to onDeliveryDone, once per ball (runs, a wicket, or neither).
    void reportDelivery(MyBall* ball, bool wicket);

  private:
    GameLayer& match_;
    void showBoundaryEffect(const char* prefix);
};
