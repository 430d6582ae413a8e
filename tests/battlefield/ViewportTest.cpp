/*
 * Checks how a Viewport paints the battlefield from tile files and how it moves and shows a part
 * of it. The compose tests write small one-coloured tiles into a scratch folder, run reset() with
 * that folder as the working directory and then probe single pixels of the 16-bit battlefield, so
 * a colour tells which layer ended on top. The move tests skip reset() and set the view's fields
 * by hand, because they need no tiles. In both fixtures the battlefield surface belongs to the
 * fixture, and the view just points at it.
 */
#include "battlefield/Viewport.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "battlefield/Layout.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WorkingDir;

// Many expected numbers below are literals that rest on a field of 1280 by 640: the last pixel is
// 1279, 639, and an 800 by 540 view can move no further than 480, 100.
constexpr int fieldWidth = battlefieldLayout::width;
constexpr int fieldHeight = battlefieldLayout::height;

// Tile colours, far apart even in the battlefield's 5-6-5 bits.
constexpr Rgb grassColour{0, 160, 0};
constexpr Rgb grassMarker{255, 0, 255};
constexpr Rgb roadColour{128, 128, 128};
constexpr Rgb largeCraterColour{200, 100, 0};
constexpr Rgb smallCraterColour{96, 48, 200};
constexpr Rgb wireColour{248, 248, 0};
constexpr Rgb wireMarker{0, 248, 248};
constexpr Rgb guardHouseColour{248, 0, 0};

// The pixel value depends on the surface's format, so a colour has to be mapped again for each
// surface it is painted on or compared with.
Uint32 mapped(SDL_Surface* surface, Rgb colour)
{
    return SDL_MapRGB(surface->format, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                      static_cast<Uint8>(colour.b));
}

// The area is taken by value because SDL_FillRect may write the clipped rectangle back through its
// pointer.
void fill(SDL_Surface* surface, SDL_Rect area, Rgb colour)
{
    SDL_FillRect(surface, &area, mapped(surface, colour));
}

// A tile is a 24-bit BMP under a ".png" name: the loader goes by content.
void writeTile(const ScratchDir& dir, const std::string& name, SDL_Surface* tile)
{
    // The name can contain folders, and SDL_SaveBMP does not create them.
    dir.makeDir(std::filesystem::path(name).parent_path().string());
    const std::string path = dir.path() + "/" + name;
    // ASSERT_EQ returns from this helper alone, so the calling test still goes on after a failed
    // save.
    ASSERT_EQ(SDL_SaveBMP(tile, path.c_str()), 0) << SDL_GetError();
    // The tile is used up here: callers hand over ownership and must finish painting before the
    // call.
    SDL_FreeSurface(tile);
}

SDL_Surface* solidTile(int w, int h, Rgb colour)
{
    return testing_support::makeSprite(w, h, colour, 0);
}

// The tests fill this by position, so the order of the fields matters: {300, 250, 64, 100, ...}
// means a grass tile of 300 by 250 and a road tile of 64 by 100.
struct TileSizes {
    int grassW, grassH;
    int roadW, roadH;
    int largeCraterW, largeCraterH;
    int smallCraterW, smallCraterH;
    int wireW, wireH;
    int guardHouseW, guardHouseH;
};

// Writes all six tiles. The grass tile marks its top-left pixel and the
// barbed wire its left column, so the start of every piece can be found.
void writeTiles(const ScratchDir& dir, const TileSizes& s)
{
    SDL_Surface* grass = solidTile(s.grassW, s.grassH, grassColour);
    fill(grass, rectAt(0, 0, 1, 1), grassMarker);
    writeTile(dir, gameFiles::grass, grass);
    writeTile(dir, gameFiles::road, solidTile(s.roadW, s.roadH, roadColour));
    writeTile(dir, gameFiles::largeCrater,
              solidTile(s.largeCraterW, s.largeCraterH, largeCraterColour));
    writeTile(dir, gameFiles::smallCrater,
              solidTile(s.smallCraterW, s.smallCraterH, smallCraterColour));
    SDL_Surface* wire = solidTile(s.wireW, s.wireH, wireColour);
    // The marker runs down the full height, so one scan along any row of the wire finds where the
    // pieces start.
    fill(wire, rectAt(0, 0, 1, s.wireH), wireMarker);
    writeTile(dir, gameFiles::barbedWire, wire);
    writeTile(dir, gameFiles::guardHouse,
              solidTile(s.guardHouseW, s.guardHouseH, guardHouseColour));
}

class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = testing_support::startVideo();
        ASSERT_NE(screen, nullptr);
        battlefield = testing_support::makeSurface(fieldWidth, fieldHeight, 16);
        ASSERT_NE(battlefield, nullptr);
        // Starting from a painted surface rather than a blank one lets pixels that reset() fails
        // to cover show up.
        testing_support::fillPattern(battlefield);
    }

    // This runs even when an assertion in SetUp fails; the battlefield is then still null, which
    // SDL_FreeSurface accepts.
    void TearDown() override { SDL_FreeSurface(battlefield); }

    void composeIn(const ScratchDir& dir)
    {
        // The object needs a name: it must live until reset() has returned, since the tile names
        // are relative to the folder. A temporary would be gone before the next line.
        WorkingDir inside(dir.path());
        view.reset(screen, battlefield, rectAt(0, 0, 800, 540));
    }

    // Both sides are in the battlefield's own 16-bit format, so the bits a colour loses there are
    // lost on both and the comparison can be exact.
    bool is(int x, int y, Rgb colour)
    {
        return testing_support::rawPixelAt(battlefield, x, y) == mapped(battlefield, colour);
    }

    SDL_Surface* screen = nullptr;
    SDL_Surface* battlefield = nullptr;
    Viewport view;
};

// Small tiles that barely overlap: the layout itself.
constexpr TileSizes layoutTiles = {300, 250, 64, 100, 50, 50, 30, 30, 32, 8, 40, 10};

TEST_F(ComposeTest, BarbedWireLeavesTheRoadGapAndStopsBeforeTheLastWholePiece)
{
    ScratchDir dir;
    writeTiles(dir, layoutTiles);
    composeIn(dir);

    // Pieces start at multiples of 32. Those at 800, 832 and 864 fall in the gap from 795 to 887,
    // so 768 is followed by 896. A start must also lie below 1280 - 32 = 1248, which makes 1216
    // the last.
    std::vector<int> expected;
    for (int x = 0; x <= 768; x += 32) {
        expected.push_back(x);
    }
    for (int x = 896; x <= 1216; x += 32) {
        expected.push_back(x);
    }
    std::vector<int> found;
    for (int x = 0; x < fieldWidth; ++x) {
        // Row 11 is the top row of the wire and lies below the guard house, which covers rows 0 to
        // 9 here and would otherwise hide some markers.
        if (is(x, 11, wireMarker)) {
            found.push_back(x);
        }
    }
    EXPECT_EQ(found, expected);

    // Row 11 is wire up to 799 and from 896 to 1247, nothing of it elsewhere.
    for (int x = 0; x < fieldWidth; ++x) {
        const bool wire = is(x, 11, wireColour) || is(x, 11, wireMarker);
        const bool expectWire = x < 800 || (x >= 896 && x < 1248);
        ASSERT_EQ(wire, expectWire) << "x = " << x;
    }
    // The wire tile is 8 high, so it fills rows 11 to 18, with grass directly above and below.
    EXPECT_TRUE(is(10, 10, grassColour));
    EXPECT_TRUE(is(10, 18, wireColour));
    EXPECT_TRUE(is(10, 19, grassColour));
}

TEST_F(ComposeTest, RoadGapAndRowEndHoldForAnyWireWidth)
{
    // Width 1 puts pieces on both ends of the gap, 15 lands one exactly on 795.
    for (const int width : {1, 15, 29, 100}) {
        SCOPED_TRACE(width);
        ScratchDir dir;
        TileSizes sizes = layoutTiles;
        sizes.wireW = width;
        writeTiles(dir, sizes);
        // Wipes the picture of the previous width, so wire left over from it cannot pass for new
        // wire.
        testing_support::fillPattern(battlefield);
        composeIn(dir);
        for (int x = 0; x < fieldWidth; ++x) {
            // The piece that would cover x starts at a multiple of the width;
            // it is there when it starts outside 795 to 887 and below
            // 1280 - width.
            const int piece = x / width * width;
            // With width 15 the piece at 795 is left out and the next one drawn is at 900, so 795
            // to 899 stay bare. With width 100 the piece at 700 reaches 799, 800 is left out, and
            // 1100 is the last because 1200 is not below 1180.
            const bool drawn = piece < fieldWidth - width && (piece < 795 || piece > 887);
            const bool wire = is(x, 11, wireColour) || is(x, 11, wireMarker);
            ASSERT_EQ(wire, drawn) << "x = " << x;
        }
    }
}

TEST_F(ComposeTest, UnevenGrassTilesFromTheOriginAndIsClippedAtTheFarEdges)
{
    ScratchDir dir;
    writeTiles(dir, layoutTiles);
    composeIn(dir);

    // Tile corners lie on multiples of the tile size from (0, 0).
    for (int y = 0; y < fieldHeight; y += 250) {
        for (int x = 0; x < fieldWidth; x += 300) {
            EXPECT_TRUE(is(x, y, grassMarker)) << x << "," << y;
        }
    }
    // The last tile starts at 1200, 500 and shows just 80 of its 300 columns and 140 of its 250
    // rows. These probes hit its last visible pixel, the pixel diagonally after its marker, and
    // the last pixel of the first tile.
    EXPECT_TRUE(is(1279, 639, grassColour));
    EXPECT_TRUE(is(1201, 501, grassColour));
    EXPECT_TRUE(is(299, 249, grassColour));

    // The black fill never shows: every pixel is covered by some tile.
    const Uint32 black = SDL_MapRGB(battlefield->format, 0, 0, 0);
    int blackPixels = 0;
    for (int y = 0; y < fieldHeight; ++y) {
        for (int x = 0; x < fieldWidth; ++x) {
            blackPixels += testing_support::rawPixelAt(battlefield, x, y) == black ? 1 : 0;
        }
    }
    EXPECT_EQ(blackPixels, 0);
}

TEST_F(ComposeTest, TilesSitAtTheirFixedPlaces)
{
    ScratchDir dir;
    writeTiles(dir, layoutTiles);
    composeIn(dir);

    struct Probe {
        int x, y;
        Rgb colour;
    };
    // Pairs of probes take the first and last pixel of a tile, or the pixels just outside it. The
    // 50 by 50 crater at 320, 400 ends at 369, 449, so 319, 400 and 370, 450 must be grass. At
    // 835, 5 the guard house has ended and the road shows, as the wire starts lower down.
    const Probe probes[] = {
        {800, 200, roadColour},         {863, 639, roadColour},
        {799, 200, grassColour},        {864, 200, grassColour},
        {320, 400, largeCraterColour},  {369, 449, largeCraterColour},
        {319, 400, grassColour},        {370, 450, grassColour},
        {1060, 200, smallCraterColour}, {1089, 229, smallCraterColour},
        {810, 450, smallCraterColour},  {960, 390, smallCraterColour},
        {795, 0, guardHouseColour},     {834, 9, guardHouseColour},
        {835, 5, roadColour},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(is(p.x, p.y, p.colour)) << p.x << "," << p.y;
    }
}

TEST_F(ComposeTest, LayersStackGuardHouseOverWireOverCratersOverRoadOverGrass)
{
    // Oversized tiles so that every pair of neighbouring layers overlaps.
    ScratchDir dir;
    // The large crater now spans 320 to 819 across and 400 to 499 down, the wire rows 11 to 410,
    // and the guard house 795 to 944 across and rows 0 to 59. Changing a size moves these
    // overlaps, and the probes below with them.
    writeTiles(dir, TileSizes{300, 250, 64, 100, 500, 100, 40, 40, 32, 400, 150, 60});
    composeIn(dir);

    EXPECT_TRUE(is(850, 300, roadColour)) << "road over grass";
    EXPECT_TRUE(is(810, 420, largeCraterColour)) << "large crater over road";
    EXPECT_TRUE(is(815, 460, smallCraterColour)) << "small crater over large crater";
    EXPECT_TRUE(is(830, 470, smallCraterColour)) << "small crater over road";
    EXPECT_TRUE(is(330, 405, wireColour)) << "wire over large crater";
    EXPECT_TRUE(is(970, 400, wireColour)) << "wire over small crater";
    // Same small crater as the probe before, but below row 410 where the wire ends, which shows
    // that both layers are really there.
    EXPECT_TRUE(is(995, 420, smallCraterColour));
    EXPECT_TRUE(is(900, 30, guardHouseColour)) << "guard house over wire";
    EXPECT_TRUE(is(930, 61, wireColour));
}

TEST_F(ComposeTest, ComposingAgainPaintsOverEverythingAndGivesTheSamePicture)
{
    ScratchDir dir;
    writeTiles(dir, layoutTiles);
    composeIn(dir);
    SDL_Surface* first = testing_support::copySurface(battlefield);
    EXPECT_EQ(view.tile, nullptr);

    // Without this the second comparison would pass even if the second reset() painted nothing.
    testing_support::fillPattern(battlefield);
    composeIn(dir);
    EXPECT_TRUE(testing_support::samePixels(first, battlefield));
    EXPECT_EQ(view.tile, nullptr);
    SDL_FreeSurface(first);
}

TEST_F(ComposeTest, MissingTileEndsTheProgramWithTheLoadersMessage)
{
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, which suits a process where SDL may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    writeTiles(dir, layoutTiles);
    std::remove((dir.path() + "/" + gameFiles::smallCrater).c_str());
    // composeIn() runs in the child, so the exit does not end the test run. The text is a regular
    // expression matched against the child's stderr, hence the escaped dot.
    EXPECT_EXIT(composeIn(dir), ::testing::ExitedWithCode(1),
                "Failed to load image: " + child_process::literal(gameFiles::smallCrater) +
                    "  Bailing out\\.");
}

// The scrolling rules need only the battlefield's size.
class ViewportMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        battlefield = testing_support::makeSurface(fieldWidth, fieldHeight, 16);
        ASSERT_NE(battlefield, nullptr);
        view.battlefield = battlefield;
        setArea(rectAt(0, 0, 800, 540));
    }

    void TearDown() override { SDL_FreeSurface(battlefield); }

    // This also puts the view back at 0, 0, so a test has to call it before moveTo().
    void setArea(SDL_Rect area)
    {
        view.target = area;
        view.source = rectAt(0, 0, area.w, area.h);
    }

    std::pair<int, int> at() const { return {view.source.x, view.source.y}; }

    SDL_Surface* battlefield = nullptr;
    Viewport view;
};

TEST_F(ViewportMoveTest, FollowCentresThePlayerCornerWithinTheBattlefield)
{
    struct Case {
        int px, py;
        int x, y;
    };
    // The expected corner is the player's position minus half the area, 400 and 270, then clamped:
    // 600, 300 gives 200, 30, while 1200, 600 gives 800, 330 and is held at 480, 100. The cases
    // around 400, 270 and 880, 370 sit on the two limits.
    const Case cases[] = {
        {100, 50, 0, 0},     {600, 300, 200, 30}, {1200, 600, 480, 100},
        {400, 270, 0, 0},    {401, 271, 1, 1},    {880, 370, 480, 100},
        {879, 369, 479, 99}, {0, 0, 0, 0},        {1240, 17, 480, 0},
    };
    for (const Case& c : cases) {
        // Starting from an unrelated place shows that the result does not depend on where the view
        // was.
        view.moveTo(333, 44);
        view.follow(c.px, c.py);
        EXPECT_EQ(at(), std::make_pair(c.x, c.y)) << c.px << "," << c.py;
        EXPECT_EQ(view.source.w, 800);
        EXPECT_EQ(view.source.h, 540);
    }
}

TEST_F(ViewportMoveTest, FollowHalvesAnOddAreaDownward)
{
    setArea(rectAt(0, 0, 801, 541));
    // 801 / 2 is 400 and 541 / 2 is 270, the same as for the even area; rounding up would give
    // 199, 29.
    view.follow(600, 300);
    EXPECT_EQ(at(), std::make_pair(200, 30));
}

TEST_F(ViewportMoveTest, MovesClampToTheBattlefield)
{
    view.moveTo(-5, 7);
    EXPECT_EQ(at(), std::make_pair(0, 7));

    view.moveTo(0, 0);
    view.moveBy(1000, 0);
    EXPECT_EQ(at(), std::make_pair(480, 0));

    view.moveTo(100, 50);
    view.moveBy(-30, 20);
    EXPECT_EQ(at(), std::make_pair(70, 70));
    // From 70, 70 this asks for -1, 101, one step past a limit on each axis.
    view.moveBy(-71, 31);
    EXPECT_EQ(at(), std::make_pair(0, 100));

    view.moveTo(480, 100);
    EXPECT_EQ(at(), std::make_pair(480, 100));
    view.moveTo(481, 101);
    EXPECT_EQ(at(), std::make_pair(480, 100));
}

TEST_F(ViewportMoveTest, PositionsAreStoredInSixteenBitsBeforeClamping)
{
    // 65546 keeps just its low 16 bits, which are 10. Clamping first would have given 480.
    view.moveTo(65536 + 10, 0);
    EXPECT_EQ(at(), std::make_pair(10, 0));

    // 32768 + 100 is negative in 16 bits, so the lower bound catches it.
    view.moveTo(32768 + 100, 65536 + 32768 + 5);
    EXPECT_EQ(at(), std::make_pair(0, 0));

    view.moveTo(100, 20);
    view.moveBy(65536, -65536);
    EXPECT_EQ(at(), std::make_pair(100, 20));
}

TEST_F(ViewportMoveTest, AViewLargerThanTheBattlefieldEndsNegative)
{
    setArea(rectAt(0, 0, 1300, 700));
    // The upper limit is 1280 - 1300 = -20 and 640 - 700 = -60, below the lower limit of 0.
    // Getting -20 from both 0 and -50 means the upper limit is applied last and wins.
    view.moveTo(0, 0);
    EXPECT_EQ(at(), std::make_pair(-20, -60));
    view.moveTo(-50, 50);
    EXPECT_EQ(at(), std::make_pair(-20, -60));
}

TEST_F(ViewportMoveTest, ShowCopiesTheShownPartToTheArea)
{
    testing_support::fillPattern(battlefield);
    // The same depth as the battlefield, so the raw pixel values can be compared directly below.
    SDL_Surface* target = testing_support::makeSurface(800, 600, 16);
    const Uint32 untouched = SDL_MapRGB(target->format, 1, 2, 3);
    SDL_FillRect(target, nullptr, untouched);
    view.screen = target;
    setArea(rectAt(10, 20, 300, 200));
    view.moveTo(123, 45);
    view.show();

    // SDL_BlitSurface can write to the destination rectangle it is given, so the view's own fields
    // are checked after the copy.
    EXPECT_EQ(view.source.x, 123);
    EXPECT_EQ(view.target.x, 10);
    EXPECT_EQ(view.target.w, 300);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (testing_support::rawPixelAt(target, 10 + x, 20 + y) !=
                testing_support::rawPixelAt(battlefield, 123 + x, 45 + y)) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The area covers 10 to 309 across and 20 to 219 down; the first four points lie one pixel
    // beyond its left, top, right and bottom edges.
    const std::pair<int, int> outside[] = {{9, 20}, {10, 19}, {310, 100}, {100, 220}, {799, 599}};
    for (const auto& [x, y] : outside) {
        EXPECT_EQ(testing_support::rawPixelAt(target, x, y), untouched) << x << "," << y;
    }
    SDL_FreeSurface(target);
}

TEST_F(ViewportMoveTest, ShowConvertsToTheThirtyTwoBitScreen)
{
    SDL_Surface* screen = testing_support::startVideo();
    ASSERT_NE(screen, nullptr);
    testing_support::fillPattern(battlefield);
    view.screen = screen;
    view.moveTo(480, 100);
    view.show();
    const std::pair<int, int> probes[] = {{0, 0}, {799, 539}, {17, 400}, {400, 270}};
    for (const auto& [x, y] : probes) {
        // Raw values are no use across different pixel formats, so this compares through
        // pixelAt(). The probe at 799, 539 reads the battlefield's last pixel, 1279, 639.
        EXPECT_EQ(testing_support::pixelAt(screen, x, y),
                  testing_support::pixelAt(battlefield, 480 + x, 100 + y))
            << x << "," << y;
    }
}

TEST_F(ViewportMoveTest, PastAreaCornerIsStrictOnBothAxes)
{
    SDL_Surface* image = testing_support::makeSurface(8, 6, 16);
    struct Case {
        float x, y;
        bool past;
    };
    // With an 8 by 6 image and the area at 0, 0, both x > -8 and y > -6 must hold. -7.9 passes, so
    // the fraction counts, and 500, 900 passes because there is no limit on the far side.
    const Case atOrigin[] = {
        {-10, 0, false}, {-5, 0, true},    {-8, 0, false},  {-7.9f, 0, true},
        {0, -6, false},  {0, -5.5f, true}, {-8, -6, false}, {500, 900, true},
    };
    for (const Case& c : atOrigin) {
        EXPECT_EQ(view.pastAreaCorner(c.x, c.y, image), c.past) << c.x << "," << c.y;
    }

    // The corner is the area's, not the shown part's.
    setArea(rectAt(100, 40, 800, 540));
    // Moves the shown part away from the area's corner. The limits stay at 100 - 8 = 92 and 40 - 6
    // = 34, which they would not if source were used.
    view.source.x = 300;
    EXPECT_FALSE(view.pastAreaCorner(92, 100, image));
    EXPECT_TRUE(view.pastAreaCorner(92.5f, 100, image));
    EXPECT_FALSE(view.pastAreaCorner(200, 34, image));
    EXPECT_TRUE(view.pastAreaCorner(200, 35, image));
    SDL_FreeSurface(image);
}

} // namespace
