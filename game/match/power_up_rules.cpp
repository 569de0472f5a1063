/*
 * Answers the power-up questions that need no scene: which pictures belong to a pick-up or a
 * board, where a pick-up stands, and what the HUD icons carry. The answers come from constant
 * tables and the arguments.
 */
#include "match/power_up_rules.h"

#include <cstring>

namespace {

// In code order without gaps, since pickup() reads code 1 at index 0.
constexpr PickupInfo PICKUPS[] = {
    {1, "pickupNoStumps", "no-stumps_", "no_stumps.png", "no_stumps"},
    {2, "pickupDoubleRuns", "X2_", "double_runs.png", "double_run"},
    {3, "pickupPowerBat", "power_bat_", "power_bat.png", "power_bat"},
    {4, "pickupFlapChange", "flip_change_", "flip_change.png", "flap_change"},
};

// Offsets from the right and top edges.
constexpr float SPOTS[PowerUpRules::PICKUP_SPOTS][2] = {
    {250, 286}, {250, 392}, {250, 530}, {150, 200}, {150, 286}, {150, 392}, {150, 530},
};

constexpr const char* BOARD_NAMES[4] = {"1R", "2R", "4R", "6R"};
// Rows: normal, all fours, all sixes, flap change; columns: the boards in BOARD_NAMES order.
constexpr const char* BOARD_PICTURES[4][4] = {
    {"1right", "2right", "4right", "6right"},
    {"4right", "4right", "4right", "4right"},
    {"6right", "6right", "6right", "6right"},
    {"6right", "4right", "2right", "1right"},
};

}  // namespace

const PickupInfo* PowerUpRules::pickup(int code) {
    if (code < 1 || code > 4) return nullptr;
    return &PICKUPS[code - 1];
}

engine::Vec2 PowerUpRules::pickupSpot(int index, float width, float height) {
    // The remainder keeps the sign of the dividend, so -1 % 7 is -1 and the next line turns it
    // into spot 6.
    int i = index % PICKUP_SPOTS;
    if (i < 0) i += PICKUP_SPOTS;
    return engine::Vec2(width - SPOTS[i][0], height - SPOTS[i][1]);
}

const char* PowerUpRules::boardPicture(const char* boardName, BoardState state) {
    if (!boardName) return nullptr;
    for (int b = 0; b < 4; ++b) {
        if (std::strcmp(boardName, BOARD_NAMES[b]) == 0) return BOARD_PICTURES[static_cast<int>(state)][b];
    }
    return nullptr;
}

std::vector<BoughtIcon> PowerUpRules::boughtIcons(const bool switches[5], int easyBallsLeft,
                                                  int boughtPowerBalls) {
    std::vector<BoughtIcon> icons;
    int slot = 0;
    for (int code = 1; code <= 5; ++code) {
        if (!switches[code - 1]) continue;
        // Counted before the skip below, so a left-out icon keeps its gap: with easy balls at 7
        // and three balls played under all fours, all fours still stands in slot 2 with number 4.
        slot += 1;
        int number = -1;
        if (code == 3) number = easyBallsLeft;
        if (code == 4 || code == 5) number = 7 - boughtPowerBalls;
        if (number >= 7) continue;
        icons.push_back({code, slot, number});
    }
    return icons;
}
