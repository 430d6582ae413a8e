// Prints how well each sprite stands out from the ground under it, sampled
// over the whole battlefield as the game composes it (see GroundContrast.h),
// and how busy and how bright that ground is. Run it in a game folder; run it
// in another one to compare two sets of art.
//
//   ground_contrast [STEP]   (run in the game folder; STEP pixels between
//                             samples, fieldSampleStep unless given)

#include "GroundContrast.h"

#include "assets/SpriteSets.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <std::size_t count> std::vector<SDL_Surface*> all(SDL_Surface* (&frames)[count])
{
    return std::vector<SDL_Surface*>(frames, frames + count);
}

} // namespace

int main(int argc, char** argv)
{
    const int step = argc > 1 ? std::atoi(argv[1]) : fieldSampleStep;
    if (step < 1) {
        std::fprintf(stderr, "usage: %s [STEP]   (run in the game folder)\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    loadSpriteSets();
    const SurfacePtr ground = composedGround();

    std::printf("ground: busyness %.2f luma (mean difference from the 9x9 mean); luma median %.1f, "
                "99.9th percentile %.1f, brightest %.1f\n\n",
                groundBusyness(ground.get()), groundLumaPercentile(ground.get(), 0.5),
                groundLumaPercentile(ground.get(), 0.999), groundLumaPercentile(ground.get(), 1.0));
    std::printf("%-12s %10s %16s %16s %10s\n", "sprite", "per pixel", "summed median",
                "summed worst 5%", "brightest");
    struct Row {
        const char* name;
        std::vector<SDL_Surface*> frames;
    };
    const Row rows[] = {
        {"player tank", all(playerFrames)}, {"enemy tank", all(tankFrames)},
        {"jeep", all(jeepFrames)},          {"tank shell", {tankBulletImage}},
        {"jeep round", {jeepBulletImage}},
    };
    for (const Row& row : rows) {
        const SpriteContrast c = contrastOf(ground.get(), row.frames, step);
        double brightest = 0;
        for (SDL_Surface* frame : row.frames) {
            brightest = std::max(brightest, brightestLuma(frame));
        }
        std::printf("%-12s %10.1f %16.2f %16.2f %10.1f\n", row.name, c.perPixel, c.summedMedian,
                    c.summedWorst, brightest);
    }
    freeSpriteSets();
    return 0;
}
