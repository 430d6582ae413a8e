// The generated explosions against the game's erase scheme: an explosion is
// drawn over a vehicle and erased by that vehicle's save-under, the size of
// its first frame, so every explosion frame must stay inside the frames of
// every kind or it leaves a trail. Drawn by the game's own vehicles over a
// battlefield whose every pixel differs. (A bullet's save-under is made from
// its own image, so no bullet picture can outgrow it.)

#include <gtest/gtest.h>

#include "support/PatternedField.h"
#include "support/TestSupport.h"
#include "vehicles/Vehicle.h"

namespace {

class SaveUnder : public testing_support::PatternedField {
protected:
    // The art tests build the art first, so here missing art is a fault,
    // not a reason to skip.
    void SetUp() override
    {
        ASSERT_TRUE(artLoaded()) << "no generated art in " << testing_support::gameDir();
        PatternedField::SetUp();
    }
};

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
            wreck.explosionCountdown = count;
            EXPECT_TRUE(erasesCleanly(wreck)) << "kind " << kind << " frame " << count;
        }
    }
}

} // namespace
