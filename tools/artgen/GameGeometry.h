#pragma once

#include <array>
#include <cmath>

// What the game hard-codes about its sprites, and the sizes chosen to fit it.

// The game's 16-way heading vectors: 0 up, growing clockwise. The odd
// headings lie about 24.1 degrees off the nearest axis, not 22.5.
constexpr float headA = 0.40824830f;
constexpr float headB = 0.70710677f;
constexpr float headC = 0.91287094f;
constexpr std::array<float, 16> headingX = {0,      headA,  headB,  headC,  1,      headC,  headB,  headA,
                                            0,      -headA, -headB, -headC, -1,     -headC, -headB, -headA};
constexpr std::array<float, 16> headingY = {-1,    -headC, -headB, -headA, 0,     headA, headB, headC,
                                            1,     headC,  headB,  headA,  0,     -headA, -headB, -headC};

// Clockwise turn from "up" that makes a sprite drawn pointing up face
// heading h exactly.
inline double headingAngle(int h) { return std::atan2(headingX[h], -headingY[h]); }

struct MountPoint {
    int x;
    int y;
};

// Where the game centres a jeep's gun in jeep frame k, from the frame's
// top-left corner.
constexpr std::array<MountPoint, 8> jeepGunMounts = {
    {{23, 28}, {15, 26}, {14, 22}, {13, 13}, {16, 10}, {28, 18}, {24, 16}, {29, 29}}};

// Frame sizes. Enemies must stay within 45 pixels, the explosion must fit
// inside every vehicle frame (its vehicle's save-under erases it), and with a
// 44-pixel jeep, a 12-pixel gun and an 8-pixel flash every gun direction on
// every mount stays inside the jeep frame (the tight case is mount (29, 29)
// firing down-right: the flash ends at pixel 42 of 0..43).
constexpr int tankSize = 40;
constexpr int jeepSize = 44;
constexpr int gunSize = 12;
constexpr int flashSize = 8;
constexpr int explosionSize = 40;
constexpr int tankShellSize = 5;
constexpr int jeepRoundSize = 4;

// How far behind the middle of the jeep's body its gun ring sits.
constexpr double jeepRingBehind = 6.0;
