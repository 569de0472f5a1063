// The fixed tables of the power-ups: board pictures by state, HUD icon numbering, pick-up spots.

#include "match/power_up_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls the static lookups of PowerUpRules directly and compares their answers with values written
// out by hand. There is no scene and no state shared between the cases, so they can run in any
// order. Inputs outside a table are tried next to the valid ones: names and codes without an entry
// must give null, while a pick-up spot must come out for an integer outside the table too.
TEST(PowerUpRules, BoardPicturesByState) {
    struct Row {
        BoardState state;
        const char* pictures[4];
    };
    const Row rows[] = {
        {BoardState::NORMAL, {"1right", "2right", "4right", "6right"}},
        {BoardState::ALL_FOURS, {"4right", "4right", "4right", "4right"}},
        {BoardState::ALL_SIXES, {"6right", "6right", "6right", "6right"}},
        {BoardState::FLAP_CHANGE, {"6right", "4right", "2right", "1right"}},
    };
    const char* boards[4] = {"1R", "2R", "4R", "6R"};
    for (const Row& row : rows) {
        for (int b = 0; b < 4; ++b) {
            const char* got = PowerUpRules::boardPicture(boards[b], row.state);
            // A null here has to end the case, because the next line builds a std::string from the
            // pointer.
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::string(got), row.pictures[b]) << boards[b];
        }
    }
    EXPECT_EQ(PowerUpRules::boardPicture("H", BoardState::NORMAL), nullptr);
    EXPECT_EQ(PowerUpRules::boardPicture(nullptr, BoardState::NORMAL), nullptr);
}

TEST(PowerUpRules, BoughtIconsInCodeOrderWithTheirCounts) {
    // Extra wicket, score doubler, easy balls, all fours, all sixes.
    const bool all[5] = {true, true, true, true, true};
    // The first count is shown as it is and the second as 7 minus the count: 4 gives 4 on code 3,
    // and 2 gives 5 on code 4.
    auto icons = PowerUpRules::boughtIcons(all, 4, 2);
    ASSERT_EQ(icons.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(icons[i].code, i + 1);
        EXPECT_EQ(icons[i].slot, i + 1);
    }
    // Icons without a count carry -1 as their number.
    EXPECT_EQ(icons[0].number, -1);
    EXPECT_EQ(icons[1].number, -1);
    EXPECT_EQ(icons[2].number, 4);
    EXPECT_EQ(icons[3].number, 5);

    // Before the first covered delivery the counts would read 7: those icons are left out, and the
    // others keep their places.
    const bool some[5] = {false, true, true, false, true};
    // Codes 2, 3 and 5 are bought, but code 3 would show 7 and code 5 would show 7 - 0 = 7, so
    // code 2 remains alone.
    icons = PowerUpRules::boughtIcons(some, 7, 0);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].code, 2);
    EXPECT_EQ(icons[0].slot, 1);
    icons = PowerUpRules::boughtIcons(some, 6, 1);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[2].code, 5);
    // Slots count the bought power-ups, not the codes: code 5 is the third one bought and sits in
    // slot 3.
    EXPECT_EQ(icons[2].slot, 3);
    EXPECT_EQ(icons[2].number, 6);

    const bool none[5] = {};
    EXPECT_TRUE(PowerUpRules::boughtIcons(none, 3, 3).empty());
}

TEST(PowerUpRules, PickupsAndTheirSpots) {
    for (int code = 1; code <= 4; ++code) {
        const PickupInfo* p = PowerUpRules::pickup(code);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->code, code);
    }
    EXPECT_EQ(std::string(PowerUpRules::pickup(2)->vanishPrefix), "X2_");
    EXPECT_EQ(std::string(PowerUpRules::pickup(4)->analytics), "flap_change");
    for (int code : {0, 5, 6, -1}) EXPECT_EQ(PowerUpRules::pickup(code), nullptr) << code;

    const engine::Vec2 first = PowerUpRules::pickupSpot(0, 1136, 640);
    EXPECT_FLOAT_EQ(first.x, 886);
    EXPECT_FLOAT_EQ(first.y, 354);
    const engine::Vec2 last = PowerUpRules::pickupSpot(6, 1136, 640);
    EXPECT_FLOAT_EQ(last.x, 986);
    EXPECT_FLOAT_EQ(last.y, 110);
    // Any random integer picks one of the seven.
    EXPECT_FLOAT_EQ(PowerUpRules::pickupSpot(13, 1136, 640).y, last.y);
    // 13 wraps to 13 - 7 = 6, and -1 must wrap to 6 as well. The plain C++ remainder of -1 by 7 is
    // -1, which would index before the first spot.
    EXPECT_FLOAT_EQ(PowerUpRules::pickupSpot(-1, 1136, 640).y, last.y);
}

}  // namespace
