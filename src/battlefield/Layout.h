#pragma once

// Where the battlefield's tiles go. Header-only and free of SDL, so the art
// generator paints its meadow around the very places the game puts the road,
// the craters, the wire and the guard house.

#include <array>

namespace battlefieldLayout {

struct Place {
    int x;
    int y;
};

constexpr int width = 1280;
constexpr int height = 640;

// The road runs down one column from the top edge.
constexpr int roadX = 800;

// One row of wire near the top; pieces starting in this range would block
// the road.
constexpr int wireY = 11;
constexpr int roadGapFirst = 795;
constexpr int roadGapLast = 887;

constexpr Place largeCrater = {320, 400};
constexpr std::array<Place, 3> smallCraters = {{{1060, 200}, {810, 450}, {960, 390}}};
constexpr Place guardHouse = {795, 0};

} // namespace battlefieldLayout
