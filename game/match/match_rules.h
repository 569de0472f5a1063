#pragma once
// The match's fixed numbers and pure rules: the delivery table, the hit table, the run zones, the
// delivery interval, strike rate and score. No engine or world state; GameLayer applies them.

#include <functional>

// One of the eight fixed deliveries. Pixels, seconds, and the raw push columns (see releaseForce).
struct DeliveryRow {
    float markerX;
    float markerY;
    float markerHideDelay;  // seconds the target marker stays up
    float releaseHeight;    // start height of the ball, pixels
    float horizontal;
    float vertical;
};

// Speed (m/s, negative sends the ball backwards) and climb angle (degrees) of a struck ball.
struct HitResult {
    float speed;
    float angle;
};

// The delivery interval of free play and the bowling band it comes from (0 easy, 1 medium, 2 hard).
struct DeliveryInterval {
    float seconds;
    int band;
};

class MatchRules {
  public:
    static constexpr int DELIVERY_ROWS = 8;
    static constexpr int EASY_ROWS = 3;
    static constexpr float PTM_RATIO = 32.0f;  // pixels per metre

    // Row `index` of the delivery table; an index outside 0..7 gives row 0.
    static const DeliveryRow& deliveryRow(int index);
    // The row whose target marker lies nearest `marker` (pixels): what a player reads off the pitch.
    static int rowNearestMarker(float x, float y);
    // Row for the next ball: the easy set (rows 0..2) up to challenge index 4 or while easy balls are
    // active, else any row. `randomBelow(n)` gives a uniform integer 0..n-1.
    static int chooseDeliveryRow(int currentChallenge, bool easyBallsActive,
                                 const std::function<int(int)>& randomBelow);
    // The push applied once at release, newtons: (horizontal * 0.2 / 32, vertical * 0.15 / 32).
    static void releaseForce(const DeliveryRow& row, float& fx, float& fy);

    // The hit table: speed and angle for the bat step `batFrame`, a loft or a drive, the power bat, and
    // the ball height `y` in pixels. The power bat's factor 6 is applied by the caller to the velocity.
    static HitResult hitFor(int batFrame, bool loft, bool powerBat, float y);

    // The zone 0..3 through which a ball at height `y` (pixels) leaves the right edge of a screen
    // `visibleHeight` pixels high; the quarter boundaries belong to the lower zone.
    static int runZone(float y, float visibleHeight);
    // Runs of a zone: the flap-change column while that pick-up (4) is active, else all sixes (3) or all
    // fours (2) when bought, else 1, 2, 4, 6.
    static int runsForZone(int zone, int activePickup, int boughtPower);
    // Node name of the run board of a zone: "1R", "2R", "4R", "6R".
    static const char* runBoardName(int zone);

    // Free play's interval for `ballsFaced` balls with the band sizes and band times of the settings.
    // Times of 0 or less (absent settings) fall back to 4, 3 and 2 s, so balls never come every frame.
    static DeliveryInterval deliveryIntervalEndless(int ballsFaced, int easyBalls, int mediumBalls,
                                                    float easyTime, float mediumTime, float hardTime);
    // Challenge interval: the larger of the medium and hard times (with the same fall-backs).
    static float deliveryIntervalChallenge(float mediumTime, float hardTime);

    // runs / balls * 100 in single precision, truncated; 0 when balls <= 0. Saturates at INT_MAX.
    static int strikeRate(int runs, int balls);
    // runs * strikeRate(runs, balls), saturated to the int range.
    static int score(int runs, int balls);
};
