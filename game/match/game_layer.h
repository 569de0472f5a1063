#pragma once
// The match scene: stadium, physics world, batsman, the ball in play, score board and everything of
// the match. Split over game_layer*.cpp by topic: assembly and life cycle, delivery, batsman and
// shots, the physics frame step, runs and wickets, presentation. Main thread only.

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/layer.h"
#include "engine/types.h"
#include "match/batsman.h"
#include "match/challenge_goals.h"
#include "match/delivery.h"
#include "match/end_screens.h"
#include "match/goals_in_play.h"
#include "match/innings_data.h"
#include "match/innings_goals.h"
#include "match/innings_start.h"
#include "match/match_exits.h"
#include "match/match_overlays.h"
#include "match/match_popups.h"
#include "match/match_presentation.h"
#include "match/popup_screen_ids.h"
#include "match/power_ups_in_play.h"
#include "match/runs_and_score.h"
#include "match/save_me_offer.h"
#include "overlays/cross_promo.h"
#include "overlays/overlay_stack.h"
#include "overlays/power_up_button.h"
#include "state/game_manager.h"

namespace engine {
class ClippingNode;
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
class Touch;
class Event;
class Ref;
}  // namespace engine

class CoinShop;
class CrossPromo;
class EnergyOverlay;
class MyBall;
class MyContactListener;
class SettingsOverlay;

class GameLayer : public engine::Layer {
  public:
    // A new scene holding one new, built GameLayer (autoreleased).
    static engine::Scene* scene();
    // Constructs and builds a GameLayer (autoreleased); null when the base layer fails to initialise.
    static GameLayer* create();

    ~GameLayer() override;

    // Builds the match; false only when the base layer fails.
    bool init() override;
    // The integer building entry: builds and returns true; the argument is ignored.
    virtual bool init(int ignored);
    // Offer-wall bubble hooks; the bubble itself belongs to the overlays.
    virtual void createBubble(bool show) { sharedOverlays_.createBubble(show); }
    virtual void openbee7Wall() { sharedOverlays_.openbee7Wall(); }

    void onEnter() override;
    // Clears the five bought power-up switches unless a newer match has read them, stops every action
    // and timer and drops the children.
    void onExit() override;

    // ---- Assembly and life cycle (game_layer.cpp) ----
    void setCurrentStadiumBg();
    void setupWorld();
    void setupGround();
    // Clears playHalted and starts play.
    void doreset();
    // Shows the first stumps picture, installs a fresh contact listener and schedules tick every 0.02 s.
    void startGame();
    // Copies the current challenge's goals in challenge mode; nothing in free play.
    void SuperOverSetup();
    // A fresh innings in this scene: record, balls, counters and goals back to their start.
    void resetCurrentInningsData();
    // Continues the current innings after an interruption; the next ball comes 2 s after play restarts.
    void resumeCurrentInningsData();
    // Touch phases: a touch's beginning plays a shot (upper half loft, lower half drive).
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // ---- Popups (game_layer_popups.cpp) ----
    // Names of the match's own entries on its overlay stack.
    static constexpr const char* POPUP_OVERLAY = "popup";
    static constexpr const char* POWER_UP_BOARD_OVERLAY = "powerUpBoard";
    // The single-popup frame: refuses a second popup and (except the out popup) any during the
    // countdown; otherwise records `id`, halts play, lays the translucent popup layer on the overlay
    // stack and builds the popup of `id` on it.
    void showPopup(POPUP_SCREEN_IDS id) { popups_.showPopup(id); }
    // Takes the popup down (its layer leaves the stack and is forgotten) and resumes as the popup asks.
    void hidePopup() { popups_.hidePopup(); }
    // The resume step that follows every popup and the level information.
    void popupHideAnimationOver() { popups_.popupHideAnimationOver(); }
    // (Re)creates popupPanel, the board of the level information, on stageLayer.
    void AddPopupLayer() { popups_.AddPopupLayer(); }
    // True while a popup, an overlay or the scene change holds play: the frame step, touches and
    // deliveries do nothing, and nothing may restart play.
    bool isPlayBlocked() const;
    // The scene's overlay stack: popups, the power-up board and the shared overlays (shop, energy,
    // settings, help) push onto it; the top-most takes touches and the back key.
    OverlayStack& overlays() { return *overlayStack_; }

    // ---- Innings start (game_layer_start.cpp) ----
    // Tags: the in-game help layer and the tap-to-continue picture on stageLayer, the power-up board
    // layer on the scene layer.
    static constexpr int INGAME_HELP_TAG = 600000;
    static constexpr int TAP_TO_CONTINUE_TAG = 500000;
    static constexpr int POWER_UP_BOARD_TAG = 121465;
    // The first screen of a new match: the in-game help on the very first match, else the power-up
    // board in free play or the level information in a challenge.
    void showInningsStart() { inningsStart_.showInningsStart(); }
    void showIngameHelp() { inningsStart_.showIngameHelp(); }
    void showAnimationPowerups() { inningsStart_.showAnimationPowerups(); }
    void showLevelInfo() { inningsStart_.showLevelInfo(); }
    // Closes the level information and starts the countdown and the innings; once, however often asked.
    void removeLevelInfo() { inningsStart_.removeLevelInfo(); }
    // The power-up board's play and close buttons (also its back key and a tap on the board).
    void playClicked(engine::Ref* sender) { inningsStart_.playClicked(sender); }
    void closeClicked(engine::Ref* sender) { inningsStart_.closeClicked(sender); }
    // Purchases from the power-up board and the pause popup; `sender` is the pressed button.
    void extraLifeClicked(engine::Ref* sender) { inningsStart_.extraLifeClicked(sender); }
    void scoreMultClicked(engine::Ref* sender) { inningsStart_.scoreMultClicked(sender); }
    void easyBallsClicked(engine::Ref* sender) { inningsStart_.easyBallsClicked(sender); }
    void allFoursClicked(engine::Ref* sender) { inningsStart_.allFoursClicked(sender); }
    void allSixesClicked(engine::Ref* sender) { inningsStart_.allSixesClicked(sender); }
    // The five power-up buttons at the given points (null point: not shown), in menu order extra
    // wicket, easy balls, score doubler, all fours, all sixes.
    std::vector<engine::MenuItem*> powerUpButtons(const engine::Vec2* points[5]) {
        return inningsStart_.powerUpButtons(points);
    }

    // ---- Pause, exit, back key and navigation (game_layer_flow.cpp) ----
    void tmkCoinsClicked(engine::Ref* sender) { exits_.tmkCoinsClicked(sender); }
    void goPauseButton(engine::Ref* sender) { exits_.goPauseButton(sender); }
    void resumeGame(engine::Ref* sender) { exits_.resumeGame(sender); }
    void gotoExit(engine::Ref* sender) { exits_.gotoExit(sender); }
    void gotoMenu(engine::Ref* sender) { exits_.gotoMenu(sender); }
    void exitYes(engine::Ref* sender) { exits_.exitYes(sender); }
    void closeConfirm(engine::Ref* sender) { exits_.closeConfirm(sender); }
    // End screens: retry (the cross promotion, the ad counter, the energy rule, the countdown).
    void replay(engine::Ref* sender) { exits_.replay(sender); }
    void homeClicked(engine::Ref* sender) { exits_.homeClicked(sender); }
    void gotoChallenge(engine::Ref* sender) { exits_.gotoChallenge(sender); }
    void settingClick(engine::Ref* sender) { exits_.settingClick(sender); }
    // The back key's last resort, and the back key itself.
    void exitClicked(engine::Ref* sender) { exits_.exitClicked(sender); }
    void MyBackKey() { exits_.MyBackKey(); }
    void RemovePowerText(float dt) { exits_.RemovePowerText(dt); }
    // Switches to `state` once; later requests and the frame step wait for the cross-fade.
    void leaveMatch(STATE_IDS state) { exits_.leaveMatch(state); }
    bool isLeaving() const { return leavingScene_; }
    // Full-screen ads asked for by retry and home (tests read it).
    int adRequests() const { return adRequests_; }

    // ---- Save-me and energy (game_layer_saveme.cpp) ----
    // Tags of the save-me offer's nodes inside popupLayer.
    static constexpr int OVERLAY_PANEL_TAG = 4000;
    static constexpr int SAVE_ME_TAG = 1000;
    // The last wicket without an extra wicket: the offer when one is due, else the innings ends.
    void applySaveMeRule() { saveMe_.applySaveMeRule(); }
    void playVideoCalled(engine::Ref* sender) { saveMe_.playVideoCalled(sender); }
    void onVideoPlayed(void* object) { sharedOverlays_.onVideoPlayed(object); }
    void onCoinClickedSaveme(engine::Ref* sender) { saveMe_.onCoinClickedSaveme(sender); }
    void closeSaveMe(engine::Ref* sender) { saveMe_.closeSaveMe(sender); }
    void resumeSaveMe() { saveMe_.resumeSaveMe(); }
    void onCoinClicked(engine::Ref* sender) { sharedOverlays_.onCoinClicked(sender); }
    void closeYesNoEnergy(engine::Ref* sender) { sharedOverlays_.closeYesNoEnergy(sender); }
    void onEnterForeGround(void* object) { sharedOverlays_.onEnterForeGround(object); }
    void notifyOnEnergyUpdate(void* object) { sharedOverlays_.notifyOnEnergyUpdate(object); }
    void onInappDoneRefillEnergy(void* object) { sharedOverlays_.onInappDoneRefillEnergy(object); }
    void UpdateCurrencyBee7(void* object) { sharedOverlays_.UpdateCurrencyBee7(object); }
    // Redraws the coin count and the energy text of the HUD (CoinsEnergyDisplay's tags); the argument is
    // unused.
    void refreshLifeTimer(int unused) { sharedOverlays_.refreshLifeTimer(unused); }
    // The coin shop and the energy overlay of the match (shared overlays).
    void openShop() { sharedOverlays_.openShop(); }
    void noEnergy() { sharedOverlays_.noEnergy(); }
    void openSettings() { sharedOverlays_.openSettings(); }
    // Offers the cross promotion in front of `trigger` (to the ladder, retry, home); true when it shows.
    bool showCrossPromo(const char* key, CP_TRIGGERS trigger) {
        return sharedOverlays_.showCrossPromo(key, trigger);
    }
    // The back key's first taker: closes a cross-promotion banner that is up.
    bool onCPBackPressed() { return sharedOverlays_.onCPBackPressed(); }
    // The coin shop's pack and back buttons; the settings and help overlay's buttons.
    void tenClicked(engine::Ref* sender) { sharedOverlays_.tenClicked(sender); }
    void twentyClicked(engine::Ref* sender) { sharedOverlays_.twentyClicked(sender); }
    void thirtyClicked(engine::Ref* sender) { sharedOverlays_.thirtyClicked(sender); }
    void shopBackClicked(engine::Ref* sender) { sharedOverlays_.shopBackClicked(sender); }
    void settingBackClicked(engine::Ref* sender) { sharedOverlays_.settingBackClicked(sender); }
    void helpBackClicked(engine::Ref* sender) { sharedOverlays_.helpBackClicked(sender); }
    void removeBubble() { sharedOverlays_.removeBubble(); }
    // The shared overlays of the match (owned by the scene; their panels by the node tree).
    EnergyOverlay& getEnergyOverlay() { return sharedOverlays_.energy(); }
    CoinShop& getShop() { return sharedOverlays_.shop(); }
    SettingsOverlay& getSettings() { return sharedOverlays_.settings(); }
    CrossPromo& getCrossPromo() { return sharedOverlays_.crossPromo(); }

    // ---- End screens (game_layer_end.cpp) ----
    static constexpr int CELEBRATION_TAG = 112;
    void showInningsSummary() { endScreens_.showInningsSummary(); }
    void showChallengeComplete() { endScreens_.showChallengeComplete(); }
    void showChallengeFailed() { endScreens_.showChallengeFailed(); }
    void showPopUpSuccess(engine::Node* layer, int reward) { endScreens_.showPopUpSuccess(layer, reward); }
    void showPopUpFail(engine::Node* layer) { endScreens_.showPopUpFail(layer); }

    // ---- Delivery (game_layer_delivery.cpp) ----
    void throwBall() { delivery_.throwBall(); }
    void createBall(MyBall* ball) { delivery_.createBall(ball); }
    void setBallDeliveryData(MyBall* ball) { delivery_.setBallDeliveryData(ball); }
    void releaseBallforDelivery() { delivery_.releaseBallforDelivery(); }
    void hideIndicator(float dt) { delivery_.hideIndicator(dt); }
    void destroyBall(MyBall* ball) { delivery_.destroyBall(ball); }
    void removeAllBalls() { delivery_.removeAllBalls(); }
    void removeOtherBalls() { delivery_.removeOtherBalls(); }
    float getBallDeliveryTimeCH() { return delivery_.getBallDeliveryTimeCH(); }
    float getBallDeliveryTimeEL() { return delivery_.getBallDeliveryTimeEL(); }
    // The delivery clock of one frame step.
    void runDeliveryClock(float dt) { delivery_.runDeliveryClock(dt); }

    // ---- Batsman and shots (game_layer_batsman.cpp) ----
    void createPlayer() { batsman_.createPlayer(); }
    void stroke(engine::Node* sender) { batsman_.stroke(sender); }
    void loft(engine::Node* sender) { batsman_.loft(sender); }
    void frontShot() { batsman_.frontShot(); }
    void loftShot() { batsman_.loftShot(); }
    void frontAnimRunning() { batsman_.frontAnimRunning(); }
    void loftAnimRunning() { batsman_.loftAnimRunning(); }
    void frontAnimExtraFrame() { batsman_.frontAnimExtraFrame(); }
    void loftAnimExtraFrame() { batsman_.loftAnimExtraFrame(); }
    void frontAnimComp() { batsman_.frontAnimComp(); }
    void loftAnimComp() { batsman_.loftAnimComp(); }
    void tapTap(float dt) { batsman_.tapTap(dt); }
    void tapTapAnimRunning() { batsman_.tapTapAnimRunning(); }
    void callTapTap() { batsman_.callTapTap(); }
    void readyToPlay() { batsman_.readyToPlay(); }

    // ---- Frame step (game_layer_physics.cpp) ----
    void tick(float dt);
    void SetSpriteAsPerBodyPosition(float dt);
    void calculationsEveryFrame(float dt);
    void check_ball_bat_collision(MyBall* ball);
    void move_ball_shadow(MyBall* ball);

    // ---- Runs, boundaries and wickets (game_layer_runs.cpp) ----
    bool check_bowled_wicket(MyBall* ball) { return runs_.check_bowled_wicket(ball); }
    bool check_left_right_boundries(MyBall* ball) { return runs_.check_left_right_boundries(ball); }
    void calculate_run(MyBall* ball) { runs_.calculate_run(ball); }
    void updateScorePanel() { runs_.updateScorePanel(); }
    static int GetStrikeRate(int runs, int balls);
    static int GetScore(int runs, int balls);
    void showFourAnim() { runs_.showFourAnim(); }
    void showSixAnim() { runs_.showSixAnim(); }

    // ---- Innings goals (game_layer_goals.cpp) ----
    // Whether the current challenge's goals are met; false outside challenge mode.
    bool CheckLevelClear() const { return goals_.CheckLevelClear(); }
    // The in-match achievements the innings has earned, each sent once per run of the app.
    void CheckAchievements() const { goals_.CheckAchievements(); }
    // The goal test of a challenge-mode frame step: the success or failure popup once the outcome is
    // settled, and a fresh innings where it must; true when it ended this frame's processing.
    bool runGoalTest() { return goals_.runGoalTest(); }
    // The goal fields as one record.
    ChallengeGoal currentGoals() const { return goals_.currentGoals(); }

    // ---- Power-ups in play (game_layer_powerups.cpp) ----
    // Tags: the field pick-up on stageLayer, the HUD menu on the scene and, inside that menu, the
    // pick-up icon (the bought icons carry their codes 1 to 5).
    static constexpr int PICKUP_TAG = 13718;
    static constexpr int POWER_UP_HUD_TAG = 1450;
    static constexpr int PICKUP_HUD_ICON_TAG = 10;
    // The power-up bookkeeping right after each delivery is released.
    void countPowerUpsAtDelivery() { powerUps_.countPowerUpsAtDelivery(); }
    // Offers a field pick-up (the caller checks the mode and the bought power-ups).
    void ShowPower() { powerUps_.ShowPower(); }
    // Whether the struck `ball` passes through the pick-up on the field.
    bool CheckBallColideWithPower(MyBall* ball) const { return powerUps_.CheckBallColideWithPower(ball); }
    // Removes an uncollected pick-up at once; removes a collected one with its vanishing frames.
    void HidePower() { powerUps_.HidePower(); }
    void HidePowerWithAnim() { powerUps_.HidePowerWithAnim(); }
    // Start and end the offered pick-up's effect.
    void StartPowerEffectRandom() { powerUps_.StartPowerEffectRandom(); }
    void RemovePowerEffectRandom() { powerUps_.RemovePowerEffectRandom(); }
    // Start and end a bought all fours (boughtPower 2) or all sixes (3) on the run boards.
    void StartPowerEffect() { powerUps_.StartPowerEffect(); }
    void RemovePowerEffect() { powerUps_.RemovePowerEffect(); }
    // The introduction of the one bought power-up after the countdown.
    void PowerUpAnimation() { powerUps_.PowerUpAnimation(); }
    // Rebuilds the power-up icons of the HUD with their counts.
    void updateHUDPowerUp() { powerUps_.updateHUDPowerUp(); }
    // The end of the extra-wicket animation: the player is told, and the innings goes on.
    void PowerUpExtraLifeUsed() { powerUps_.PowerUpExtraLifeUsed(); }

    // ---- Presentation (game_layer_presentation.cpp) ----
    void drawScoreBoard() { presentation_.drawScoreBoard(); }
    void DrawRunRight() { presentation_.DrawRunRight(); }
    // Hangs every run board straight and still, pictures and bodies: an end screen halts the world,
    // and a board caught mid-swing would stay tilted behind it.
    void settleRunBoards() { presentation_.settleRunBoards(); }
    void showHeigherAnim() { presentation_.showHeigherAnim(); }
    void showHyperAnim() { presentation_.showHyperAnim(); }
    void showReadyGo() { presentation_.showReadyGo(); }
    void showGo(float dt) { presentation_.showGo(dt); }
    void goDoneEnablePause() { presentation_.goDoneEnablePause(); }
    void showcrowd(float dt) { presentation_.showcrowd(dt); }
    void hidecrowd(float dt) { presentation_.hidecrowd(dt); }
    void showlightOn(float dt) { presentation_.showlightOn(dt); }
    void hidelightOff(float dt) { presentation_.hidelightOff(dt); }

    // ---- Tools and tests ----
    // Forces the row of every following delivery (0..7); -1 lets the random source choose.
    void setForcedDeliveryRow(int row) { forcedDeliveryRow_ = row; }
    // Number of frame steps run so far.
    long frameStepCount() const { return frameStepCount_; }
    // How one delivery ended: its row, the bat step that struck it, where it left the right edge, its
    // runs, or the wicket it took.
    struct DeliveryRecord {
        int row = -1;
        bool drive = true;        // the shot that struck it (drive unless a loft was playing)
        bool shotPlayed = false;  // the bat struck it
        int batFrame = 0;
        float exitHeight = -1.0f;
        int runs = 0;
        int doubledRuns = 0;  // booked a second time by the double-runs pick-up, beyond `runs`
        bool wicket = false;
    };
    // Called once per finished delivery (runs, a wicket, or a ball gone without either); never while
    // the scene is torn down. Main thread, from inside the frame step.
    std::function<void(const DeliveryRecord&)> onDeliveryDone;
    // Called when the goal test settles a challenge innings, with the record as it stood (before a
    // fresh innings replaces it).
    std::function<void(GoalVerdict, const InningsData&)> onGoalDecided;

    // ---- Scene nodes ----
    engine::Layer* stageLayer = nullptr;
    engine::Size visibleSize;
    engine::Sprite* stumpsSprite = nullptr;
    engine::Sprite* batsmanSprite = nullptr;
    engine::Sprite* bigHeadSprite = nullptr;
    engine::Sprite* crossHairSprite = nullptr;
    engine::Sprite* scoreBoardSprite = nullptr;
    engine::Label* marqueeLabel = nullptr;
    engine::Vec2 runsNumberPos;
    engine::Vec2 ballsNumberPos;
    engine::Vec2 foursNumberPos;
    engine::Vec2 sixesNumberPos;
    engine::MenuItemSprite* pauseButton = nullptr;
    engine::MenuItemSprite* coinsButton = nullptr;
    engine::Menu* topMenu = nullptr;
    engine::Sprite* energyIcon = nullptr;
    engine::Node* powerUpHudMenu = nullptr;
    engine::Color3B runBoardTint;
    std::string runBoardSuffix;

    // ---- Physics ----
    std::unique_ptr<b2World> world;
    b2Body* groundBody = nullptr;
    b2Body* batBody = nullptr;
    b2Body* oneRunBoardBody = nullptr;
    std::vector<std::pair<b2Body*, b2Vec2>> runBoardRests;  // each swinging board and where it hangs
    std::unique_ptr<MyContactListener> contactListener;
    int physicsSubSteps = 50;

    // ---- Balls and delivery ----
    std::vector<MyBall*> balls;  // retained while listed
    MyBall* currentBall = nullptr;
    MyBall* pendingBall = nullptr;
    // Ball pictures are tagged BALL_TAG_BASE + ballTagCounter % BALL_TAG_SPAN, a range no other node
    // of the match uses.
    static constexpr int BALL_TAG_BASE = 1000000;
    static constexpr int BALL_TAG_SPAN = 1000000;
    int ballTagCounter = 0;
    float deliveryTimer = 0.0f;
    bool firstDeliveryPending = false;
    bool fasterShown = false;
    bool hyperShown = false;

    // ---- Batsman and shots ----
    bool driveShotPlaying = false;
    bool loftShotPlaying = false;
    bool shotRequested = false;
    bool ballStruck = false;
    bool idleCycleRepeated = false;
    float animClock = 0.0f;
    int pictureFrame = 0;
    int batFrame = 0;
    int subStep = 0;
    int idleFrame = 0;
    int loftCount = 0;
    int driveCount = 0;
    char frameNameBuffer[100] = {};

    // ---- Innings and goals ----
    InningsData innings;
    int targetRuns = 0;
    int targetSixes = 0;
    int targetFours = 0;
    int ballLimit = 0;
    int targetScore = 0;

    // ---- Power-ups ----
    int boughtPower = 0;
    int boughtPowerApplied = 0;
    bool boughtPowerActive = false;
    int boughtPowerBalls = 0;
    int easyBallsLeft = 0;
    int offeredPickup = 0;
    int activePickup = 0;
    bool pickupVisible = false;
    int pickupShownAtBall = 0;
    int pickupPowerBalls = 0;

    // ---- Flow and presentation ----
    POPUP_SCREEN_IDS currentPopup = POPUP_NONE;
    bool playHalted = false;
    bool countdownRunning = false;
    bool preInningsPhase = false;
    int preInningsStep = 0;
    bool powerUpIntroPending = false;
    int crowdFlashesLeft = 0;
    int lightFlashesLeft = 0;
    bool powerUpsScreenOpen = false;
    bool quitConfirmOpen = false;
    bool shopOpen = false;
    bool settingsOpen = false;
    bool helpOpen = false;
    bool energyPromptOpen = false;
    bool saveMeOpen = false;
    bool leavingMatch = false;
    bool extraLifeAnimating = false;
    int retryCount = 0;
    int saveMeUsed = 0;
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

    // ---- Shared by the components ----
    // An atlas-frame button whose press calls `handler` on this scene.
    engine::MenuItemSprite* frameButton(const char* frame, const char* pressedFrame,
                                        void (GameLayer::*handler)(engine::Ref*));
    // Moves `node` from `from` to `to` in 0.1 s, with a bounce when asked.
    void slideIn(engine::Node* node, engine::Vec2 from, engine::Vec2 to, bool bounce);
    // Takes the popup's dim strip down (the save-me offer and the end screens show without it).
    void removeDimStrip();
    // Runs `step` after `delay` seconds as an action of this scene, so it dies with the scene.
    void runAfter(float delay, const std::function<void()>& step);

  protected:
    GameLayer();

  private:
    int forcedDeliveryRow_ = -1;
    long frameStepCount_ = 0;
    // World steps run so far, and the count when the bat's swept shapes were last cleared: the shot's
    // sub-steps keep adding shapes until the world has stepped over them.
    long worldStepCount_ = 0;
    // Shot played on the ball in flight (for the delivery record).
    bool lastShotDrive_ = true;
    bool lastShotPlayed_ = false;

    std::unique_ptr<OverlayStack> overlayStack_;
    engine::Node* dimStrip_ = nullptr;
    bool leavingScene_ = false;
    // Set while a closed cross-promotion banner carries out the action it stood in front of.
    bool retryAfterPromo_ = false;
    bool homeAfterPromo_ = false;
    bool ladderAfterPromo_ = false;
    int adRequests_ = 0;

    // ---- Components ----
    // The parts of the scene, each a class of its own; they reach the scene's state above.
    friend class EndScreens;
    friend class SaveMeOffer;
    friend class MatchOverlays;
    friend class MatchPopups;
    friend class PowerUpsInPlay;
    friend class Batsman;
    friend class Delivery;
    friend class RunsAndScore;
    friend class GoalsInPlay;
    friend class MatchPresentation;
    friend class InningsStart;
    friend class MatchExits;
    EndScreens endScreens_{*this};
    SaveMeOffer saveMe_{*this};
    MatchOverlays sharedOverlays_{*this};
    MatchPopups popups_{*this};
    PowerUpsInPlay powerUps_{*this};
    Batsman batsman_{*this};
    Delivery delivery_{*this};
    RunsAndScore runs_{*this};
    GoalsInPlay goals_{*this};
    MatchPresentation presentation_{*this};
    InningsStart inningsStart_{*this};
    MatchExits exits_{*this};
};
