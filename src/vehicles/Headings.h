#pragma once

// The game's direction and placement tables. Header-only and free of SDL, so
// the art generator draws its frames from the very numbers the game moves
// and fires by.

#include <array>
#include <cstddef>

namespace headingParts {

// The floats nearest 1/sqrt(6), sqrt(1/2) and sqrt(5/6): bit patterns
// 3ED105EC, 3F3504F3 and 3F69B1E9.
constexpr float a = 0.40824830f;
constexpr float b = 0.70710677f;
constexpr float c = 0.91287094f;

} // namespace headingParts

// Direction vectors of the 16 headings, 0 pointing up and growing clockwise.
// Every entry has length 1; the odd headings lie about 24.1 degrees off the
// nearest axis (they are built from 1/sqrt(6) and sqrt(5/6)), not 22.5.
// An 8-way direction k is entry 2k.
inline constexpr std::array<float, 16> headingX = {
    0,  headingParts::a,  headingParts::b,  headingParts::c,
    1,  headingParts::c,  headingParts::b,  headingParts::a,
    0,  -headingParts::a, -headingParts::b, -headingParts::c,
    -1, -headingParts::c, -headingParts::b, -headingParts::a};
inline constexpr std::array<float, 16> headingY = {
    -1, -headingParts::c, -headingParts::b, -headingParts::a,
    0,  headingParts::a,  headingParts::b,  headingParts::c,
    1,  headingParts::c,  headingParts::b,  headingParts::a,
    0,  -headingParts::a, -headingParts::b, -headingParts::c};

struct MountPoint {
    int x;
    int y;
};

// Where the middle of a jeep's gun sits on the jeep's image, for each of its
// 8 headings, in pixels from the image's top-left corner.
inline constexpr std::array<MountPoint, 8> jeepGunMounts = {{
    {23, 28},
    {15, 26},
    {14, 22},
    {13, 13},
    {16, 10},
    {28, 18},
    {24, 16},
    {29, 29},
}};

// Where a bullet fired along a 16-way heading starts on the shooter's
// rectangle, in quarters of its width and height: clockwise around the edge
// from the middle of the top, one sixteenth of the way per heading. An enemy
// tank facing 8-way direction k fires from entry 2k (edge middles and
// corners).
inline constexpr std::array<MountPoint, 16> muzzleQuarters = {{
    {2, 0},
    {3, 0},
    {4, 0},
    {4, 1},
    {4, 2},
    {4, 3},
    {4, 4},
    {3, 4},
    {2, 4},
    {1, 4},
    {0, 4},
    {0, 3},
    {0, 2},
    {0, 1},
    {0, 0},
    {1, 0},
}};

// The muzzle point of heading h on a w x h rectangle, from its top-left
// corner. Quarters are taken as q * size / 4, which rounds toward zero.
constexpr MountPoint muzzleOffset(int heading, int width, int height)
{
    const MountPoint& q = muzzleQuarters[static_cast<std::size_t>(heading)];
    return {q.x * width / 4, q.y * height / 4};
}

// Where a jeep's muzzle flash goes from the gun's mount, by gun direction, in
// halves of the first gun image's width and height (rounded toward zero).
inline constexpr std::array<MountPoint, 8> flashSteps = {{
    {0, -1},
    {1, -1},
    {1, 0},
    {1, 1},
    {0, 1},
    {-1, 1},
    {-1, 0},
    {-1, -1},
}};
