// The sprite frames against what the game assumes about them: formats and
// sizes, the colour key, where barrels point, and that everything the game
// draws over a vehicle stays inside the vehicle's save-under rectangle.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "assets/GameFiles.h"
#include "support/TestSupport.h"
#include "vehicles/Headings.h"

namespace {

using testing_support::gamePath;

// The game's own tables (their values are checked in the vehicles' tests):
// the frames must fit the numbers the game moves, mounts and fires by.
using Point = MountPoint;

// Clockwise angle from "up", in degrees, of a screen vector.
double bearing(double dx, double dy)
{
    return std::atan2(dx, -dy) * 180.0 / M_PI;
}

double angleBetween(double x, double y)
{
    double d = std::fmod(std::abs(x - y), 360.0);
    return d > 180 ? 360 - d : d;
}

struct Tip {
    double x;
    double y;
    double reach;
};

// The far end of the sprite along a direction from the frame's middle: the
// centroid of the sprite pixels that reach within 1.5 pixels of the farthest.
Tip tipAlong(const Picture& p, double dx, double dy)
{
    const double cx = p.width / 2.0;
    const double cy = p.height / 2.0;
    double best = -1e9;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!isKey(p.at(x, y))) {
                best = std::max(best, (x + 0.5 - cx) * dx + (y + 0.5 - cy) * dy);
            }
        }
    }
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!isKey(p.at(x, y)) && (x + 0.5 - cx) * dx + (y + 0.5 - cy) * dy >= best - 1.5) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    return {sx / n, sy / n, best};
}

// Every frame set with the number of frames the game turns through, counted
// here rather than taken from the set.
struct CountedSet {
    gameFiles::FrameSet set;
    int count;
};

constexpr CountedSet frameSets[] = {{gameFiles::playerSet, 16},
                                    {gameFiles::tankSet, 8},
                                    {gameFiles::jeepSet, 8},
                                    {gameFiles::jeepGunSet, 8},
                                    {gameFiles::explosionSet, 8}};

Picture frame(const gameFiles::FrameSet& set, int i)
{
    return readPicture(gamePath(gameFiles::frameFile(set, i)));
}

} // namespace

TEST(SpriteFrames, EverySetIsCompleteInOneSizeAsRgbWithoutAlpha)
{
    for (const CountedSet& s : frameSets) {
        const Picture first = frame(s.set, 0);
        ASSERT_GT(first.width, 0) << gameFiles::frameFile(s.set, 0) << " is missing or unreadable";
        for (int i = 0; i < s.count; ++i) {
            const Picture p = frame(s.set, i);
            SCOPED_TRACE(gameFiles::frameFile(s.set, i));
            ASSERT_GT(p.width, 0);
            EXPECT_EQ(p.colourType, pngRgb);
            EXPECT_EQ(p.bitDepth, 8);
            EXPECT_EQ(p.width, first.width);
            EXPECT_EQ(p.height, first.height);
        }
    }
    for (const char* bullet : {gameFiles::tankBullet, gameFiles::jeepBullet}) {
        const Picture p = readPicture(gamePath(bullet));
        SCOPED_TRACE(bullet);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(p.colourType, pngRgb);
        EXPECT_GE(p.width, 3);
        EXPECT_LE(p.width, 8);
        EXPECT_GE(p.height, 3);
        EXPECT_LE(p.height, 8);
    }
    const Picture flash = readPicture(gamePath(gameFiles::muzzleFlash));
    ASSERT_GT(flash.width, 0);
    EXPECT_EQ(flash.colourType, pngRgba);
}

TEST(SpriteFrames, KeyedSpritesHaveNoNearWhiteFringeAndAreNotBlank)
{
    // A sprite pixel close to white but not exactly white would show as a
    // pale dot around the silhouette once the key makes white see-through.
    constexpr int leastDistanceFromWhite = 60;
    for (const std::string& name : keyedSpriteFiles()) {
        const Picture p = readPicture(gfxPath(name));
        ASSERT_GT(p.width, 0) << name;
        int solid = 0;
        int fringe = 0;
        for (const Pixel& px : p.pixels) {
            if (isKey(px)) {
                continue;
            }
            ++solid;
            if (255 - std::min({px.r, px.g, px.b}) < leastDistanceFromWhite) {
                ++fringe;
            }
        }
        EXPECT_EQ(fringe, 0) << name;
        EXPECT_GT(solid, 0) << name << " is blank";
        EXPECT_GT(p.pixels.size() - static_cast<size_t>(solid), 0u)
            << name << " has no key colour at all";
    }
}

TEST(SpriteFrames, VehiclesAreAbout40AndEnemiesStayWithin45)
{
    for (const gameFiles::FrameSet& s :
         {gameFiles::playerSet, gameFiles::tankSet, gameFiles::jeepSet}) {
        const Picture p = frame(s, 0);
        ASSERT_GT(p.width, 0) << s.directory;
        EXPECT_GE(p.width, 32) << s.directory;
        EXPECT_GE(p.height, 32) << s.directory;
        if (std::string(s.directory) != gameFiles::playerSet.directory) {
            // The game leaves 45 pixels for enemies at the far edges.
            EXPECT_LE(p.width, 45) << s.directory;
            EXPECT_LE(p.height, 45) << s.directory;
        }
    }
}

TEST(SpriteFrames, ExplosionFitsInsideEveryVehicleFrame)
{
    // An explosion is erased by its vehicle's save-under, which is exactly
    // the vehicle's first frame in size.
    const Picture blast = frame(gameFiles::explosionSet, 0);
    ASSERT_GT(blast.width, 0);
    for (const gameFiles::FrameSet& set :
         {gameFiles::playerSet, gameFiles::tankSet, gameFiles::jeepSet}) {
        const Picture vehicle = frame(set, 0);
        ASSERT_GT(vehicle.width, 0) << set.directory;
        EXPECT_LE(blast.width, vehicle.width) << set.directory;
        EXPECT_LE(blast.height, vehicle.height) << set.directory;
    }
}

TEST(SpriteFrames, JeepGunAndFlashStayInsideTheJeepForEveryHeadingAndGunDirection)
{
    const Picture jeep = frame(gameFiles::jeepSet, 0);
    const Picture gun = frame(gameFiles::jeepGunSet, 0);
    const Picture flash = readPicture(gamePath(gameFiles::muzzleFlash));
    ASSERT_GT(jeep.width, 0);
    ASSERT_GT(gun.width, 0);
    ASSERT_GT(flash.width, 0);
    // The flash goes where the game puts it: from the mount, by the gun
    // direction's flash step in halves of the first gun frame.
    const int hw = gun.width / 2;
    const int hh = gun.height / 2;
    auto inside = [&](int x, int y, int w, int h) {
        return x >= 0 && y >= 0 && x + w - 1 <= jeep.width - 1 && y + h - 1 <= jeep.height - 1;
    };
    for (int k = 0; k < 8; ++k) {
        const Point m = jeepGunMounts[static_cast<size_t>(k)];
        for (int d = 0; d < 8; ++d) {
            const Picture g = frame(gameFiles::jeepGunSet, d);
            EXPECT_TRUE(inside(m.x - g.width / 2, m.y - g.height / 2, g.width, g.height))
                << "gun " << d << " on jeep heading " << k;
            const Point step = flashSteps[static_cast<size_t>(d)];
            EXPECT_TRUE(inside(m.x + step.x * hw, m.y + step.y * hh, flash.width, flash.height))
                << "flash of gun " << d << " on jeep heading " << k;
        }
    }
}

TEST(SpriteFrames, JeepGunRingIsCentredOnEachMount)
{
    for (int k = 0; k < 8; ++k) {
        const Picture jeep = frame(gameFiles::jeepSet, k);
        ASSERT_GT(jeep.width, 0);
        const Point m = jeepGunMounts[static_cast<size_t>(k)];
        // The game centres the gun on the mount point, the corner shared by
        // pixels (m.x - 1 .. m.x, m.y - 1 .. m.y). The jeep must be solid all
        // round it, with the ring's dark socket right there and its lighter
        // collar around it; a ring drawn a pixel or two off the mount shows
        // collar or body where the socket should be.
        double socket = 0;
        double collar = 0;
        int collarCount = 0;
        for (int y = m.y - 4; y < m.y + 4; ++y) {
            for (int x = m.x - 4; x < m.x + 4; ++x) {
                const Pixel& p = jeep.at(x, y);
                EXPECT_FALSE(isKey(p))
                    << "jeep " << k << " has no body at (" << x << ", " << y << ")";
                const double r = std::hypot(x + 0.5 - m.x, y + 0.5 - m.y);
                if (r < 1) {
                    socket = std::max(socket, luminance(p));
                } else if (r > 2.5 && r < 3.5) {
                    collar += luminance(p);
                    ++collarCount;
                }
            }
        }
        EXPECT_LT(socket + 25, collar / collarCount) << "jeep " << k;
    }
}

TEST(SpriteFrames, PlayerBarrelPointsExactlyAlongItsHeadingTowardsItsMuzzlePoint)
{
    for (int h = 0; h < 16; ++h) {
        const Picture p = frame(gameFiles::playerSet, h);
        ASSERT_GT(p.width, 0);
        const Tip tip = tipAlong(p, headingX[h], headingY[h]);
        const double tipBearing = bearing(tip.x - p.width / 2.0, tip.y - p.height / 2.0);
        const double heading = bearing(headingX[h], headingY[h]);
        EXPECT_LT(angleBetween(tipBearing, heading), 4.0) << "heading " << h;
        // A frame drawn a heading off (20 degrees or more) or turned the
        // wrong way round fails; pixel rounding alone stays under 2 degrees.
        EXPECT_LT(angleBetween(tipBearing, heading), 4.0) << "heading " << h;
        EXPECT_GT(tip.reach, p.width * 0.4)
            << "heading " << h << ": the barrel should reach the frame's edge";
        double nearest = 1e9;
        int nearestHeading = -1;
        for (int j = 0; j < 16; ++j) {
            const Point m = muzzleOffset(j, p.width, p.height);
            const double d =
                angleBetween(tipBearing, bearing(m.x - p.width / 2.0, m.y - p.height / 2.0));
            if (d < nearest) {
                nearest = d;
                nearestHeading = j;
            }
        }
        EXPECT_EQ(nearestHeading, h)
            << "the barrel of frame " << h << " aims at another heading's muzzle point";
    }
}

TEST(SpriteFrames, EnemyTankBarrelPointsAlongEveryOtherHeadingTowardsItsMuzzlePoint)
{
    for (int k = 0; k < 8; ++k) {
        const Picture p = frame(gameFiles::tankSet, k);
        ASSERT_GT(p.width, 0);
        const Tip tip = tipAlong(p, headingX[2 * k], headingY[2 * k]);
        const double tipBearing = bearing(tip.x - p.width / 2.0, tip.y - p.height / 2.0);
        EXPECT_LT(angleBetween(tipBearing, k * 45.0), 4.0) << "frame " << k;
        const Point m = muzzleOffset(2 * k, p.width, p.height);
        EXPECT_LT(angleBetween(tipBearing, bearing(m.x - p.width / 2.0, m.y - p.height / 2.0)), 4.0)
            << "frame " << k;
        EXPECT_GT(tip.reach, p.width * 0.4) << "frame " << k;
    }
}

TEST(SpriteFrames, JeepGunPointsAlongItsDirectionFromTheFrameMiddle)
{
    for (int d = 0; d < 8; ++d) {
        const Picture p = frame(gameFiles::jeepGunSet, d);
        ASSERT_GT(p.width, 0);
        const Tip tip = tipAlong(p, headingX[2 * d], headingY[2 * d]);
        EXPECT_LT(angleBetween(bearing(tip.x - p.width / 2.0, tip.y - p.height / 2.0), d * 45.0),
                  8.0)
            << "gun " << d;
        // The pivot is the frame's middle: the gun reaches as far as the
        // frame allows towards its direction and much less the other way.
        const Tip back = tipAlong(p, -headingX[2 * d], -headingY[2 * d]);
        EXPECT_GT(tip.reach, back.reach + 1.5) << "gun " << d;
    }
}

TEST(SpriteFrames, ExplosionPlaysFromABrightFlashToALastWisp)
{
    // The game shows frames 7, 6, ..., 1.
    std::array<double, 8> brightness{};
    std::array<int, 8> cover{};
    for (int i = 0; i < 8; ++i) {
        const Picture p = frame(gameFiles::explosionSet, i);
        ASSERT_GT(p.width, 0);
        double sum = 0;
        for (const Pixel& px : p.pixels) {
            if (!isKey(px)) {
                sum += luminance(px);
                ++cover[static_cast<size_t>(i)];
            }
        }
        ASSERT_GT(cover[static_cast<size_t>(i)], 0) << "explosion frame " << i << " is blank";
        brightness[static_cast<size_t>(i)] = sum / cover[static_cast<size_t>(i)];
    }
    for (int i = 1; i < 7; ++i) {
        EXPECT_GT(brightness[7], brightness[static_cast<size_t>(i)])
            << "frame " << i << " outshines the flash";
        EXPECT_GT(cover[static_cast<size_t>(i) + 1], cover[1])
            << "frame 1 should be the thinnest wisp";
    }
}
