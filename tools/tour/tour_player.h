#pragma once
// A player's hands on the headless game: waiting, tapping what is on screen (a node, or a button found
// by the picture it shows), the back key, and batting with the batting bot's measured timing. The walks
// through the game (the tour, the kill harness's walk) act through it.

#include <functional>
#include <string>

#include "strike_plan.h"

class GameLayer;

namespace engine {
class HeadlessPlatform;
class MenuItemSprite;
class Node;
}  // namespace engine

namespace tour {

class Player {
  public:
    // Acts on `platform` with the timing of `plan`; both must outlive the player.
    Player(engine::HeadlessPlatform& platform, const StrikePlan& plan);

    // Steps the frames that cover `seconds`.
    void wait(double seconds);
    // Steps frames until `done` holds (true) or `seconds` have passed (false, `done` asked once more).
    bool waitFor(const std::function<bool()>& done, double seconds);

    // A tap on the middle of `node`, wherever it is on screen; nothing for null.
    void tap(engine::Node* node);
    // A tap on the middle of the screen.
    void tapScreen();
    // The top-most enabled button on screen that shows `picture`, or null.
    static engine::MenuItemSprite* button(const std::string& picture);
    // Taps the button showing `picture`; false when there is none on screen.
    bool press(const std::string& picture);
    // The phone's back key, pressed and released.
    void back();

    // The platform the player acts on.
    engine::HeadlessPlatform& platform() { return platform_; }

    // Bats in `layer` with the plan's timing for runs (`hit`) or for losing the wicket, until `done`
    // holds (true) or `maxSeconds` have passed (false).
    bool bat(GameLayer* layer, bool hit, const std::function<bool()>& done, double maxSeconds);

  private:
    engine::HeadlessPlatform& platform_;
    const StrikePlan& plan_;
};

}  // namespace tour
