#pragma once
// The fixed tables of the power-ups in play: the four field pick-ups with their pictures and analytics
// names, the seven spots where a pick-up appears, the run-board pictures under each board state and
// the numbers the HUD icons carry. No engine or world state; GameLayer applies them.

#include <vector>

#include "engine/types.h"

// One field pick-up (codes 1..4 of offeredPickup and activePickup; 5 is the quiet draw with no picture).
struct PickupInfo {
    int code;
    const char* fieldPicture;  // atlas frame is this name + ".png"
    const char* vanishPrefix;  // vanishing frames "%s%d.png", 1..6
    const char* hudIcon;       // atlas frame of the HUD icon
    const char* analytics;     // value of the "POWERUP_RAND" event
};

// Which pictures the four run boards show.
enum class BoardState { NORMAL, ALL_FOURS, ALL_SIXES, FLAP_CHANGE };

// One icon of the HUD's bought power-ups, in the order they are laid out.
struct BoughtIcon {
    int code;    // 1 extra wicket, 2 score doubler, 3 easy balls, 4 all fours, 5 all sixes
    int slot;    // i = 1, 2, ... among the switches that are on
    int number;  // the count it carries, -1 for none
};

class PowerUpRules {
  public:
    static constexpr int PICKUP_DOUBLE_RUNS = 2;  // books each scoring ball's runs twice
    static constexpr int PICKUP_NONE = 5;         // the draw that places nothing
    static constexpr int PICKUP_SPOTS = 7;        // spots a pick-up can take
    static constexpr int COVERED_DELIVERIES = 6;  // deliveries a power-up counts after it starts
    static constexpr int EASY_BALLS = 7;          // easy deliveries bought at once

    // The pick-up of `code` 1..4; null for 0, 5 and anything else.
    static const PickupInfo* pickup(int code);
    // Spot `index` (taken modulo 7) on a screen `width` x `height` design units, bottom left origin.
    static engine::Vec2 pickupSpot(int index, float width, float height);
    // The picture stem ("1right", "2right", "4right", "6right") of the board named `boardName` ("1R",
    // "2R", "4R", "6R") in `state`; null for any other name.
    static const char* boardPicture(const char* boardName, BoardState state);

    // The bought icons shown, left to right: each switch that is on (extra wicket, score doubler, easy
    // balls, all fours, all sixes) numbered from 1; easy balls carry `easyBallsLeft`, all fours and all
    // sixes 7 - `boughtPowerBalls`; an icon whose number would be 7 or more is left out.
    static std::vector<BoughtIcon> boughtIcons(const bool switches[5], int easyBallsLeft,
                                               int boughtPowerBalls);
    // The number on the pick-up icon, 7 - `pickupPowerBalls`; the icon shows only while it is below 7.
    static int pickupNumber(int pickupPowerBalls) { return 7 - pickupPowerBalls; }
};
