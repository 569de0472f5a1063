#pragma once
// The match's presentation: the HUD score board with its scrolling text, the four run boards hanging on
// their hinges at the right edge (bodies of the world), the speed-up banners, the "Ready"/"Go"
// countdown, and the crowd and floodlight flashes of a boundary. Main thread only.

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

class MatchPresentation {
  public:
    // `match` owns this component and outlives it.
    explicit MatchPresentation(GameLayer& match) : match_(match) {}

    // ---- Presentation (game_layer_presentation.cpp) ----
    void drawScoreBoard();
    void DrawRunRight();
    // Hangs every run board straight and still, pictures and bodies: an end screen halts the world,
    // and a board caught mid-swing would stay tilted behind it.
    void settleRunBoards();
    void showHeigherAnim();
    void showHyperAnim();
    void showReadyGo();
    void showGo(float dt);
    void goDoneEnablePause();
    void showcrowd(float dt);
    void hidecrowd(float dt);
    void showlightOn(float dt);
    void hidelightOff(float dt);

  private:
    GameLayer& match_;
    void showSpeedBanner(const char* prefix);
    void setLights(bool evenOn);
};
