#pragma once
// The match's presentation: the HUD score board with its scrolling text, the four run boards hanging on
// their hinges at the right edge (bodies of the world), the speed-up banners, the "Ready"/"Go"
// countdown, and the crowd and floodlight flashes of a boundary. Main thread only.

class GameLayer;

class MatchPresentation {
  public:
    // `match` owns this component and outlives it.
    explicit MatchPresentation(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The HUD score board; the four run boards on their hinges at the right edge, with their bodies.
    void drawScoreBoard();
    void DrawRunRight();
    // Hangs every run board straight and still, pictures and bodies: an end screen halts the world,
    // and a board caught mid-swing would stay tilted behind it.
    void settleRunBoards();
    // The speed-up banners ("faster", "hyper"), once each per innings.
    void showHeigherAnim();
    void showHyperAnim();
    // The countdown: "Ready", "Go" 1.5 s later, then the pause button back (countdownRunning meanwhile).
    void showReadyGo();
    void showGo(float dt);
    void goDoneEnablePause();
    // A boundary's flashes, one step each: crowd on and off, floodlights on and off.
    void showcrowd(float dt);
    void hidecrowd(float dt);
    void showlightOn(float dt);
    void hidelightOff(float dt);

  private:
    GameLayer& match_;
    void showSpeedBanner(const char* prefix);
    void setLights(bool evenOn);
};
