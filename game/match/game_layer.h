#pragma once
// The match scene: stadium, physics world, batsman, the ball in play, score board and everything of
// the match. GameLayer is the face with the names the Java side, the game data, the tools and the
// tests know; it owns the world and the state below and holds a few components, each a class of its
// own, to which its methods delegate. Main thread only.
//
// This header is the index. Section               component           files
//   the match's state (every field)              MatchState          match_state.*
//   assembly, life cycle, touches, frame step    GameLayer itself    game_layer.cpp, game_layer_physics.cpp
//   popups                                       MatchPopups         match_popups.*
//   innings start (help, board, level info)      InningsStart        innings_start.*
//   pause, exit, back key, ways out              MatchExits          match_exits.*
//   save-me offer                                SaveMeOffer         save_me_offer.*
//   shared overlays, observers, background       MatchOverlays       match_overlays.*
//   end screens                                  EndScreens          end_screens.*
//   delivery                                     Delivery            delivery.*
//   batsman and the bat's bodies                 Batsman             batsman.*
//   runs, boundaries, wickets, score             RunsAndScore        runs_and_score.*
//   innings goals                                GoalsInPlay         goals_in_play.*
//   power-ups in play                            PowerUpsInPlay      power_ups_in_play.*
//   presentation (boards, banners, countdown)    MatchPresentation   match_presentation.*
// The pure rules sit outside the scene: MatchRules, InningsGoals, PowerUpRules, ChallengeGoals; the
// collision filter in collision_filter.h. Every public name here is a fixed name of the match, which
// tools, tests and the rest of the game use; those that look misspelt (check_left_right_boundries,
// showHeigherAnim, releaseBallforDelivery, ...) keep their spelling (README, "Fixed names").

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
#include "match/match_state.h"
#include "match/popup_screen_ids.h"
#include "match/power_ups_in_play.h"
#include "match/runs_and_score.h"
#include "match/save_me_offer.h"
#include "overlays/cross_promo.h"
#include "overlays/overlay_stack.h"
#include "overlays/power_up_button.h"
#include "state/game_manager.h"

namespace engine {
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

class GameLayer : public engine::Layer, public MatchState {
  public:
    // A new scene holding one new, built GameLayer (autoreleased).
    static engine::Scene* scene();
    // Constructs and builds a GameLayer (autoreleased); null when the base layer fails to initialise.
    static GameLayer* create();

    // Clears the five bought power-up switches (when they are this match's), takes out the balls,
    // destroys the world and leaves the notifications.
    ~GameLayer() override;

    // Builds the match; false only when the base layer fails.
    bool init() override;
    // The integer building entry: builds and returns true; the argument is ignored. Nothing calls it;
    // it stays as one of the scene's three virtual operations of its fixed interface.
    virtual bool init(int ignored);
    // Offer-wall bubble hooks: shows the bubble (once; the argument is unused) and opens the offer wall
    // when the offer wall is switched on. The bubble itself is BubbleComponent's.
    virtual void createBubble(bool show) { sharedOverlays_.createBubble(show); }
    virtual void openbee7Wall() { sharedOverlays_.openbee7Wall(); }

    // Enables the back key once the scene is on screen.
    void onEnter() override;
    // Clears the five bought power-up switches unless a newer match has read them, stops every action
    // and timer and drops the children.
    void onExit() override;

    // ---- Assembly and life cycle: GameLayer (game_layer.cpp) ----
    // Building steps, called only while building: the top bar (once), stadium, crowd and floodlights;
    // the world (gravity -10 m/s^2, forces cleared by the frame step); the ground edge and the stumps.
    void setCurrentStadiumBg();
    void setupWorld();
    void setupGround();
    // Clears playHalted and starts play.
    void doreset();
    // Shows the first stumps picture, installs a fresh contact listener and schedules tick every 0.02 s.
    void startGame();
    // Copies the current challenge's goals in challenge mode; nothing in free play (fixed name: it sets
    // up a challenge, not a super over).
    void SuperOverSetup();
    // A fresh innings in this scene: record, balls, counters and goals back to their start.
    void resetCurrentInningsData();
    // Continues the current innings after an interruption; the next ball comes 2 s after play restarts.
    void resumeCurrentInningsData();
    // Touch phases: a touch's beginning plays a shot (upper half loft, lower half drive) or closes the
    // level information; moves and ends do nothing. Ignored while play is blocked or the shop is open.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // ---- Popups: MatchPopups (match_popups.*) ----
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

    // ---- Innings start: InningsStart (innings_start.*) ----
    // Tags: the in-game help layer and the tap-to-continue picture on stageLayer, the power-up board
    // layer on the scene layer.
    static constexpr int INGAME_HELP_TAG = 600000;
    static constexpr int TAP_TO_CONTINUE_TAG = 500000;
    static constexpr int POWER_UP_BOARD_TAG = 121465;
    // The first screen of a new match: the in-game help on the very first match, else the power-up
    // board in free play or the level information in a challenge.
    void showInningsStart() { inningsStart_.showInningsStart(); }
    // Each of the three screens by itself: the help (preInningsStep 1), the power-up board (3), the
    // level information (2).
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

    // ---- Pause, exit, back key and navigation: MatchExits (match_exits.*) ----
    // The HUD's buttons: the coin shop; the pause popup.
    void tmkCoinsClicked(engine::Ref* sender) { exits_.tmkCoinsClicked(sender); }
    void goPauseButton(engine::Ref* sender) { exits_.goPauseButton(sender); }
    // The pause popup: play on (the next ball after the countdown), home (sets leavingMatch and asks
    // the quit confirmation), settings.
    void resumeGame(engine::Ref* sender) { exits_.resumeGame(sender); }
    void gotoExit(engine::Ref* sender) { exits_.gotoExit(sender); }
    void settingClick(engine::Ref* sender) { exits_.settingClick(sender); }
    // The quit confirmation: yes leaves for the menu (free play) or the ladder (exitYes, a challenge);
    // no goes back to the pause popup.
    void gotoMenu(engine::Ref* sender) { exits_.gotoMenu(sender); }
    void exitYes(engine::Ref* sender) { exits_.exitYes(sender); }
    void closeConfirm(engine::Ref* sender) { exits_.closeConfirm(sender); }
    // End screens: retry (the cross promotion, the ad counter, the energy rule, the countdown), home
    // and to the ladder; each may stand back for a cross-promotion banner first.
    void replay(engine::Ref* sender) { exits_.replay(sender); }
    void homeClicked(engine::Ref* sender) { exits_.homeClicked(sender); }
    void gotoChallenge(engine::Ref* sender) { exits_.gotoChallenge(sender); }
    // The back key's last resort (what the screen on top asks for), and the back key itself: the offer
    // wall, the countdown, the overlay stack, then exitClicked.
    void exitClicked(engine::Ref* sender) { exits_.exitClicked(sender); }
    void MyBackKey() { exits_.MyBackKey(); }
    // Removes the power texts (stage tags 13719, 13720) when present. Nothing in the match shows them
    // today; the fixed name stays, doing just that.
    void RemovePowerText(float dt) { exits_.RemovePowerText(dt); }
    // Switches to `state` once; later requests and the frame step wait for the cross-fade.
    void leaveMatch(STATE_IDS state) { exits_.leaveMatch(state); }
    // True from the moment a way out of the scene is taken (see leavingScene_).
    bool isLeaving() const { return leavingScene_; }
    // Full-screen ads asked for by retry and home (tests read it).
    int adRequests() const { return adRequests_; }

    // ---- Save-me offer: SaveMeOffer (save_me_offer.*) ----
    // Tags of the save-me offer's nodes inside popupLayer.
    static constexpr int OVERLAY_PANEL_TAG = 4000;
    static constexpr int SAVE_ME_TAG = 1000;
    // The last wicket without an extra wicket: the offer when one is due, else the innings ends.
    void applySaveMeRule() { saveMe_.applySaveMeRule(); }
    // The offer's video button (the energy overlay's while no offer is open), its coin button (the shop
    // when coins are short; nothing resumes unless the payment was stored) and its close (declined: the
    // innings summary).
    void playVideoCalled(engine::Ref* sender) { saveMe_.playVideoCalled(sender); }
    void onCoinClickedSaveme(engine::Ref* sender) { saveMe_.onCoinClickedSaveme(sender); }
    void closeSaveMe(engine::Ref* sender) { saveMe_.closeSaveMe(sender); }
    // The innings goes on after a paid offer: countdown, popup down, delivery clock back to 0.
    void resumeSaveMe() { saveMe_.resumeSaveMe(); }

    // ---- Shared overlays, observers, the background: MatchOverlays (match_overlays.*) ----
    // Observers of the Java side's notifications ("onVideoPlayed", "notifyOnEnergyUpdate",
    // "onResultInAppRefillEnergy", "onCoinsUpdatedByBee7", "onEnterForeGround"); the argument is unused.
    // A watched video pays one reward: the open offer's, the energy overlay's, or the video's energy.
    void onVideoPlayed(void* object) { sharedOverlays_.onVideoPlayed(object); }
    void notifyOnEnergyUpdate(void* object) { sharedOverlays_.notifyOnEnergyUpdate(object); }
    void onInappDoneRefillEnergy(void* object) { sharedOverlays_.onInappDoneRefillEnergy(object); }
    void UpdateCurrencyBee7(void* object) { sharedOverlays_.UpdateCurrencyBee7(object); }
    // Back from the background: the pause popup, unless something already holds play.
    void onEnterForeGround(void* object) { sharedOverlays_.onEnterForeGround(object); }
    // The energy overlay's coin refill and its close (the end screen beneath shows again).
    void onCoinClicked(engine::Ref* sender) { sharedOverlays_.onCoinClicked(sender); }
    void closeYesNoEnergy(engine::Ref* sender) { sharedOverlays_.closeYesNoEnergy(sender); }
    // Redraws the coin count and the energy text of the HUD (CoinsEnergyDisplay's tags); the argument is
    // unused.
    void refreshLifeTimer(int unused) { sharedOverlays_.refreshLifeTimer(unused); }
    // Opens the coin shop, the energy overlay (not enough energy to retry) or settings.
    void openShop() { sharedOverlays_.openShop(); }
    void noEnergy() { sharedOverlays_.noEnergy(); }
    void openSettings() { sharedOverlays_.openSettings(); }
    // Offers the cross promotion in front of `trigger` (to the ladder, retry, home); true when it shows.
    bool showCrossPromo(const char* key, CP_TRIGGERS trigger) {
        return sharedOverlays_.showCrossPromo(key, trigger);
    }
    // The back key's first taker: closes a cross-promotion banner that is up.
    bool onCPBackPressed() { return sharedOverlays_.onCPBackPressed(); }
    // The coin shop's pack (0, 1, 2) and back buttons; the settings and help overlays' back buttons;
    // taking the offer-wall bubble down.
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

    // ---- End screens: EndScreens (end_screens.*) ----
    // Tag of a four or six celebration on stageLayer; the challenge screens wait for it.
    static constexpr int CELEBRATION_TAG = 112;
    // Built on popupLayer by showPopup: the free-play summary (best score, leaderboard), challenge
    // complete (coins and unlock keys in one store write) and challenge failed.
    void showInningsSummary() { endScreens_.showInningsSummary(); }
    void showChallengeComplete() { endScreens_.showChallengeComplete(); }
    void showChallengeFailed() { endScreens_.showChallengeFailed(); }
    // Their second halves, once any celebration is over; nothing when `layer` is no longer the popup.
    // `reward` is the coins actually stored.
    void showPopUpSuccess(engine::Node* layer, int reward) { endScreens_.showPopUpSuccess(layer, reward); }
    void showPopUpFail(engine::Node* layer) { endScreens_.showPopUpFail(layer); }

    // ---- Delivery: Delivery (delivery.*) ----
    // Builds pendingBall, aims it (setBallDeliveryData: row, marker, release force) and releases it
    // (it becomes currentBall); the marker hides 0.5 s later.
    void throwBall() { delivery_.throwBall(); }
    void createBall(MyBall* ball) { delivery_.createBall(ball); }
    void setBallDeliveryData(MyBall* ball) { delivery_.setBallDeliveryData(ball); }
    void releaseBallforDelivery() { delivery_.releaseBallforDelivery(); }  // fixed name: keep the spelling
    void hideIndicator(float dt) { delivery_.hideIndicator(dt); }
    // Takes a ball's picture, shadow and body out of the match (its delivery reported if it was not).
    void destroyBall(MyBall* ball) { delivery_.destroyBall(ball); }
    // Every ball out; the finished balls out (once per frame step).
    void removeAllBalls() { delivery_.removeAllBalls(); }
    void removeOtherBalls() { delivery_.removeOtherBalls(); }
    // Seconds between deliveries now, in a challenge (CH) and in free play (EL).
    float getBallDeliveryTimeCH() { return delivery_.getBallDeliveryTimeCH(); }
    float getBallDeliveryTimeEL() { return delivery_.getBallDeliveryTimeEL(); }
    // The delivery clock of one frame step.
    void runDeliveryClock(float dt) { delivery_.runDeliveryClock(dt); }

    // ---- Batsman and shots: Batsman (batsman.*) ----
    // The batsman's pictures and the bat's body in its stance.
    void createPlayer() { batsman_.createPlayer(); }
    // A drive (lower half) or a loft (upper half) asked for by a touch; nothing while a shot plays.
    void stroke(engine::Node* sender) { batsman_.stroke(sender); }
    void loft(engine::Node* sender) { batsman_.loft(sender); }
    // The shot's steps, drive (front) and loft: start, each picture, the extra picture, the end.
    void frontShot() { batsman_.frontShot(); }
    void loftShot() { batsman_.loftShot(); }
    void frontAnimRunning() { batsman_.frontAnimRunning(); }
    void loftAnimRunning() { batsman_.loftAnimRunning(); }
    void frontAnimExtraFrame() { batsman_.frontAnimExtraFrame(); }
    void loftAnimExtraFrame() { batsman_.loftAnimExtraFrame(); }
    void frontAnimComp() { batsman_.frontAnimComp(); }
    void loftAnimComp() { batsman_.loftAnimComp(); }
    // The idle tapping between shots: a cycle, its pictures, the next cycle; back to the stance.
    void tapTap(float dt) { batsman_.tapTap(dt); }
    void tapTapAnimRunning() { batsman_.tapTapAnimRunning(); }
    void callTapTap() { batsman_.callTapTap(); }
    void readyToPlay() { batsman_.readyToPlay(); }

    // ---- Frame step: GameLayer (game_layer_physics.cpp) ----
    // The frame step, every 0.02 s once play started; `dt` in seconds. Nothing but the help arrows
    // while countdownRunning, preInningsPhase or playHalted.
    void tick(float dt);
    // physicsSubSteps world steps over `dt` (a touched ball struck in between), then every picture on
    // its body.
    void SetSpriteAsPerBodyPosition(float dt);
    // The game logic of a frame: shadows, the goal test, the delivery clock, each ball's tests.
    void calculationsEveryFrame(float dt);
    // A ball the striking bat touched gets its flight from the hit table, once.
    void check_ball_bat_collision(MyBall* ball);
    // The shadow on the ground line under the ball, fading as it rises.
    void move_ball_shadow(MyBall* ball);

    // ---- Runs, boundaries and wickets: RunsAndScore (runs_and_score.*) ----
    // The wicket test at the stumps: true when `ball` took the wicket this frame.
    bool check_bowled_wicket(MyBall* ball) { return runs_.check_bowled_wicket(ball); }
    // The boundary test at the screen's edges (fixed name: keep the spelling).
    bool check_left_right_boundries(MyBall* ball) { return runs_.check_left_right_boundries(ball); }
    // Books the runs of `ball` by the height where it left the right edge.
    void calculate_run(MyBall* ball) { runs_.calculate_run(ball); }
    // Redraws the score board's numbers.
    void updateScorePanel() { runs_.updateScorePanel(); }
    // The score rules (MatchRules): strike rate and score of `runs` off `balls`.
    static int GetStrikeRate(int runs, int balls);
    static int GetScore(int runs, int balls);
    // The four and six celebrations.
    void showFourAnim() { runs_.showFourAnim(); }
    void showSixAnim() { runs_.showSixAnim(); }

    // ---- Innings goals: GoalsInPlay (goals_in_play.*) ----
    // Whether the current challenge's goals are met; false outside challenge mode.
    bool CheckLevelClear() const { return goals_.CheckLevelClear(); }
    // The in-match achievements the innings has earned, each sent once per run of the app.
    void CheckAchievements() const { goals_.CheckAchievements(); }
    // The goal test of a challenge-mode frame step: the success or failure popup once the outcome is
    // settled, and a fresh innings where it must; true when it ended this frame's processing.
    bool runGoalTest() { return goals_.runGoalTest(); }
    // The goal fields as one record.
    ChallengeGoal currentGoals() const { return goals_.currentGoals(); }

    // ---- Power-ups in play: PowerUpsInPlay (power_ups_in_play.*) ----
    // Tags: the field pick-up on stageLayer, the HUD menu on the scene and, inside that menu, the
    // pick-up icon (the bought icons carry their codes 1 to 5).
    static constexpr int PICKUP_TAG = 13718;
    static constexpr int POWER_UP_HUD_TAG = 1450;
    static constexpr int PICKUP_HUD_ICON_TAG = 10;
    // The power-up bookkeeping right after each delivery is released.
    void countPowerUpsAtDelivery() { powerUps_.countPowerUpsAtDelivery(); }
    // Offers a field pick-up (the caller checks the mode and the bought power-ups).
    void ShowPower() { powerUps_.ShowPower(); }
    // Whether the struck `ball` passes through the pick-up on the field (fixed name: keep the spelling).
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

    // ---- Presentation: MatchPresentation (match_presentation.*) ----
    // The HUD score board; the four run boards on their hinges at the right edge, with their bodies.
    void drawScoreBoard() { presentation_.drawScoreBoard(); }
    void DrawRunRight() { presentation_.DrawRunRight(); }
    // Hangs every run board straight and still, pictures and bodies: an end screen halts the world,
    // and a board caught mid-swing would stay tilted behind it.
    void settleRunBoards() { presentation_.settleRunBoards(); }
    // The speed-up banners ("faster", "hyper"), once each per innings.
    void showHeigherAnim() { presentation_.showHeigherAnim(); }  // fixed name: keep the spelling
    void showHyperAnim() { presentation_.showHyperAnim(); }
    // The countdown: "Ready", "Go" 1.5 s later, then the pause button back (countdownRunning meanwhile).
    void showReadyGo() { presentation_.showReadyGo(); }
    void showGo(float dt) { presentation_.showGo(dt); }
    void goDoneEnablePause() { presentation_.goDoneEnablePause(); }
    // A boundary's flashes, one step each: crowd on and off, floodlights on and off.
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
        bool drive = true;         // the shot that struck it (drive unless a loft was playing)
        bool shotPlayed = false;   // the bat struck it
        int batFrame = 0;          // the shot's step when it struck
        float exitHeight = -1.0f;  // pixels, where it left the right edge; -1 when it did not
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
    // World steps run so far; Batsman clears the bat's swept shapes only once the world has stepped
    // over them (the shot's sub-steps keep adding shapes until then).
    long worldStepCount_ = 0;
    // Shot played on the ball in flight (for the delivery record).
    bool lastShotDrive_ = true;
    bool lastShotPlayed_ = false;

    std::unique_ptr<OverlayStack> overlayStack_;
    engine::Node* dimStrip_ = nullptr;
    // Set for good once a way out of the scene is taken (the three leaving flags: MatchState).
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
