#include "vehicles/Headings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

std::uint32_t bits(float value)
{
    std::uint32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
}

// The three diagonal magnitudes by bit pattern, so a constant typed with a
// digit too few (rounding to a neighbouring float) is caught.
constexpr std::uint32_t aBits = 0x3ED105ECu;
constexpr std::uint32_t bBits = 0x3F3504F3u;
constexpr std::uint32_t cBits = 0x3F69B1E9u;
constexpr std::uint32_t oneBits = 0x3F800000u;
constexpr std::uint32_t signBit = 0x80000000u;

enum Magnitude { zero, a, b, c, one };

std::uint32_t patternOf(Magnitude m, int sign)
{
    std::uint32_t pattern = 0;
    switch (m) {
    case zero:
        return 0;
    case a:
        pattern = aBits;
        break;
    case b:
        pattern = bBits;
        break;
    case c:
        pattern = cBits;
        break;
    case one:
        pattern = oneBits;
        break;
    }
    return sign < 0 ? (pattern | signBit) : pattern;
}

TEST(HeadingsTest, EveryEntryHasTheExactBitPattern)
{
    struct Entry {
        Magnitude x;
        int xSign;
        Magnitude y;
        int ySign;
    };
    const Entry table[16] = {
        {zero, 1, one, -1}, {a, 1, c, -1},  {b, 1, b, -1},  {c, 1, a, -1},
        {one, 1, zero, 1},  {c, 1, a, 1},   {b, 1, b, 1},   {a, 1, c, 1},
        {zero, 1, one, 1},  {a, -1, c, 1},  {b, -1, b, 1},  {c, -1, a, 1},
        {one, -1, zero, 1}, {c, -1, a, -1}, {b, -1, b, -1}, {a, -1, c, -1},
    };
    for (int h = 0; h < 16; ++h) {
        // A zero entry may be +0 or -0: both move nothing.
        const std::uint32_t expectX = patternOf(table[h].x, table[h].xSign);
        const std::uint32_t expectY = patternOf(table[h].y, table[h].ySign);
        EXPECT_EQ(bits(headingX[h]) & (expectX == 0 ? ~signBit : ~0u), expectX) << "h = " << h;
        EXPECT_EQ(bits(headingY[h]) & (expectY == 0 ? ~signBit : ~0u), expectY) << "h = " << h;
    }
}

TEST(HeadingsTest, EveryVectorHasUnitLengthAndTurnsClockwise)
{
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    for (int h = 0; h < 16; ++h) {
        const float length = headingX[h] * headingX[h] + headingY[h] * headingY[h];
        EXPECT_NEAR(length, 1.0f, 2 * epsilon) << "h = " << h;
        // Clockwise on a y-down screen: the cross product with the next is positive.
        const int next = (h + 1) % 16;
        EXPECT_GT(headingX[h] * headingY[next] - headingY[h] * headingX[next], 0.3f) << "h = " << h;
    }
    // The odd headings lie about 24.1 degrees off the nearest axis, not 22.5.
    const double offAxis =
        std::atan2(static_cast<double>(headingX[1]), -headingY[1]) * 45.0 / std::atan(1.0);
    EXPECT_NEAR(offAxis, 24.09, 0.01);
}

} // namespace
