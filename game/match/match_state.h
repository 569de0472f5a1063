#pragma once
// The match's state: every field of the match scene, by group, with its unit. GameLayer is a
// MatchState, so each field is read and written by its fixed name on the scene (layer->deliveryTimer);
// the components reach it through the scene. Nodes are non-owning pointers (the node tree owns them);
// the world and the contact listener are owned here. Zero, false or null unless a start value is given.
// Main thread only.

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/types.h"
#include "match/innings_data.h"
#include "match/popup_screen_ids.h"

namespace engine {
class Label;
class Layer;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

class MyBall;
class MyContactListener;

struct MatchState {
    MatchState();
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

    // ---- Scene nodes (non-owning; the node tree owns them) ----
    engine::Layer* stageLayer = nullptr;      // holds the whole match picture; popups are its children
    engine::Size visibleSize;                 // pixels, taken when the scene is built
    engine::Sprite* stumpsSprite = nullptr;   // visible: the ball can hit the stumps
    engine::Sprite* batsmanSprite = nullptr;  // the batsman, and the big-head picture over him
    engine::Sprite* bigHeadSprite = nullptr;
    engine::Sprite* crossHairSprite = nullptr;   // the bowling target marker
    engine::Sprite* scoreBoardSprite = nullptr;  // the HUD score board and its scrolling text
    engine::Label* marqueeLabel = nullptr;
    engine::Vec2 runsNumberPos;  // where the score board's four numbers are drawn, pixels
    engine::Vec2 ballsNumberPos;
    engine::Vec2 foursNumberPos;
    engine::Vec2 sixesNumberPos;
    engine::MenuItemSprite* pauseButton = nullptr;  // the top bar's two buttons, held by topMenu
    engine::MenuItemSprite* coinsButton = nullptr;
    engine::Menu* topMenu = nullptr;         // null until the top bar is built
    engine::Sprite* energyIcon = nullptr;    // with its percentage text
    engine::Node* powerUpHudMenu = nullptr;  // the HUD's power-up icons
    engine::Color3B runBoardTint;            // tint of the run boards
    std::string runBoardSuffix;              // picture-name suffix of the boards: "" until built, "_2.png"

    // ---- Physics (metres; 32 pixels to the metre) ----
    std::unique_ptr<b2World> world;  // owned by the scene
    b2Body* groundBody = nullptr;    // the ground edge at y = 20 px
    b2Body* batBody = nullptr;       // its fixtures are rebuilt at each shot step
    b2Body* oneRunBoardBody = nullptr;
    std::vector<std::pair<b2Body*, b2Vec2>> runBoardRests;  // each swinging board and where it hangs
    std::unique_ptr<MyContactListener> contactListener;     // installed when play starts
    int physicsSubSteps = 50;  // world steps per frame step, lowered by one a frame down to 3

    // ---- Balls and delivery ----
    std::vector<MyBall*> balls;     // in the world, retained while listed; at most one is live
    MyBall* currentBall = nullptr;  // released last
    MyBall* pendingBall = nullptr;  // being built by throwBall
    // Ball pictures are tagged BALL_TAG_BASE + ballTagCounter % BALL_TAG_SPAN, a range no other node
    // of the match uses.
    static constexpr int BALL_TAG_BASE = 1000000;
    static constexpr int BALL_TAG_SPAN = 1000000;
    int ballTagCounter = 0;
    float deliveryTimer = 0.0f;         // seconds since the last delivery
    bool firstDeliveryPending = false;  // the next delivery comes after the fixed 2 s wait
    bool fasterShown = false;           // the speed-up banners were shown this innings
    bool hyperShown = false;

    // ---- Batsman and shots ----
    bool driveShotPlaying = false;  // a drive or a loft is being played
    bool loftShotPlaying = false;
    bool shotRequested = false;      // a shot was asked for; the idle tapping stops
    bool ballStruck = false;         // the bat struck the ball during this shot
    bool idleCycleRepeated = false;  // the second idle tapping cycle has run
    float animClock = 0.0f;          // seconds: offset from which the shot's steps are scheduled
    int pictureFrame = 0;            // picture number of the current shot
    int batFrame = 0;                // step of the current shot; decides the hit
    int subStep = 0;                 // shape step within one shot picture, 0 to 3
    int idleFrame = 0;               // picture of the idle tapping cycle, 1 to 5
    int loftCount = 0;               // shots played this innings
    int driveCount = 0;
    char frameNameBuffer[100] = {};  // scratch for formatted picture and shape names

    // ---- Innings and goals ----
    InningsData innings;  // runs, balls, wickets, boundaries and streaks of the innings
    int targetRuns = 0;   // the current challenge's goals; all 0 in free play
    int targetSixes = 0;
    int targetFours = 0;
    int ballLimit = 0;
    int targetScore = 0;

    // ---- Power-ups (codes: bought 2 all fours, 3 all sixes; pick-ups 1 no wicket, 2 double runs,
    // 3 power bat, 4 flap change) ----
    int boughtPower = 0;             // 0 none
    int boughtPowerApplied = 0;      // boughtPower while its board effect is applied
    bool boughtPowerActive = false;  // a bought all fours or all sixes is in force
    int boughtPowerBalls = 0;        // deliveries played under it
    int easyBallsLeft = 0;           // easy deliveries still to come; 7 when bought
    int offeredPickup = 0;           // the field pick-up on offer, 0 none
    int activePickup = 0;            // the pick-up in force, 0 none
    bool pickupVisible = false;      // a pick-up picture is on the field
    int pickupShownAtBall = 0;       // the ball count when it appeared
    int pickupPowerBalls = 0;        // balls played under the active pick-up

    // ---- Flow and presentation ----
    POPUP_SCREEN_IDS currentPopup = POPUP_NONE;  // no ball is bowled while one is up
    bool playHalted = false;           // a popup or the countdown is up: no physics step, no touches
    bool countdownRunning = false;     // "Ready" / "Go"
    bool preInningsPhase = false;      // help, level information or power-up board is up
    int preInningsStep = 0;            // which: 1 help, 2 level information, 3 power-up board
    bool powerUpIntroPending = false;  // one bought power-up's introduction follows the countdown
    int crowdFlashesLeft = 0;          // a boundary's remaining flashes
    int lightFlashesLeft = 0;
    // Which overlay is open. While help is up settingsOpen is clear and helpOpen set, so the back key
    // closes help first.
    bool powerUpsScreenOpen = false;
    bool quitConfirmOpen = false;
    bool shopOpen = false;
    bool settingsOpen = false;
    bool helpOpen = false;
    bool energyPromptOpen = false;
    bool saveMeOpen = false;
    // The three "leaving" flags, side by side:
    // - leavingMatch: the player pressed home on the pause popup; the quit confirmation follows, and
    //   the pause popup's close does not resume play. Cleared by that close or a new innings.
    // - GameLayer::leavingScene_ (isLeaving()): a way out of the scene was taken; from then on nothing
    //   starts a popup or restarts play under the cross-fade. Never cleared.
    // - MatchExits::switchStateCalled_: the scene switch itself was asked for, once per scene.
    bool leavingMatch = false;
    bool extraLifeAnimating = false;  // the extra-wicket animation runs
    int retryCount = 0;               // retries in this scene
    int saveMeUsed = 0;               // save-me offers made this innings
    // Overlay nodes, null while closed: the popup's root, its board and its buttons, the power-up
    // board, the shared overlays' roots (shop, settings, help with its pages and its buttons, energy)
    // and the offer-wall bubble.
    engine::Node* popupLayer = nullptr;
    engine::Node* popupPanel = nullptr;
    engine::Menu* popupMenu = nullptr;
    engine::Node* powerUpsScreenLayer = nullptr;
    engine::Node* shopLayer = nullptr;
    engine::Node* settingsLayer = nullptr;
    engine::Node* helpLayer = nullptr;
    engine::Menu* helpMenu = nullptr;
    engine::Node* helpScroll = nullptr;
    engine::Node* energyPromptLayer = nullptr;
    engine::Node* bubble = nullptr;
};
