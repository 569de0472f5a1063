/*
 * Answers the match's questions by table lookup and arithmetic, keeping no state between calls.
 * For a delivery, chooseDeliveryRow picks an index, deliveryRow fetches the row and releaseForce
 * turns it into a push. For a struck ball, hitFor gives speed and angle, and runZone gives the
 * zone that runsForZone and runBoardName take. Indexes and zones out of range get a fixed answer
 * instead of reaching past a table.
 */
#include "match/match_rules.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The order of the rows matters: chooseDeliveryRow takes the first EASY_ROWS of them as the easy
// set.
constexpr DeliveryRow DELIVERY_TABLE[MatchRules::DELIVERY_ROWS] = {
    {422.8851f, 39.33296f, 1.7f, 340.0f, -3800.0f, -1400.0f},
    {532.4749f, 29.854992f, 1.4f, 360.0f, -3400.0f, -1800.0f},
    {434.64392f, 34.664032f, 1.7f, 340.0f, -3200.0f, -1000.0f},
    {532.18054f, 30.177605f, 1.4f, 330.0f, -3200.0f, -1400.0f},
    {22.225441f, 29.775206f, 2.0f, 330.0f, -4800.0f, -800.0f},
    {16.944942f, 32.534534f, 2.0f, 350.0f, -4400.0f, -700.0f},
    {253.2094f, 30.99169f, 1.8f, 300.0f, -4200.0f, -900.0f},
    {191.03061f, 30.91475f, 1.8f, 360.0f, -3800.0f, -800.0f},
};

constexpr float DEFAULT_EASY_TIME = 4.0f;
constexpr float DEFAULT_MEDIUM_TIME = 3.0f;
constexpr float DEFAULT_HARD_TIME = 2.0f;

float orDefault(float value, float fallback) {
    // The comparison also sends NaN to the fallback.
    return value > 0.0f ? value : fallback;
}

// s = 150 - k y and a = m s, both products in double precision, stored as floats.
HitResult line(double k, double m, float y) {
    // For example line(0.8, 0.15, 100) gives speed 150 - 80 = 70 and angle 10.5. With k = 0.8 the
    // speed turns negative above y = 187.5, and the angle with it.
    const float speed = static_cast<float>(150.0 - k * static_cast<double>(y));
    const float angle = static_cast<float>(m * static_cast<double>(speed));
    return {speed, angle};
}

int saturate(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

const DeliveryRow& MatchRules::deliveryRow(int index) {
    if (index < 0 || index >= DELIVERY_ROWS) return DELIVERY_TABLE[0];
    return DELIVERY_TABLE[index];
}

int MatchRules::rowNearestMarker(float x, float y) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int row = 0; row < DELIVERY_ROWS; ++row) {
        // The distance is the sum of the x and y differences, not the straight line. The strict
        // comparison below leaves a tie with the lower row.
        const float distance =
            std::fabs(DELIVERY_TABLE[row].markerX - x) + std::fabs(DELIVERY_TABLE[row].markerY - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = row;
        }
    }
    return best;
}

int MatchRules::chooseDeliveryRow(int currentChallenge, bool easyBallsActive,
                                  const std::function<int(int)>& randomBelow) {
    const int rows = (currentChallenge <= 4 || easyBallsActive) ? EASY_ROWS : DELIVERY_ROWS;
    const int row = randomBelow ? randomBelow(rows) : 0;
    // The number comes from a function of the caller's, so it is checked again; an empty function
    // or a result out of range gives row 0.
    return (row >= 0 && row < rows) ? row : 0;
}

void MatchRules::releaseForce(const DeliveryRow& row, float& fx, float& fy) {
    // Row 0 gives -3800 * 0.2 / 32 = -23.75 and -1400 * 0.15 / 32 = -6.5625.
    fx = row.horizontal * 0.2f / PTM_RATIO;
    fy = row.vertical * 0.15f / PTM_RATIO;
}

HitResult MatchRules::hitFor(int batFrame, bool loft, bool powerBat, float y) {
    // Bat steps fall into three bands: up to 9, 10 to 14, and 15 on. In each the power bat is
    // decisive and loft no longer counts. Step 12, a plain drive at y = 100, gives speed 80 and
    // angle 3.2.
    if (batFrame <= 9) {
        if (powerBat) return batFrame <= 4 ? line(0.6, 0.3, y) : line(0.7, 0.2, y);
        return loft ? line(0.8, 0.15, y) : line(0.8, 0.02, y);
    }
    if (batFrame <= 14) {
        if (powerBat || loft) return line(0.7, 0.2, y);
        return line(0.7, 0.04, y);
    }
    if (powerBat) return batFrame <= 16 ? line(0.6, 0.3, y) : line(0.7, 0.2, y);
    return loft ? line(0.6, 0.3, y) : line(0.6, 0.08, y);
}

int MatchRules::runZone(float y, float visibleHeight) {
    const double h = visibleHeight;
    const double height = y;
    // On a screen 640 high, 160 is still zone 0, 161 is zone 1 and 500 is zone 3. Heights below
    // zero count as zone 0.
    if (height <= 0.25 * h) return 0;
    if (height <= 0.5 * h) return 1;
    if (height <= 0.75 * h) return 2;
    return 3;
}

int MatchRules::runsForZone(int zone, int activePickup, int boughtPower) {
    static constexpr int NORMAL[4] = {1, 2, 4, 6};
    static constexpr int FLAP_CHANGE[4] = {6, 4, 2, 1};
    if (zone < 0 || zone > 3) return 0;
    // Tested before the bought powers, so zone 3 pays 1 run during the flap change even when all
    // sixes were bought.
    if (activePickup == 4) return FLAP_CHANGE[zone];
    if (boughtPower == 3) return 6;
    if (boughtPower == 2) return 4;
    return NORMAL[zone];
}

const char* MatchRules::runBoardName(int zone) {
    static constexpr const char* NAMES[4] = {"1R", "2R", "4R", "6R"};
    if (zone < 0 || zone > 3) return "";
    return NAMES[zone];
}

DeliveryInterval MatchRules::deliveryIntervalEndless(int ballsFaced, int easyBalls, int mediumBalls,
                                                     float easyTime, float mediumTime, float hardTime) {
    const float hard = orDefault(hardTime, DEFAULT_HARD_TIME);
    float t = 0.0f;
    int band = 0;
    // With 6 easy and 12 medium balls, counts 0 to 5 are easy, 6 to 17 medium and 18 on hard.
    if (ballsFaced < easyBalls) {
        t = orDefault(easyTime, DEFAULT_EASY_TIME);
    } else if (ballsFaced < static_cast<int64_t>(easyBalls) + mediumBalls) {  // the sum of two settings
        t = orDefault(mediumTime, DEFAULT_MEDIUM_TIME);
        band = 1;
    } else {
        t = hard;
        band = 2;
    }
    // The hard time is the floor for every band. An easy time of 1.5 s with a hard time of 2 s
    // gives 2 s, yet the band stays 0.
    return {t > hard ? t : hard, band};
}

float MatchRules::deliveryIntervalChallenge(float mediumTime, float hardTime) {
    const float medium = orDefault(mediumTime, DEFAULT_MEDIUM_TIME);
    const float hard = orDefault(hardTime, DEFAULT_HARD_TIME);
    return medium > hard ? medium : hard;
}

int MatchRules::strikeRate(int runs, int balls) {
    if (balls <= 0) return 0;
    // 7 runs off 3 balls give 233.33, returned as 233.
    const float rate = static_cast<float>(runs) / static_cast<float>(balls) * 100.0f;
    // Beyond the int range the float-to-int conversion would be undefined.
    if (rate >= 2147483520.0f) return INT_MAX;
    // 2147483520 is the largest float below 2^31, so whatever passes both tests fits an int.
    if (rate <= -2147483520.0f) return INT_MIN;
    return static_cast<int>(rate);
}

int MatchRules::score(int runs, int balls) {
    // The product is formed in 64 bits, where two ints cannot overflow, and only then cut to the
    // int range.
    return saturate(static_cast<int64_t>(runs) * strikeRate(runs, balls));
}
