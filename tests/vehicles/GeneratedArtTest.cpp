// The erase scheme holds only if nothing a vehicle draws reaches outside its
// own save-under rectangle: a jeep's gun and muzzle flash must stay inside the
// jeep's frames[0] area at every heading and gun direction. That depends on
// the generated art, so these run only when the build's game folder has it.
#include "assets/GameFiles.h"
#include "assets/SpriteSets.h"
#include "support/PatternedField.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleKind.h"

#include <gtest/gtest.h>

namespace {

using GeneratedArtTest = testing_support::PatternedField;

TEST_F(GeneratedArtTest, EveryFrameOfAKindHasTheSizeOfItsFirst)
{
    for (VehicleKind kind : {PlayerTank, EnemyTank, Jeep}) {
        const gameFiles::FrameSet& set = *valuesOf(kind).frames;
        SDL_Surface* const* frames = framesOf(set);
        ASSERT_NE(frames, nullptr) << set.name;
        for (int i = 1; i < set.count; ++i) {
            EXPECT_EQ(frames[i]->w, frames[0]->w) << set.name << " " << i;
            EXPECT_EQ(frames[i]->h, frames[0]->h) << set.name << " " << i;
        }
    }
}

TEST_F(GeneratedArtTest, VehiclesEraseCleanlyAtEveryHeading)
{
    for (VehicleKind kind : {PlayerTank, EnemyTank}) {
        Vehicle v(battlefield, kind);
        for (int h = 0; h < valuesOf(kind).headings; ++h) {
            v.x = 500.5f;
            v.y = 300.5f;
            v.heading = v.frame = h;
            v.health = 10;
            EXPECT_TRUE(erasesCleanly(v)) << "kind " << kind << " heading " << h;
        }
    }
}

TEST_F(GeneratedArtTest, JeepGunAndFlashStayInsideTheJeepsRectangle)
{
    Vehicle jeep(battlefield, Jeep);
    for (int h = 0; h < valuesOf(Jeep).headings; ++h) {
        for (int g = 0; g < 8; ++g) {
            jeep.x = 640.5f;
            jeep.y = 320.5f;
            jeep.heading = jeep.frame = h;
            jeep.gunDirection = g;
            jeep.muzzleFlash = 1;
            jeep.health = 5;
            EXPECT_TRUE(erasesCleanly(jeep)) << "heading " << h << " gun " << g;
        }
    }
}

} // namespace
