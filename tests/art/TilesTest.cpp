// Battlefield tiles: formats, the sizes the layout expects, and joins that do
// not show where the game repeats a tile.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "assets/GameFiles.h"
#include "battlefield/Layout.h"
#include "support/TestSupport.h"

namespace {

using testing_support::gamePath;

struct TileBounds {
    const char* name;
    int minWidth;
    int maxWidth;
    int minHeight;
    int maxHeight;
    int colourType;
};

double difference(const Pixel& p, const Pixel& q)
{
    return (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a)) /
           4.0;
}

// Mean difference across the join between the last column and the first,
// where the game puts copies side by side, against the mean difference
// between neighbouring columns inside the tile.
double horizontalSeamRatio(const Picture& p)
{
    double inside = 0;
    double seam = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x + 1 < p.width; ++x) {
            inside += difference(p.at(x, y), p.at(x + 1, y));
        }
        seam += difference(p.at(p.width - 1, y), p.at(0, y));
    }
    inside /= static_cast<double>(p.height) * (p.width - 1);
    seam /= p.height;
    return seam / inside;
}

double verticalSeamRatio(const Picture& p)
{
    double inside = 0;
    double seam = 0;
    for (int x = 0; x < p.width; ++x) {
        for (int y = 0; y + 1 < p.height; ++y) {
            inside += difference(p.at(x, y), p.at(x, y + 1));
        }
        seam += difference(p.at(x, p.height - 1), p.at(x, 0));
    }
    inside /= static_cast<double>(p.width) * (p.height - 1);
    seam /= p.width;
    return seam / inside;
}

} // namespace

TEST(Tiles, ComeInTheSizesAndFormatsTheBattlefieldLayoutExpects)
{
    const TileBounds sizes[] = {
        // Large enough that its repeats do not show across the view, no
        // larger than the battlefield it is repeated over; without alpha,
        // since every pixel is opaque and an image without alpha covers the
        // battlefield several times faster at a wave start.
        {gameFiles::grass, 64, battlefieldLayout::width, 64, battlefieldLayout::height, pngRgb},
        // From the road's column to the end of the wire's gap.
        {gameFiles::road, 84, battlefieldLayout::roadGapLast + 1 - battlefieldLayout::roadX, 32,
         battlefieldLayout::height, pngRgba},
        {gameFiles::largeCrater, 80, 120, 55, 85, pngRgba},
        {gameFiles::smallCrater, 30, 50, 22, 38, pngRgba},
        {gameFiles::barbedWire, 24, 40, 8, 16, pngRgba},
        {gameFiles::guardHouse, 90, 100, 50, 70, pngRgba},
    };
    for (const TileBounds& s : sizes) {
        const Picture p = readPicture(gamePath(s.name));
        SCOPED_TRACE(s.name);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(p.colourType, s.colourType);
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_GE(p.width, s.minWidth);
        EXPECT_LE(p.width, s.maxWidth);
        EXPECT_GE(p.height, s.minHeight);
        EXPECT_LE(p.height, s.maxHeight);
    }
}

TEST(Tiles, GrassIsOpaqueAndRoadCoversItsColumn)
{
    const Picture grass = readPicture(gamePath(gameFiles::grass));
    ASSERT_GT(grass.width, 0);
    for (const Pixel& p : grass.pixels) {
        ASSERT_EQ(p.a, 255) << "grass is the bottom layer and must hide the black under it";
    }
    const Picture road = readPicture(gamePath(gameFiles::road));
    ASSERT_GT(road.width, 0);
    for (int y = 0; y < road.height; ++y) {
        for (int x = 8; x < road.width - 8; ++x) {
            ASSERT_EQ(road.at(x, y).a, 255)
                << "grass shows through the road at (" << x << ", " << y << ")";
        }
    }
}

TEST(Tiles, OverlaysLetTheGrassShowAroundThem)
{
    for (const char* name : {gameFiles::largeCrater, gameFiles::smallCrater, gameFiles::barbedWire,
                             gameFiles::guardHouse}) {
        const Picture p = readPicture(gamePath(name));
        ASSERT_GT(p.width, 0) << name;
        int clear = 0;
        int solid = 0;
        for (const Pixel& px : p.pixels) {
            clear += px.a == 0;
            solid += px.a == 255;
        }
        EXPECT_GT(clear, 0) << name << " would paint a rectangle over the grass";
        EXPECT_GT(solid, 0) << name << " has nothing fully drawn";
    }
    for (const char* name : {gameFiles::largeCrater, gameFiles::smallCrater}) {
        const Picture p = readPicture(gamePath(name));
        for (const auto& [x, y] : {std::pair<int, int>{0, 0},
                                   {p.width - 1, 0},
                                   {0, p.height - 1},
                                   {p.width - 1, p.height - 1}}) {
            EXPECT_EQ(p.at(x, y).a, 0)
                << name << " corner (" << x << ", " << y << ") shows the tile's box";
        }
    }
}

TEST(Tiles, RepeatedTilesJoinWithoutSeams)
{
    // A seam shows when the jump across the join is well above the usual
    // change from one pixel to the next. The grass joins only where it is
    // smaller than the battlefield; as large as it, it is laid once.
    constexpr double worstRatio = 1.6;
    const Picture grass = readPicture(gamePath(gameFiles::grass));
    const Picture road = readPicture(gamePath(gameFiles::road));
    const Picture wire = readPicture(gamePath(gameFiles::barbedWire));
    ASSERT_GT(grass.width, 0);
    ASSERT_GT(road.width, 0);
    ASSERT_GT(wire.width, 0);
    if (grass.width < battlefieldLayout::width) {
        EXPECT_LT(horizontalSeamRatio(grass), worstRatio);
    }
    if (grass.height < battlefieldLayout::height) {
        EXPECT_LT(verticalSeamRatio(grass), worstRatio);
    }
    EXPECT_LT(verticalSeamRatio(road), worstRatio);
    EXPECT_LT(horizontalSeamRatio(wire), worstRatio);
}

namespace {

// Hue in degrees and saturation 0..1 of a pixel, as HSV has them.
std::pair<double, double> hueAndSaturation(const Pixel& p)
{
    const double high = std::max({p.r, p.g, p.b});
    const double low = std::min({p.r, p.g, p.b});
    if (high <= 0 || high == low) {
        return {0, 0};
    }
    const double range = high - low;
    double hue = 0;
    if (high == p.r) {
        hue = 60 * std::fmod((p.g - p.b) / range + 6, 6.0);
    } else if (high == p.g) {
        hue = 60 * ((p.b - p.r) / range + 2);
    } else {
        hue = 60 * ((p.r - p.g) / range + 4);
    }
    return {hue, range / high};
}

} // namespace

TEST(Tiles, GroundKeepsToEarthAndGrassColours)
{
    // Grass, soil, dust and scorched earth run from red-brown through yellow
    // to green. Anything of another hue with colour enough to see (a lilac
    // or blue dot in the turf) reads as a dead pixel at the game's scale.
    constexpr double leastHue = 15;
    constexpr double mostHue = 160;
    constexpr double greyEnough = 0.12;
    for (const char* name :
         {gameFiles::grass, gameFiles::road, gameFiles::largeCrater, gameFiles::smallCrater}) {
        const Picture p = readPicture(gamePath(name));
        ASSERT_GT(p.width, 0) << name;
        int odd = 0;
        std::string first;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const Pixel& px = p.at(x, y);
                // Faint fringes are blended away to nothing on the field,
                // and near black shows no hue at all.
                if (px.a < 128 || std::max({px.r, px.g, px.b}) < 60) {
                    continue;
                }
                const auto [hue, saturation] = hueAndSaturation(px);
                if (saturation >= greyEnough && (hue < leastHue || hue > mostHue)) {
                    if (odd++ == 0) {
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    }
                }
            }
        }
        EXPECT_EQ(odd, 0) << name << ": pixels of a hue foreign to the ground, the first at "
                          << first;
    }
}
