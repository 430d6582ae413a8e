// The long soak behind `make soak`: at least 100,000 frames of random play
// over repeated battles. Arguments: [frames] [frames per wave] [seed].

#include "Soak.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    reliability::SoakPlan plan;
    plan.frames = argc > 1 ? std::atol(argv[1]) : 100000;
    plan.framesPerWave = argc > 2 ? std::atoi(argv[2]) : 2000;
    plan.seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : plan.seed;

    const reliability::SoakResult result = reliability::runSoak(plan);
    std::fputs(result.report().c_str(), stdout);
    const std::string problems = result.problems(plan);
    if (!problems.empty()) {
        std::fprintf(stdout, "SOAK FAILED:\n%s", problems.c_str());
        return 1;
    }
    std::puts("soak passed");
    return 0;
}
