// The status panel: the plate's copy, the score and the health bar, with a
// 60-row plate (panel area (600, 543, 200, 60), score at (650, 559), the bar
// where assets/ScreenGeometry.h puts it).

#include "battle/BattleFixture.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/ScreenGeometry.h"
#include "text/Font.h"

#include <cstdio>
#include <string>

using namespace battle_testing;
using testing_support::Rgb;

namespace {

const Rgb blue{50, 0, 255};
const Rgb red{255, 0, 0};
const SDL_Rect panelOnScreen = rectAt(600, 543, 200, 57);

// The health bar's first and last columns and rows on the screen, where
// assets/ScreenGeometry.h puts it over a 60-row plate.
constexpr int barLeft = screenGeometry::healthBarX;
constexpr int barRight = barLeft + screenGeometry::healthBarWidth - 1;
constexpr int barTop = 600 - screenGeometry::healthBarRise(60);
constexpr int barBottom = barTop + screenGeometry::healthBarHeight(60) - 1;

class PanelTest : public BattleTest {
protected:
    // The screen with the plate as the battle saw it at the wave start; the
    // panel shows its panel area through the battle's own copy format.
    void rememberPlate()
    {
        plateOnScreen.reset(testing_support::copySurface(screen));
        drawPlate(plateOnScreen.get(), plate.get());
    }

    // What the panel area must show: the plate as kept by the panel copy,
    // with the score written over it.
    SurfacePtr expectedPanel(const char* digits)
    {
        SurfacePtr expected(testing_support::copySurface(screen));
        const SurfacePtr kept = inFormatOf(plateOnScreen.get(), battle->panelBackground);
        SDL_Rect from = panelOnScreen;
        SDL_Rect to = panelOnScreen;
        SDL_BlitSurface(kept.get(), &from, expected.get(), &to);
        // The battle's font: black glyphs at half the stored opacity.
        const Font black(gameFiles::fontDirectory, 0.0f, 0.0f, 0.0f, 0.5f);
        EXPECT_TRUE(black.isComplete());
        EXPECT_GT(black.textWidth(digits), 0);
        black.drawText(expected.get(), 650, 559, digits);
        return expected;
    }

    ::testing::AssertionResult panelShows(const char* digits)
    {
        const SurfacePtr expected = expectedPanel(digits);
        return sameColoursIn(screen, panelOnScreen, expected.get(), panelOnScreen.x,
                             panelOnScreen.y);
    }

    SurfacePtr plateOnScreen;
};

struct BarCase {
    int health;
    int redPixels;
};

void PrintTo(const BarCase& c, std::ostream* out)
{
    *out << "health " << c.health;
}

class HealthBarTest : public PanelTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBarTest, BarTurnsRedFromTheLeftTwoPixelsPerPoint)
{
    const BarCase& c = GetParam();
    battle->player->health = c.health;
    ASSERT_EQ(battle->step(), 1);
    ASSERT_EQ(battle->playerHealth(), c.health);

    int wrong = 0;
    for (int y = barTop; y <= barBottom; ++y) {
        for (int x = barLeft; x <= barRight; ++x) {
            const Rgb expected = x < barLeft + c.redPixels ? red : blue;
            if (!(testing_support::pixelAt(screen, x, y) == expected)) {
                ++wrong;
                ADD_FAILURE_AT(__FILE__, __LINE__) << "(" << x << ", " << y << ") should be "
                                                   << (x < barLeft + c.redPixels ? "red" : "blue");
                if (wrong > 5) {
                    return;
                }
            }
        }
    }
    // The bar ends where it should: the plate shows around it.
    for (int x = barLeft - 5; x <= barRight + 6; ++x) {
        EXPECT_EQ(testing_support::pixelAt(screen, x, barTop - 1),
                  testing_support::pixelAt(plate.get(), x, barTop - 1 - 540))
            << "x " << x;
        EXPECT_EQ(testing_support::pixelAt(screen, x, barBottom + 1),
                  testing_support::pixelAt(plate.get(), x, barBottom + 1 - 540))
            << "x " << x;
    }
    for (int y = barTop; y <= barBottom; ++y) {
        EXPECT_EQ(testing_support::pixelAt(screen, barLeft - 1, y),
                  testing_support::pixelAt(plate.get(), barLeft - 1, y - 540));
        EXPECT_EQ(testing_support::pixelAt(screen, barRight + 1, y),
                  testing_support::pixelAt(plate.get(), barRight + 1, y - 540));
    }
}

INSTANTIATE_TEST_SUITE_P(Health, HealthBarTest,
                         ::testing::Values(BarCase{100, 0}, BarCase{99, 2}, BarCase{70, 60},
                                           BarCase{1, 198}, BarCase{0, 200}));

TEST_F(PanelTest, TheFrameThatDestroysThePlayerShowsTheWholeBarRed)
{
    // An enemy tank's bullets take the last 4 points: health ends at exactly 0.
    startWave(2);
    parkFirstEnemy();
    Enemy& tank = *battle->enemies[1];
    moveVehicle(tank, 1000.0f, 100.0f);
    battle->player->health = 4;
    BulletPool& pool = *tank.bullets;
    pool.life[0] = 30;
    pool.heading[0] = 8; // straight down: 20 pixels before the hit test
    pool.x[0] = 420.0f;
    pool.y[0] = 300.0f;
    ASSERT_EQ(battle->step(), 1);
    ASSERT_EQ(battle->playerHealth(), 0);
    EXPECT_TRUE(battle->isOver());
    for (int x = barLeft; x <= barRight; ++x) {
        EXPECT_EQ(testing_support::pixelAt(screen, x, (barTop + barBottom) / 2), red) << "x " << x;
    }
}

TEST_F(PanelTest, PreparePanelCopiesThePlateUnderThePanelArea)
{
    rememberPlate();
    SDL_Surface* copy = battle->panelBackground;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->w, 200);
    EXPECT_EQ(copy->h, plateRows);
    EXPECT_EQ(copy->format->BitsPerPixel, 16);
    // 57 rows of the plate lie on the screen: screen rows 543 to 599.
    const SurfacePtr kept = inFormatOf(plateOnScreen.get(), copy);
    EXPECT_TRUE(sameColoursIn(kept.get(), panelOnScreen, copy, 0, 0));
}

TEST_F(PanelTest, EveryFrameWipesTheOldScoreBeforeWritingTheNew)
{
    rememberPlate();
    battle->score = 1234567;
    ASSERT_EQ(battle->step(), 1);
    EXPECT_TRUE(panelShows("1234567"));

    battle->score = 5;
    ASSERT_EQ(battle->step(), 1);
    EXPECT_TRUE(panelShows("5")) << "digits of the longer score were left behind";

    battle->score = -12;
    ASSERT_EQ(battle->step(), 1);
    EXPECT_TRUE(panelShows("-12"));

    // The rows of the plate above the panel area are never touched.
    EXPECT_TRUE(sameColoursIn(screen, rectAt(0, 540, 800, 3), plate.get(), 0, 0));
}

TEST_F(PanelTest, ScoreCarriesAcrossWaves)
{
    battle->score = 40000;
    startWave(3);
    rememberPlate();
    EXPECT_EQ(battle->getScore(), 40000);
    ASSERT_EQ(battle->step(), 1);
    EXPECT_TRUE(panelShows("40000"));
    // The new wave's bar starts blue again.
    EXPECT_EQ(testing_support::pixelAt(screen, barLeft, barTop), blue);
}

TEST_F(PanelTest, NewWaveCopiesWhatTheScreenShowsThen)
{
    // The entry draws the plate before each wave; whatever is there then is
    // what the panel keeps.
    SDL_Rect area = panelOnScreen;
    SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, 0, 255, 0));
    plateOnScreen.reset(testing_support::copySurface(screen));
    enemyCount = 2;
    battle->startWave();
    battle->score = 0;
    battle->drawPanel();
    EXPECT_TRUE(panelShows("0"));
    EXPECT_EQ(testing_support::pixelAt(screen, 799, 599).g,
              testing_support::pixelAt(screen, 600, 543).g);
    EXPECT_GT(testing_support::pixelAt(screen, 799, 599).g, 250);
}

} // namespace
