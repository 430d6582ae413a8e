// The entry's wave loop and closing screens driving a real Battle, with the
// presented screens watched through the flip hook. Enemies are destroyed
// between frames (in the hook) to move the battle along.

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/ScreenGeometry.h"
#include "battle/BattleFixture.h"
#include "battle/FlipHook.h"

#include "platform/FramePacer.h"
#include "shell/Entry.h"
#include "shell/RankTitle.h"
#include "support/DataFiles.h"
#include "text/Font.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace battle_testing;
using testing_support::Rgb;

namespace {

// Compares on an XRGB copy, so one test works for any screen format, and masks off the unused top
// byte before each comparison. It stops at the first pixel that differs. The flip hooks use it to
// tell the white flash and the solid outcome pictures from ordinary screens.
bool allOneColour(SDL_Surface* surface, Uint32 rgb)
{
    const SurfacePtr plain = toRgb32(surface);
    for (int y = 0; y < plain->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so the row is found through
        // a byte pointer before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(plain->pixels) +
                                                          y * plain->pitch);
        for (int x = 0; x < plain->w; ++x) {
            if ((row[x] & 0xFFFFFFu) != rgb) {
                return false;
            }
        }
    }
    return true;
}

constexpr Uint32 white = 0xFFFFFFu;
// The stand-in victory and defeat pictures, each one solid colour.
constexpr Uint32 winColour = 0xC82828u;
// Must stay equal to the bytes SetUp writes into the defeat picture: 0x28, 0x28, 0xC8 gives
// 0x2828C8. The victory colour is tied to its picture in the same way.
constexpr Uint32 loseColour = 0x2828C8u;
// Far above what a sound run presents: all five waves take 14 screens in the victory test.
constexpr std::size_t frameBudget = 400;

// One screen as it was flipped. Each wave has its own size, so the enemy count says which wave the
// screen belongs to, and `white` marks the flash between waves.
struct Presented {
    int enemyCount;
    bool white;
    bool operator==(const Presented& o) const
    {
        return enemyCount == o.enemyCount && white == o.white;
    }
};

// Makes a failed comparison of two recordings readable: the flash before the second wave prints as
// "flash@15", an ordinary frame of the first as "frame@10".
std::ostream& operator<<(std::ostream& out, const Presented& p)
{
    return out << (p.white ? "flash@" : "frame@") << p.enemyCount;
}

// Runs the wave loop and the closing screens on the battle that BattleTest prepares. A test
// installs a listener first and then calls run or showClosing, because its checks and its
// interference happen inside the flips of that call.
class EntryTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be asked for here before building on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        using screenGeometry::height;
        using screenGeometry::width;
        data_files::writeSolidPicture(scratch, gameFiles::win, width, height, 0xC8, 0x28, 0x28);
        data_files::writeSolidPicture(scratch, gameFiles::lose, width, height, 0x28, 0x28, 0xC8);
    }

    void TearDown() override
    {
        // The listeners capture the fixture or a test's locals, while the hook lies outside both.
        // It is cleared before the base class takes the battle apart, so no later flip reaches
        // them.
        flip_hook::listen(nullptr);
        BattleTest::TearDown();
    }

    // Relies on the global enemyCount being the size of the current wave, since it bounds the loop
    // over the enemy slots. The damage of 1000 is meant to finish an enemy in one call.
    void destroyAllEnemies()
    {
        for (int i = 0; i < enemyCount; ++i) {
            battle->enemies[i]->takeDamage(1000);
        }
    }

    // Watches the wave loop: records each presented screen, checks the first
    // frame of every wave and lets `onFrame` act between frames.
    void watch(std::function<void(int frameOfWave)> onFrame)
    {
        // `onFrame` is captured by copy because the parameter is gone once watch returns, long
        // before the first flip.
        flip_hook::listen([this, onFrame](SDL_Surface* shown) {
            const bool flash = allOneColour(shown, white);
            presented.push_back(Presented{enemyCount, flash});
            // Tested with == so that the failure is reported and the quit event queued once, not
            // again for each screen that still follows.
            if (presented.size() == frameBudget) {
                // A wave loop that no longer ends is a failure, not a hang.
                ADD_FAILURE() << "the wave loop ran past " << frameBudget << " frames";
                pushQuit();
            }
            if (flash) {
                // The flash is not a frame of either wave. Resetting here makes the next screen
                // frame 1 of the new wave; the first wave has no flash and starts from the
                // member's initial 0.
                frameOfWave = 0;
                return;
            }
            ++frameOfWave;
            // Checked before `onFrame` runs, so damage or moves made by the test cannot disturb
            // what a fresh wave should look like.
            if (frameOfWave == 1) {
                checkFirstFrameOfWave(shown);
            }
            onFrame(frameOfWave);
        });
    }

    void checkFirstFrameOfWave(SDL_Surface* shown)
    {
        SCOPED_TRACE("first frame of the wave of " + std::to_string(enemyCount));
        // startWave ran: the player is back at the middle, the clock restarted.
        EXPECT_FLOAT_EQ(battle->player->x, 400.0f);
        EXPECT_FLOAT_EQ(battle->player->y, 300.0f);
        EXPECT_EQ(battle->player->heading, 0);
        // Whole seconds are compared, so a difference of 1 is allowed for a wave that starts just
        // before a second boundary and is shown just after it.
        EXPECT_LE(SDL_GetTicks() / 1000 - waveStartSeconds, 1u);
        // The plate was drawn again after the flash and before the wave set-up:
        // its rows above the panel, and all of it left of the health bar.
        using namespace screenGeometry;
        const int plateTop = shown->h - plate->h;
        EXPECT_TRUE(
            sameColoursIn(shown, rectAt(0, plateTop, shown->w, panelTopInset), plate.get(), 0, 0));
        EXPECT_TRUE(
            sameColoursIn(shown, rectAt(0, plateTop, healthBarX, plate->h), plate.get(), 0, 0));
        // The battle may hold its panel copy in another pixel format, which can round colours.
        // Sending the plate through that format first gives both sides the same rounding, so only
        // different content fails.
        const SurfacePtr kept = inFormatOf(plate.get(), battle->panelBackground);
        EXPECT_TRUE(sameColoursIn(
            kept.get(), rectAt(panelX, panelTopInset, panelWidth, plate->h - panelTopInset),
            battle->panelBackground, 0, 0))
            << "the panel copied something other than the plate";
        // The bar is full: blue to its last column.
        const int barRow = shown->h - healthBarRise(plate->h) + healthBarHeight(plate->h) / 2;
        // Columns run from healthBarX to healthBarX + healthBarWidth - 1, so this is the last one.
        // The row lies half the bar's height below its top, away from the edges.
        EXPECT_EQ(testing_support::pixelAt(shown, healthBarX + healthBarWidth - 1, barRow),
                  (Rgb{50, 0, 255}));
    }

    // The closing screens after a battle that was not quit: the outcome
    // picture (all `outcome`), then the score screen, which waits for a key
    // of its own however the player was still firing as the battle ended.
    void expectOutcomeThenScoreScreen(Uint32 outcome)
    {
        const Font titleFont(gameFiles::fontDirectory, 1.0f, 1.0f, 1.0f, 0.5f);
        std::vector<bool> outcomeShown;
        flip_hook::listen([&outcomeShown, outcome](SDL_Surface* shown) {
            outcomeShown.push_back(allOneColour(shown, outcome));
            // A key pressed once the score screen is up ends it.
            if (outcomeShown.size() == 2) {
                // Pushed only at the second flip. If the score screen ended on one of the keys
                // queued below, this one would be left over, and the check after showClosing would
                // find it.
                pushKey(SDLK_b, true);
            }
        });
        pushKey(SDLK_SPACE, true);
        pushKey(SDLK_SPACE, false);
        pushKey(SDLK_a, true);
        showClosing(screen, titleFont, *battle, false);
        SDL_Event left;
        EXPECT_FALSE(nextEvent(left)) << "the score screen ended on a key of the outcome picture";
        // The outcome picture is one solid colour, and the score screen with its text is not,
        // hence true and then false. A third screen or a swapped order fails too.
        EXPECT_EQ(outcomeShown, (std::vector<bool>{true, false}));
    }

    // Returns what runWaves returns: true if the player quit, false if the battle ended by itself.
    // The one-microsecond pacer keeps the test from waiting at game speed.
    bool run()
    {
        FramePacer pacer(std::chrono::microseconds(1));
        return runWaves(screen, plate.get(), *battle, pacer);
    }

    // Grows over the whole test and is never cleared, so a test that compares it calls run once.
    std::vector<Presented> presented;
    int frameOfWave = 0;
};

TEST_F(EntryTest, FiveWavesOfGrowingSizeEndInVictory)
{
    // Destroying the enemies at the flip of frame 2 ends the wave there, without a third frame.
    // The first wave gives 2 screens and each later one a flash and 2 frames: 2 + 4 * 3 = 14.
    watch([this](int frame) {
        if (frame == 2) {
            destroyAllEnemies();
        }
    });
    EXPECT_FALSE(run());

    const std::vector<Presented> expected = {
        {10, false}, {10, false}, {15, true},  {15, false}, {15, false}, {20, true},  {20, false},
        {20, false}, {25, true},  {25, false}, {25, false}, {30, true},  {30, false}, {30, false}};
    EXPECT_EQ(presented, expected);
    EXPECT_EQ(enemyCount, 30);
    EXPECT_EQ(battle->enemiesLeft(), 0);
    EXPECT_GT(battle->playerHealth(), 0);
}

TEST_F(EntryTest, DestroyedPlayerEndsTheBattleWithTheDefeatPicture)
{
    watch([this](int frame) {
        if (enemyCount == 10 && frame == 2) {
            destroyAllEnemies();
        }
        // Acting at the flip of frame 3 makes the contact happen in frame 4, which is still
        // presented: hence four ordinary frames of 15 in the expected list.
        if (enemyCount == 15 && frame == 3) {
            // The next frame's contact takes the last point.
            battle->player->health = 1;
            // Ten pixels right of and below the player's starting place at (400, 300), close
            // enough for the two to touch.
            moveVehicle(*battle->enemies[1], 410.0f, 310.0f);
        }
    });
    EXPECT_FALSE(run());
    const std::vector<Presented> expected = {{10, false}, {10, false}, {15, true}, {15, false},
                                             {15, false}, {15, false}, {15, false}};
    EXPECT_EQ(presented, expected);
    EXPECT_EQ(battle->playerHealth(), 0);
    EXPECT_GT(battle->enemiesLeft(), 0);
    EXPECT_EQ(enemyCount, 15);

    expectOutcomeThenScoreScreen(loseColour);
}

TEST_F(EntryTest, PlayerAndLastEnemyDestroyedTogetherIsAVictory)
{
    watch([this](int frame) {
        if (frame == 1) {
            for (int i = 1; i < enemyCount; ++i) {
                battle->enemies[i]->takeDamage(1000);
            }
            // Enemy 0 is the only one left, so the contact in frame 2 must destroy it and take the
            // player's last 3 points in the same frame.
            moveVehicle(*battle->enemies[0], 410.0f, 310.0f);
            battle->player->health = 3;
        }
    });
    EXPECT_FALSE(run());
    EXPECT_EQ(presented, (std::vector<Presented>{{10, false}, {10, false}}));
    EXPECT_EQ(battle->playerHealth(), 0);
    EXPECT_EQ(battle->enemiesLeft(), 0);
    // Still 10: with the player gone, clearing the wave does not start another. The victory
    // picture is expected all the same, because no enemy is left.
    EXPECT_EQ(enemyCount, 10);

    expectOutcomeThenScoreScreen(winColour);
}

struct QuitCase {
    const char* name;
    bool windowClosed;
    // The enemy count of the wave to quit in, not its number: 20 means the third wave.
    int wave;
};

void PrintTo(const QuitCase& c, std::ostream* out)
{
    *out << c.name;
}

class EntryQuitTest : public EntryTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(EntryQuitTest, QuitEndsTheWaveLoopWithoutPresentingThatFrame)
{
    const QuitCase& c = GetParam();
    watch([this, &c](int frame) {
        if (enemyCount < c.wave && frame == 2) {
            destroyAllEnemies();
        }
        if (enemyCount == c.wave && frame == 2) {
            if (c.windowClosed) {
                pushQuit();
            } else {
                pushKey(SDLK_ESCAPE, true);
            }
        }
    });
    EXPECT_TRUE(run());
    // One more than the 30 of the last wave, whichever wave was quit, so this value no longer
    // tells where the battle stopped.
    EXPECT_EQ(enemyCount, 31);
    EXPECT_TRUE(battle->isOver());
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(presented.back(), (Presented{c.wave, false})) << "the quitting frame was presented";
    // Each earlier wave adds two frames and the flash after it. Quitting at 20 gives (20 - 10) / 5
    // = 2 waves and 2 * 3 + 2 = 8 screens; quitting at 10 gives 2.
    const int wavesBefore = (c.wave - 10) / 5;
    EXPECT_EQ(presented.size(), static_cast<std::size_t>(wavesBefore * 3 + 2));
}

INSTANTIATE_TEST_SUITE_P(Quit, EntryQuitTest,
                         ::testing::Values(QuitCase{"escapeInTheFirstWave", false, 10},
                                           QuitCase{"windowClosedInTheThirdWave", true, 20}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) {
                             return std::string(info.param.name);
                         });

// The closing texts, centred with the title font: compared with what the
// font draws at the centred x on a black screen of the same format.
struct ClosingCase {
    int score;
    SDLKey firstKey;
};

void PrintTo(const ClosingCase& c, std::ostream* out)
{
    *out << "score " << c.score << ", key " << c.firstKey;
}

class ClosingTest : public EntryTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTest, ScoreRankAndPromptAreCentredAtTheirRows)
{
    const ClosingCase& c = GetParam();
    battle->score = c.score;
    const Font titleFont(gameFiles::fontDirectory, 1.0f, 1.0f, 1.0f, 0.5f);
    // With glyphs missing, the expected picture and the shown one could lack the same characters
    // and still match.
    ASSERT_TRUE(titleFont.isComplete());

    // Copied from the screen for its size and format, then blackened, so the font blends its
    // glyphs on the same ground in both pictures.
    SurfacePtr expected(testing_support::copySurface(screen));
    SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, 0, 0, 0));
    char line[64];
    std::snprintf(line, sizeof line, "Your Score:  %d", c.score);
    const std::string scoreLine = line;
    std::snprintf(line, sizeof line, "Your Rank:  %s",
                  rankTitle(static_cast<std::uint32_t>(c.score)));
    const std::string rankLine = line;
    const std::pair<std::string, int> lines[] = {
        {scoreLine, 100}, {rankLine, 200}, {"Press Any Key To Quit", 550}};
    for (const auto& [text, y] : lines) {
        titleFont.drawText(expected.get(), 400 - titleFont.textWidth(text.c_str()) / 2, y,
                           text.c_str());
    }

    SurfacePtr atFlip;
    // The screen is copied during the flip, so the comparison sees what was presented and not what
    // may be drawn afterwards.
    flip_hook::listen(
        [&atFlip](SDL_Surface* shown) { atFlip.reset(testing_support::copySurface(shown)); });
    // Queued beforehand because showClosing waits for a key on this same thread, and nothing could
    // push one during the wait.
    pushKey(c.firstKey, true);
    showClosing(screen, titleFont, *battle, true);
    EXPECT_EQ(flip_hook::count(), 1) << "after a quit only the texts are presented";
    ASSERT_NE(atFlip, nullptr);
    EXPECT_TRUE(sameColours(atFlip.get(), expected.get()));
    SDL_Event left;
    EXPECT_FALSE(nextEvent(left)) << "the closing wait did not take the key";
}

INSTANTIATE_TEST_SUITE_P(Closing, ClosingTest,
                         ::testing::Values(ClosingCase{123456, SDLK_a}, ClosingCase{0, SDLK_SPACE},
                                           // The first event read ends the wait, Escape too.
                                           ClosingCase{500001, SDLK_ESCAPE}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // key goes in as its number: the first case becomes
                             // "score123456Key97".
                             return "score" + std::to_string(info.param.score) + "Key" +
                                    std::to_string(static_cast<int>(info.param.firstKey));
                         });

// The wave the hall of fame keeps for each way a battle ends: victory only
// once the fifth wave is cleared.
struct WaveReachedCase {
    const char* name;
    // For `cleared` the listener does not look at this count, since it destroys every wave.
    int lastCount; // enemies in the wave the battle ends in
    enum class End { cleared, destroyed, quit } end;
    int wave;
};

void PrintTo(const WaveReachedCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaveReachedTest : public EntryTest, public ::testing::WithParamInterface<WaveReachedCase> {};

TEST_P(WaveReachedTest, AsTheHallOfFameKeepsIt)
{
    const WaveReachedCase& c = GetParam();
    using End = WaveReachedCase::End;
    watch([this, &c](int frame) {
        if (frame != 2) {
            return;
        }
        // Waves before the chosen one are always cleared to get there. Only in the wave of
        // `lastCount` does the chosen ending take over.
        if (enemyCount < c.lastCount || c.end == End::cleared) {
            destroyAllEnemies();
        } else if (c.end == End::destroyed) {
            battle->player->health = 1;
            moveVehicle(*battle->enemies[1], 410.0f, 310.0f);
        } else {
            pushKey(SDLK_ESCAPE, true);
        }
    });
    const bool quit = run();
    EXPECT_EQ(quit, c.end == End::quit);
    // Waves count from 1, so a battle ending among 20 enemies gives (20 - 10) / 5 + 1 = 3. After a
    // quit enemyCount has moved on to 31, and the answer must still be the wave that was quit.
    EXPECT_EQ(waveReached(*battle, quit), c.wave);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WaveReachedTest,
    ::testing::Values(WaveReachedCase{"allFiveCleared", 30, WaveReachedCase::End::cleared,
                                      HallEntry::victoryWave},
                      WaveReachedCase{"destroyedInTheFirst", 10, WaveReachedCase::End::destroyed,
                                      1},
                      WaveReachedCase{"destroyedInTheLast", 30, WaveReachedCase::End::destroyed, 5},
                      WaveReachedCase{"quitInTheThird", 20, WaveReachedCase::End::quit, 3},
                      WaveReachedCase{"quitInTheLast", 30, WaveReachedCase::End::quit, 5}),
    [](const ::testing::TestParamInfo<WaveReachedCase>& info) {
        return std::string(info.param.name);
    });

// Recruit's closing screen says so under the rank; the design's own lines
// are where they always are.
TEST_F(EntryTest, RecruitClosingScreenSaysSoUnderTheRank)
{
    battle->score = 4200;
    const Font titleFont(gameFiles::fontDirectory, 1.0f, 1.0f, 1.0f, 0.5f);
    ASSERT_TRUE(titleFont.isComplete());
    SurfacePtr expected(testing_support::copySurface(screen));
    SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, 0, 0, 0));
    // The rank is spelled out here instead of taken from rankTitle, which also pins the title for
    // a score of 4200.
    const std::pair<std::string, int> lines[] = {{"Your Score:  4200", 100},
                                                 {"Your Rank:  Second Lieutenant", 200},
                                                 {"Recruit", 300},
                                                 {"Press Any Key To Quit", 550}};
    for (const auto& [text, y] : lines) {
        titleFont.drawText(expected.get(), 400 - titleFont.textWidth(text.c_str()) / 2, y,
                           text.c_str());
    }
    SurfacePtr atFlip;
    flip_hook::listen(
        [&atFlip](SDL_Surface* shown) { atFlip.reset(testing_support::copySurface(shown)); });
    pushKey(SDLK_a, true);
    // ClosingTest leaves the difficulty argument out and expects no line at row 300, so the extra
    // line has to come from this value.
    showClosing(screen, titleFont, *battle, true, Difficulty::recruit);
    ASSERT_NE(atFlip, nullptr);
    EXPECT_TRUE(sameColours(atFlip.get(), expected.get()));
}

} // namespace
