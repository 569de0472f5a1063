#pragma once
// Power-ups in play: the field pick-up offered during an innings (no wicket, double runs, power bat,
// flap change) with its effect, the bought all fours and all sixes on the run boards, the introduction of
// a bought power-up after the countdown and the HUD's power-up icons. The rules behind them are
// PowerUpRules; the state is the scene's power-up fields. Main thread only.

class GameLayer;
class MyBall;

class PowerUpsInPlay {
  public:
    // `match` owns this component and outlives it.
    explicit PowerUpsInPlay(GameLayer& match) : match_(match) {}

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The power-up bookkeeping right after each delivery is released.
    void countPowerUpsAtDelivery();
    // Offers a field pick-up (the caller checks the mode and the bought power-ups).
    void ShowPower();
    // Whether the struck `ball` passes through the pick-up on the field (fixed name: keep the spelling).
    bool CheckBallColideWithPower(MyBall* ball) const;
    // Removes an uncollected pick-up at once; removes a collected one with its vanishing frames.
    void HidePower();
    void HidePowerWithAnim();
    // Start and end the offered pick-up's effect.
    void StartPowerEffectRandom();
    void RemovePowerEffectRandom();
    // Start and end a bought all fours (boughtPower 2) or all sixes (3) on the run boards.
    void StartPowerEffect();
    void RemovePowerEffect();
    // The introduction of the one bought power-up after the countdown.
    void PowerUpAnimation();
    // Rebuilds the power-up icons of the HUD with their counts.
    void updateHUDPowerUp();
    // The end of the extra-wicket animation: the player is told, and the innings goes on.
    void PowerUpExtraLifeUsed();

  private:
    GameLayer& match_;
    // Gives the four run boards the pictures of a BoardState, keeping their bodies and names.
    void setBoardPictures(int state);
};
