// The generated explosions against the game's erase scheme: an explosion is
// drawn over a vehicle and erased by that vehicle's save-under, the size of
// its first frame, so every explosion frame must stay inside the frames of
// every kind or it leaves a trail. Drawn by the game's own vehicles over a
// battlefield whose every pixel differs. (A bullet's save-under is made from
// its own image, so no bullet picture can outgrow it.)

#include <gtest/gtest.h>

#include "assets/ScreenGeometry.h"
#include "assets/SpriteSets.h"
#include "support/TestSupport.h"
#include "vehicles/Vehicle.h"

namespace {

class SaveUnder : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        testing_support::startVideo();
        testing_support::WorkingDir inside(testing_support::gameDir());
        loadSpriteSets();
    }

    static void TearDownTestSuite() { freeSpriteSets(); }

protected:
    void SetUp() override
    {
        battlefield = testing_support::makeSurface(1280, 640, 16);
        testing_support::fillPattern(battlefield);
        before = testing_support::copySurface(battlefield);
    }

    void TearDown() override
    {
        SDL_FreeSurface(before);
        SDL_FreeSurface(battlefield);
    }

    SDL_Surface* battlefield = nullptr;
    SDL_Surface* before = nullptr;
};

constexpr SDL_Rect wholeField = {0, 0, screenGeometry::width,
                                 screenGeometry::height - screenGeometry::panelStrip};

TEST_F(SaveUnder, EveryExplosionFrameIsErasedByEveryKindOfVehicle)
{
    for (VehicleKind kind : {PlayerTank, EnemyTank, Jeep}) {
        Vehicle wreck(battlefield, kind);
        // Shown as the overlay counts down from 7 to 1 over a destroyed
        // vehicle, whose saved background alone puts the field back.
        for (int count = 7; count >= 1; --count) {
            wreck.x = 400.5f;
            wreck.y = 200.5f;
            wreck.health = 0;
            wreck.saveBackground();
            wreck.explosionCountdown = count;
            wreck.draw();
            wreck.restoreBackground(wholeField);
            EXPECT_TRUE(testing_support::samePixels(before, battlefield))
                << "kind " << kind << " frame " << count;
            testing_support::fillPattern(battlefield);
        }
    }
}

} // namespace
