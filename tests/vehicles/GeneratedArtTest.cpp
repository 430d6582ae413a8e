// The erase scheme holds only if nothing a vehicle draws reaches outside its
// own save-under rectangle: a jeep's gun and muzzle flash must stay inside the
// jeep's frames[0] area at every heading and gun direction. That depends on
// the generated art, so these run only when the build's game folder has it.
#include "assets/GameFiles.h"
#include "assets/SpriteSets.h"
#include "support/TestSupport.h"
#include "vehicles/Headings.h"
#include "vehicles/Vehicle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::samePixels;

// The sprite sets are loaded once for the suite and shared by its tests, while each test gets a
// fresh patterned battlefield and a copy to compare it with.
class GeneratedArtTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        namespace fs = std::filesystem;
        const fs::path game = testing_support::gameDir();
        // Only the last frame of each set is looked up, standing for the set as a whole.
        std::vector<std::string> needed = {gameFiles::tankBullet, gameFiles::jeepBullet,
                                           gameFiles::muzzleFlash};
        for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
            needed.push_back(gameFiles::frameFile(set, set.count - 1));
        }
        for (const std::string& file : needed) {
            if (!fs::exists(game / file)) {
                // Returning early leaves loaded false, so each test is skipped instead of failing.
                return;
            }
        }
        testing_support::startVideo();
        testing_support::WorkingDir inside(game.string());
        loadSpriteSets();
        // Set last, so that teardown frees sprites only after loading has finished.
        loaded = true;
    }

    static void TearDownTestSuite()
    {
        if (loaded) {
            freeSpriteSets();
            SDL_FreeSurface(muzzleFlashImage);
            // The flash image is freed separately from the sets, and clearing the global keeps it
            // from pointing at freed memory.
            muzzleFlashImage = nullptr;
            loaded = false;
        }
    }

protected:
    void SetUp() override
    {
        if (!loaded) {
            // The skip leaves SetUp before the surfaces exist. TearDown still runs, but
            // SDL_FreeSurface accepts the null pointers.
            GTEST_SKIP() << "no generated art in " << testing_support::gameDir();
        }
        battlefield = testing_support::makeSurface(1280, 640, 16);
        // On a plain field, pixels restored to the wrong place could go unnoticed; a pattern shows
        // them.
        testing_support::fillPattern(battlefield);
        before = testing_support::copySurface(battlefield);
    }

    void TearDown() override
    {
        SDL_FreeSurface(before);
        SDL_FreeSurface(battlefield);
    }

    // Saves, draws and erases; true when the battlefield is as it was.
    bool erasesCleanly(Vehicle& v)
    {
        // Saving must come before drawing, or the vehicle itself would become part of the saved
        // background.
        v.saveBackground();
        v.draw();
        v.restoreBackground(SDL_Rect{0, 0, 800, 540});
        return samePixels(before, battlefield);
    }

    static bool loaded;
    SDL_Surface* battlefield = nullptr;
    SDL_Surface* before = nullptr;
};

bool GeneratedArtTest::loaded = false;

// The save area is sized by frames[0], so a larger later frame would leave pixels behind when
// erased.
TEST_F(GeneratedArtTest, EveryFrameOfAKindHasTheSizeOfItsFirst)
{
    struct Set {
        const char* name;
        SDL_Surface* const* frames;
        int count;
    };
    const Set sets[] = {
        {"player", playerFrames, 16}, {"tank", tankFrames, 8}, {"jeep", jeepFrames, 8}};
    for (const Set& s : sets) {
        for (int i = 1; i < s.count; ++i) {
            EXPECT_EQ(s.frames[i]->w, s.frames[0]->w) << s.name << " " << i;
            EXPECT_EQ(s.frames[i]->h, s.frames[0]->h) << s.name << " " << i;
        }
    }
}

TEST_F(GeneratedArtTest, VehiclesEraseCleanlyAtEveryHeading)
{
    Vehicle player(battlefield, PlayerTank);
    Vehicle tank(battlefield, EnemyTank);
    struct Case {
        Vehicle* v;
        int headings;
    };
    // The player has 16 headings and the tank 8. Each heading starts from the field as the
    // previous erase left it.
    for (const Case& c : {Case{&player, 16}, Case{&tank, 8}}) {
        for (int h = 0; h < c.headings; ++h) {
            c.v->x = 500.5f;
            c.v->y = 300.5f;
            c.v->heading = c.v->frame = h;
            c.v->health = 10;
            EXPECT_TRUE(erasesCleanly(*c.v)) << "kind " << c.v->kind << " heading " << h;
        }
    }
}

TEST_F(GeneratedArtTest, JeepGunAndFlashStayInsideTheJeepsRectangle)
{
    Vehicle jeep(battlefield, Jeep);
    for (int h = 0; h < 8; ++h) {
        for (int g = 0; g < 8; ++g) {
            jeep.x = 640.5f;
            jeep.y = 320.5f;
            jeep.heading = jeep.frame = h;
            jeep.gunDirection = g;
            jeep.muzzleFlash = 1;
            jeep.health = 5;
            EXPECT_TRUE(erasesCleanly(jeep)) << "heading " << h << " gun " << g;
            // Refilling the pattern keeps a failed combination from spoiling those after it, so
            // each message names a heading and gun direction that failed by itself.
            testing_support::fillPattern(battlefield);
        }
    }
}

} // namespace
