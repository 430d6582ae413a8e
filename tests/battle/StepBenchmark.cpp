// How long one frame of a full wave takes on the dummy video driver: the
// fifth wave's 30 enemies, the player firing, everything erased, moved, hit
// and drawn. Uses the generated art from the game folder when it is there,
// otherwise the synthetic sprites and fixture tiles of the tests.

#include "battle/BattleFixture.h"

#include "assets/Images.h"
#include "assets/SpriteSets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace battle_testing;
namespace fs = std::filesystem;

namespace {

// Enough frames for the enemies to wander and fire, few enough that the
// player (who stands still) is rarely destroyed before the wave restarts.
constexpr int framesPerWave = 300;

bool haveGameArt()
{
    const fs::path gfx = fs::path(testing_support::gameDir()) / "gfx";
    return fs::exists(gfx / "player" / "15.png") && fs::exists(gfx / "map" / "grass.png") &&
           fs::exists(gfx / "font" / "font.raw") && fs::exists(gfx / "bullets" / "muzzleFlash.png");
}

void stepFullWave(benchmark::State& state)
{
    SDL_Surface* screen = testing_support::startVideo();
    const bool realArt = haveGameArt();
    testing_support::ScratchDir scratch;
    if (!realArt) {
        writeBattleData(scratch);
    }
    testing_support::WorkingDir inData(realArt ? testing_support::gameDir() : scratch.path());
    if (realArt) {
        loadSpriteSets();
    } else {
        testing_support::installTestSprites();
    }
    state.SetLabel(realArt ? "generated art" : "synthetic sprites");

    const SurfacePtr plate = makePlate(screen, plateRows);
    plateHeight = plate->h;
    SDL_Rect viewArea = rectAt(0, 0, 800, 540);
    auto battle = std::make_unique<Battle>(screen, viewArea);
    auto newWave = [&]() {
        std::srand(fixedSeed);
        enemyCount = 30;
        drawPlate(screen, plate.get());
        waveStartSeconds = SDL_GetTicks() / 1000;
        battle->startWave();
        battle->fire = true;
    };
    newWave();

    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(battle->step());
        if (++frame == framesPerWave) {
            state.PauseTiming();
            newWave();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());

    battle->teardown();
    SDL_FreeSurface(muzzleFlashImage);
    muzzleFlashImage = nullptr;
}

BENCHMARK(stepFullWave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
