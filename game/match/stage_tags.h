#pragma once
// Tags of the match's own nodes on stageLayer that more than one part of the match looks up. (Tags
// that one part sets and reads are declared with that part; the ball pictures' range is MatchState's.)

namespace stage_tags {

constexpr int STADIUM = 1100;
constexpr int CROWD = 1110;   // the crowd picture a boundary flashes
constexpr int LIGHTS = 1111;  // the floodlights' menu; its four lights are LIGHT_FIRST + 0..3
constexpr int LIGHT_FIRST = 2200;
// The countdown's two pictures: while either is up no popup opens and the back key waits.
constexpr int READY = 2115;
constexpr int GO = 2116;
// The power texts RemovePowerText takes down.
constexpr int POWER_TEXT_FIRST = 13719;
constexpr int POWER_TEXT_SECOND = 13720;

}  // namespace stage_tags
