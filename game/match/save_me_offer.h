#pragma once
// The save-me offer after the last wicket: a second chance for a video or coins, offered as often as the
// setting "SaveMeCount" allows in one innings; declining it ends the innings. Built on the match's popup
// layer. Main thread only.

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

class SaveMeOffer {
  public:
    // `match` owns this component and outlives it.
    explicit SaveMeOffer(GameLayer& match) : match_(match) {}

    // The last wicket without an extra wicket: the offer when one is due, else the innings ends.
    void applySaveMeRule();
    void playVideoCalled(engine::Ref* sender);
    void onCoinClickedSaveme(engine::Ref* sender);
    void resumeSaveMe();
    void closeSaveMe(engine::Ref* sender);

  private:
    GameLayer& match_;
    void buildSaveMeOffer();
};
