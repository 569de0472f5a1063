#pragma once
// The match world's collision filter: the category bit of each kind of fixture, the mask of the
// categories each one meets, and the tags fixtures carry as user data. Box2D lets two fixtures collide
// only when each one's mask holds the other's category, and never when they share a negative group.
// The values are the ones the bat's shape files carry ("filter_categoryBits" 2, "filter_maskBits" 4,
// written by assets/generator/batsman.py), so they are fixed by the game data, not free to renumber.

#include <cstdint>

namespace collision {

// Category bits, one per kind of fixture.
constexpr uint16_t CATEGORY_BAT = 0x0002;
constexpr uint16_t CATEGORY_BALL = 0x0004;
constexpr uint16_t CATEGORY_GROUND = 0x0008;
constexpr uint16_t CATEGORY_BOARD = 0x0010;
// The run boards, their top rail and hinges (18). They carry the bat's bit beside their own; no mask of
// the match holds the bat's bit without the board's, so it changes nothing a ball meets.
constexpr uint16_t CATEGORY_RUN_BOARD = CATEGORY_BOARD | CATEGORY_BAT;

// Masks: what each kind meets.
constexpr uint16_t MASK_NOTHING = 0x0000;
// The bat meets balls only (4).
constexpr uint16_t MASK_BAT = CATEGORY_BALL;
// A delivered ball is released behind the run boards at the right edge: it meets nothing until it is
// 160 px inside the screen, then bat, ground and boards (26).
constexpr uint16_t MASK_BALL_RELEASED = MASK_NOTHING;
constexpr uint16_t MASK_BALL_IN_PLAY = CATEGORY_BAT | CATEGORY_GROUND | CATEGORY_BOARD;
// The ground meets balls and boards (20); the boards' own mask leaves the ground out, so only balls land.
constexpr uint16_t MASK_GROUND = CATEGORY_BALL | CATEGORY_BOARD;
// Run boards, rail and hinges meet balls only (4); the six board's top hinge meets nothing (0).
constexpr uint16_t MASK_RUN_BOARD = CATEGORY_BALL;
constexpr uint16_t MASK_TOP_HINGE = MASK_NOTHING;

// The bat and the ground share this negative group, so the resting bat, which stands on the ground line,
// never collides with it.
constexpr int16_t GROUP_BAT_AND_GROUND = -1;

}  // namespace collision

// Fixture user data below this value is a tag, not a MyBall pointer (a pointer is never that small).
constexpr uintptr_t FIXTURE_TAG_LIMIT = 5;
constexpr uintptr_t TAG_STRIKING_BAT = 1;  // drive and loft shapes
constexpr uintptr_t TAG_RUN_BOARD = 2;     // run boards and the top rail
constexpr uintptr_t TAG_GROUND = 3;        // ground, resting bat, hinges and the 6-run board
