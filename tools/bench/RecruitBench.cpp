// How far the scripted players get under each rule set: the real wave loop
// (the entry's runWaves, unpaced) on the generated art, headless, one
// seeded battle after another. Both players fire and drive forward from each
// wave's first frame: the frame benchmark's drives in arcs, the hunter
// turns toward the nearest enemy left, as a player clearing a wave would.
//
//   recruit_bench [--battles N]
//
// Prints each battle's end (the wave it ended in, or victory) with the
// player's health (the score means nothing here: unpaced, every hit comes in
// a wave's first second), then per rule set how many battles reached each
// wave. A measurement, not a test: the figures go in the README.

#include "ScriptedPlayer.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "battle/BattleRules.h"
#include "platform/FramePacer.h"
#include "shell/Entry.h"
#include "shell/HallOfFame.h"
#include "vehicles/Headings.h"

#include <SDL.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned firstSeed = 20270102u;
// The frame benchmark's arcs: a quarter turn every two seconds or so.
constexpr scripted_player::Arcs arcs{120, 60, 80};
// A battle that has not ended after this many frames (ten minutes of play)
// is stopped and counted where it stands.
constexpr int frameLimit = 60 * 60 * 10;

enum class Player { arcs, hunter };

struct BattleEnd {
    int wave = 1;
    std::int32_t health = 0;
};

// The 16-way heading that points most nearly from the tank to the nearest
// enemy left; the tank's own heading when none is left.
int headingToNearest(Battle& battle)
{
    const SDL_Rect at = battle.player->rectangle();
    int nearest = -1;
    std::int32_t best = 0;
    for (int i = 0; i < enemyCount; ++i) {
        if (battle.enemies[i]->getHealth() <= 0) {
            continue;
        }
        const std::int32_t d = distance(at, battle.enemies[i]->rectangle());
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    if (nearest < 0) {
        return battle.player->frame;
    }
    const SDL_Rect target = battle.enemies[nearest]->rectangle();
    const float dx = static_cast<float>(target.x - at.x);
    const float dy = static_cast<float>(target.y - at.y);
    int wanted = 0;
    float along = -1e9f;
    for (std::size_t h = 0; h < headingX.size(); ++h) {
        const float length = dx * headingX[h] + dy * headingY[h];
        if (length > along) {
            along = length;
            wanted = static_cast<int>(h);
        }
    }
    return wanted;
}

BattleEnd playBattle(SDL_Surface* screen, SDL_Surface* plate, Player player, Difficulty difficulty,
                     unsigned seed)
{
    std::srand(seed);
    blitAt(plate, screen, 0, screen->h - plateHeight);
    const SDL_Rect viewArea = rectAt(0, 0, screen->w, screen->h - panelStrip);
    Battle battle(screen, viewArea);
    battle.rules = rulesOf(difficulty);
    // No pacing: the battle counts in frames, so it plays the same faster.
    FramePacer unpaced(FramePacer::Clock::duration::zero());
    int lastCount = 0;
    int frames = 0;
    int frameInWave = 0;
    int turning = 0;
    runWaves(screen, plate, battle, unpaced, [&](Battle& b) {
        if (enemyCount != lastCount) {
            lastCount = enemyCount;
            frameInWave = 0;
            // Keys still held from the last wave are let go, as the wave
            // start drops the battle's own key state.
            SDL_Event stale;
            while (SDL_PollEvent(&stale) != 0) {
            }
            turning = 0;
        }
        if (player == Player::arcs || frameInWave == 0) {
            scripted_player::play(arcs, frameInWave);
        } else {
            scripted_player::steer(b.player->frame, headingToNearest(b), turning);
        }
        ++frameInWave;
        if (++frames == frameLimit) {
            // Escape ends the battle as a quit.
            SDL_Event escape{};
            escape.type = SDL_KEYDOWN;
            escape.key.type = SDL_KEYDOWN;
            escape.key.state = SDL_PRESSED;
            escape.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&escape);
        }
    });
    BattleEnd end;
    end.wave = waveReached(battle, false);
    end.health = battle.playerHealth();
    return end;
}

} // namespace

int main(int argc, char** argv)
{
    int battles = 10;
    if (argc == 3 && std::strcmp(argv[1], "--battles") == 0 && std::atoi(argv[2]) > 0) {
        battles = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--battles N]\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(VORTHANE_GAME_DIR) != 0) {
        std::perror(VORTHANE_GAME_DIR);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen =
        SDL_SetVideoMode(screenWidth, screenHeight, screenDepth, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::printf("Unable to set video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* plate = loadImage(gameFiles::steelPlate);
    plateHeight = plate->h;
    loadSpriteSets();

    for (const Player player : {Player::arcs, Player::hunter}) {
        for (const Difficulty difficulty : {Difficulty::standard, Difficulty::recruit}) {
            char name[32];
            std::snprintf(name, sizeof name, "%s/%s", player == Player::arcs ? "arcs" : "hunter",
                          difficulty == Difficulty::recruit ? "recruit" : "standard");
            std::array<int, HallEntry::victoryWave + 1> reached{};
            for (int i = 0; i < battles; ++i) {
                const unsigned seed = firstSeed + static_cast<unsigned>(i);
                const BattleEnd end = playBattle(screen, plate, player, difficulty, seed);
                reached[static_cast<std::size_t>(end.wave)] += 1;
                std::printf("%-15s seed %u: %-7s health left %3d\n", name, seed,
                            HallOfFame::waveText(end.wave).c_str(), static_cast<int>(end.health));
                std::fflush(stdout);
            }
            std::printf("%-15s %d battles:", name, battles);
            for (int wave = 1; wave <= HallEntry::victoryWave; ++wave) {
                std::printf("  %s %d", HallOfFame::waveText(wave).c_str(),
                            reached[static_cast<std::size_t>(wave)]);
            }
            std::printf("\n");
        }
    }
    freeSpriteSets();
    SDL_FreeSurface(plate);
    SDL_Quit();
    return 0;
}
