#pragma once
// Runs, boundaries and wickets: the wicket test at the stumps, the boundary test at the screen's edges
// that books 1, 2, 4 or 6 runs by where the ball leaves, the score board's numbers and the four and six
// celebrations; each finished delivery reported to onDeliveryDone. Main thread only.

class GameLayer;
class MyBall;

class RunsAndScore {
  public:
    // `match` owns this component and outlives it.
    explicit RunsAndScore(GameLayer& match) : match_(match) {}
    // Hands `ball`'s delivery record to onDeliveryDone, once per ball (runs, a wicket, or neither).
    void reportDelivery(MyBall* ball, bool wicket);

    // The work behind GameLayer's names of the same name, in its order and with its contracts.
    // The wicket test at the stumps: true when `ball` took the wicket this frame.
    bool check_bowled_wicket(MyBall* ball);
    // The boundary test at the screen's edges (fixed name: keep the spelling).
    bool check_left_right_boundries(MyBall* ball);
    // Books the runs of `ball` by the height where it left the right edge.
    void calculate_run(MyBall* ball);
    // Redraws the score board's numbers.
    void updateScorePanel();
    // The four and six celebrations.
    void showFourAnim();
    void showSixAnim();

  private:
    GameLayer& match_;
    void showBoundaryEffect(const char* prefix);
};
