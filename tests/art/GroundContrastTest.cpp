// The sprites against the ground the game paints under them, over the whole
// battlefield as the game composes it (GroundContrast.h says how it is
// measured): shells a player can follow on every part of the field, jeep
// rounds lighter than tank shells, and a ground quiet enough that vehicles
// and shells stay the brightest and clearest things on it.

#include <gtest/gtest.h>

#include "GroundContrast.h"
#include "assets/SpriteSets.h"
#include "support/TestSupport.h"

#include <vector>

namespace {

// The first shells the game had (a 5-pixel tank shell, a 4-pixel jeep round)
// measured the same way on the ground of their time: summed contrast on the
// worst 5 percent of the field, in full-contrast pixels. Players lost to
// shells they never saw; the redrawn ones must show at least twice as
// clearly.
constexpr double firstTankShellWorst = 7.49;
constexpr double firstJeepRoundWorst = 3.71;

class GroundContrast : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        testing_support::startVideo();
        testing_support::WorkingDir inside(testing_support::gameDir());
        loadSpriteSets();
        ground = composedGround().release();
    }

    static void TearDownTestSuite()
    {
        SDL_FreeSurface(ground);
        ground = nullptr;
        freeSpriteSets();
    }

protected:
    static SDL_Surface* ground;
};

SDL_Surface* GroundContrast::ground = nullptr;

template <std::size_t count> std::vector<SDL_Surface*> all(SDL_Surface* (&frames)[count])
{
    return std::vector<SDL_Surface*>(frames, frames + count);
}

TEST_F(GroundContrast, ShellsShowOnEveryGroundAtLeastTwiceAsClearlyAsTheFirstOnes)
{
    struct Case {
        const char* name;
        SDL_Surface* image;
        double first;
    };
    for (const Case& c : {Case{"tank shell", tankBulletImage, firstTankShellWorst},
                          Case{"jeep round", jeepBulletImage, firstJeepRoundWorst}}) {
        const SpriteContrast measured = contrastOf(ground, {c.image});
        EXPECT_GE(measured.summedWorst, 2 * c.first)
            << c.name << ": " << measured.summedWorst
            << " full-contrast pixels on the worst 5% of the field";
    }
}

TEST_F(GroundContrast, JeepRoundsReadLighterThanTankShells)
{
    // A lighter gun's rounds should look it: well under the tank shell's
    // weight on the same ground, though both must show (above).
    const double shell = contrastOf(ground, {tankBulletImage}).summedMedian;
    const double round = contrastOf(ground, {jeepBulletImage}).summedMedian;
    EXPECT_LT(round, 0.75 * shell) << "jeep round " << round << ", tank shell " << shell;
}

TEST_F(GroundContrast, ShellsOutshineEverythingOnTheGround)
{
    // Nothing painted on the field may come near a shell's hot core, or the
    // eye would catch on it instead. A thousandth of the field may be
    // brighter stuff (the stripes of the guard house boom).
    const double groundBright = groundLumaPercentile(ground, 0.999);
    for (SDL_Surface* shell : {tankBulletImage, jeepBulletImage}) {
        EXPECT_GT(brightestLuma(shell), groundBright + 60);
    }
}

TEST_F(GroundContrast, EveryVehicleStandsOutFromTheGroundFarMoreThanTheGroundVaries)
{
    // A sprite whose pixels differ from the ground about as much as the
    // ground's pixels differ from their surroundings is camouflaged; to be
    // picked out at a glance it has to differ several times more.
    const double busyness = groundBusyness(ground);
    struct Case {
        const char* name;
        std::vector<SDL_Surface*> frames;
    };
    for (const Case& c : {Case{"player tank", all(playerFrames)},
                          Case{"enemy tank", all(tankFrames)}, Case{"jeep", all(jeepFrames)}}) {
        const double perPixel = contrastOf(ground, c.frames, 3 * fieldSampleStep).perPixel;
        EXPECT_GT(perPixel, 6 * busyness)
            << c.name << ": " << perPixel << " luma per pixel on ground whose "
            << "pixels differ from their surroundings by " << busyness;
    }
}

} // namespace
