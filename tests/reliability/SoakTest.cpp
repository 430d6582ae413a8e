// The short soak: a few battles of random play through all five waves, with
// the real wave loop, loaders and mixer. The long one is `soak-long`.

#include "Soak.h"

#include <gtest/gtest.h>

#include <iostream>

TEST(Soak, RandomPlayThroughEveryWaveOfRepeatedBattlesKeepsMemoryFlat)
{
    reliability::SoakPlan plan;
    plan.frames = 5000;
    plan.framesPerWave = 250;
    const reliability::SoakResult result = reliability::runSoak(plan);
    std::cout << result.report();
    EXPECT_EQ(result.problems(plan), "");
}
