// The full-screen pictures and the status panel plate, against where the
// game writes its own text and bars over them.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "assets/GameFiles.h"
#include "assets/ScreenGeometry.h"
#include "support/TestSupport.h"

namespace {

using testing_support::gamePath;

constexpr int screenWidth = screenGeometry::width;
constexpr int screenHeight = screenGeometry::height;
constexpr int plateWidth = screenGeometry::platePictureWidth;
constexpr int plateHeight = screenGeometry::platePictureHeight;

struct Region {
    double mean = 0;
    double spread = 0;     // standard deviation of the brightness
    double saturation = 0; // mean of (largest - smallest channel)
};

Region measure(const Picture& p, int x0, int y0, int x1, int y1)
{
    Region r;
    double sum = 0;
    double squares = 0;
    double chroma = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Pixel& px = p.at(x, y);
            const double l = luminance(px);
            sum += l;
            squares += l * l;
            chroma += std::max({px.r, px.g, px.b}) - std::min({px.r, px.g, px.b});
            ++n;
        }
    }
    r.mean = sum / n;
    r.spread = std::sqrt(std::max(0.0, squares / n - r.mean * r.mean));
    r.saturation = chroma / n;
    return r;
}

} // namespace

TEST(Pictures, ScreensAndPlateHaveTheirSizes)
{
    struct Expected {
        const char* name;
        int width;
        int height;
    };
    for (const Expected& e : {Expected{gameFiles::title, screenWidth, screenHeight},
                              Expected{gameFiles::win, screenWidth, screenHeight},
                              Expected{gameFiles::lose, screenWidth, screenHeight},
                              Expected{gameFiles::steelPlate, plateWidth, plateHeight}}) {
        const Picture p = readPicture(gamePath(e.name));
        SCOPED_TRACE(e.name);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_TRUE(p.colourType == pngRgb || p.colourType == pngRgba);
    }
}

TEST(Pictures, TitleKeepsACalmDarkBandForThePrompt)
{
    // "Press Any Key To Begin" goes at y 520 in half-opaque white.
    const Picture title = readPicture(gamePath(gameFiles::title));
    ASSERT_EQ(title.width, screenWidth);
    const Region band = measure(title, 0, 505, 799, 560);
    EXPECT_LT(band.mean, 40);
    EXPECT_LT(band.spread, 8);
    // Something is drawn above it: a flat picture would pass the band test.
    EXPECT_GT(measure(title, 0, 0, 799, 480).spread, 20);
}

TEST(Pictures, PlateIsLightPlainMetalWhereTheScoreIsWritten)
{
    // The score goes in half-opaque black from x 650 at plate row 19 (screen
    // y 559), one font cell high.
    const Picture plate = readPicture(gamePath(gameFiles::steelPlate));
    ASSERT_EQ(plate.width, plateWidth);
    ASSERT_EQ(plate.height, plateHeight);
    const int scoreRow = plate.height - screenGeometry::scoreRise(plate.height);
    const Region score =
        measure(plate, screenGeometry::scoreX, scoreRow, plate.width - 1, scoreRow + 24);
    EXPECT_GT(score.mean, 120);
    EXPECT_LT(score.mean, 215);
    EXPECT_LT(score.saturation, 25);
    EXPECT_LT(score.spread, 20);
}

TEST(Pictures, VictoryIsMuchBrighterThanDefeat)
{
    // Gold for victory, blood and smoke for defeat.
    const Picture win = readPicture(gamePath(gameFiles::win));
    const Picture lose = readPicture(gamePath(gameFiles::lose));
    ASSERT_EQ(win.width, screenWidth);
    ASSERT_EQ(lose.width, screenWidth);
    EXPECT_GT(measure(win, 0, 0, 799, 599).mean, measure(lose, 0, 0, 799, 599).mean + 25);
}

TEST(Pictures, PlateLabelsStandOnOneBaseline)
{
    // The engraved grooves are the darkest marks on the bare metal between
    // the rivet rows; the lowest row of each label's grooves is its baseline
    // (the labels are capitals, without descenders). The recesses for the
    // health bar (x 165..374, around the bar the game fills) and the score
    // (x 644..791) are left out.
    const Picture plate = readPicture(gamePath(gameFiles::steelPlate));
    ASSERT_EQ(plate.width, plateWidth);
    const screenGeometry::Box bar = screenGeometry::healthBarOnPlate(plate.height);
    const int barSlotLeft = bar.x - 5;
    const int barSlotRight = bar.x + bar.width - 1 + 5;
    struct Label {
        const char* name;
        int x0;
        int x1;
    };
    const Label labels[] = {
        {"armour", 0, barSlotLeft - 1}, {"name", barSlotRight + 2, 560}, {"score", 561, 643}};
    int baselines[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        for (int y = 14; y < 50; ++y) {
            for (int x = labels[i].x0; x <= labels[i].x1; ++x) {
                if (luminance(plate.at(x, y)) < 70) {
                    baselines[i] = y;
                }
            }
        }
        EXPECT_GE(baselines[i], 0) << labels[i].name << " label not found";
    }
    EXPECT_EQ(baselines[0], baselines[1]) << "armour and name labels";
    EXPECT_EQ(baselines[1], baselines[2]) << "name and score labels";
}
