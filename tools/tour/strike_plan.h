#pragma once
// When to touch for each delivery row, as the batting bot's sweep measures it: the timing the walks
// through the game bat with.

#include <array>

namespace tour {

// When to touch for each delivery row: the shot and the time after the release (ms) in the middle of
// its widest scoring window, as the batting bot's sweep measures them.
// For the wicket, a touch that misses the ball so that it takes the stumps.
struct StrikePlan {
    std::array<bool, 8> drive{};
    std::array<int, 8> touchMs{};  // -1: nothing scores off this row, leave it
    std::array<bool, 8> outDrive{};
    std::array<int, 8> outMs{};  // -1: no touch loses the wicket to this row, leave it
};

// The plan from the batting bot's sweep, the one the bot keeps for this game or, when none is kept,
// measured in an engine of its own (and kept). Call it before the walk's own platform exists (the bot
// sets up and tears down the engine's singletons). The sweep draws no seed: the plan is the game's.
StrikePlan measureStrikePlan();

}  // namespace tour
