// What one frame of a wave costs, beside what it must cost.
//
// The real Battle runs headless (SDL's dummy video and audio drivers) on the
// generated art, with fixed seeds and a scripted player who drives in arcs
// and keeps firing, through waves of 10, 15, 20, 25 and 30 enemies. A wave
// that ends early starts again with the next seed. For every frame the step
// and the flip are timed and their heap allocations on this thread counted.
//
// The floor frame then replays the same frames in the same process with only
// the library calls the design requires for the sprites that frame had: one
// put-back per vehicle slot and per bullet in flight, one save-under copy and
// one colour-keyed draw per living vehicle (and jeep gun) and per bullet,
// every explosion frame shown, the view copied to the screen, the panel
// redrawn and the flip. Each of its save-under copies reads through its own
// surface over the battlefield's pixels, so the floor allocates nothing.
//
//   frame_bench [--frames N] [--sizes 10,20,...] [--checksum]
//   valgrind --tool=callgrind --collect-atstart=no frame_bench --callgrind
//
// --checksum also prints a hash of every presented screen per wave size; the
// run is replayed exactly (fixed seeds, the score's clock held), so two builds
// that draw the same pictures print the same hashes. --callgrind collects
// instructions around each frame only and dumps one record per wave size and
// kind of frame ("game 10 frames 120"); tools/bench/callgrind.sh reads them.
// VORTHANE_ALLOCATION_TRACE=1 prints a stack trace for every allocation
// counted inside a frame.

#include "AllocationCounter.h"
#include "ScriptedPlayer.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/ScreenGeometry.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "shell/Entry.h"

#include <SDL.h>
#include <valgrind/callgrind.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using screenGeometry::healthBarHeight;
using screenGeometry::healthBarRise;
using screenGeometry::healthBarWidth;
using screenGeometry::healthBarX;
using screenGeometry::panelTopInset;
using screenGeometry::panelWidth;
using screenGeometry::panelX;
using screenGeometry::scoreRise;
using screenGeometry::scoreX;

constexpr unsigned firstSeed = 20240611u;

struct Options {
    int frames = 1200;
    std::vector<int> sizes{10, 15, 20, 25, 30};
    bool checksum = false;
    bool callgrind = false;
};

// What one game frame put on the battlefield, for the floor to replay.
struct Sprites {
    int vehicleSlots = 0;  // every slot's save-under is put back
    int livingTanks = 0;   // bodies copied under and drawn (the player too)
    int livingJeeps = 0;   // bodies and guns
    int explosions = 0;    // explosion frames shown
    int bulletsBefore = 0; // bullets put back
    int bulletsAfter = 0;  // bullets copied under and drawn
};

struct FrameRecord {
    double stepMicros = 0;
    double flipMicros = 0;
    long stepAllocations = 0;
    long flipAllocations = 0;
    Sprites sprites;
};

struct WaveResult {
    int size = 0;
    std::vector<FrameRecord> game;
    std::vector<double> floorMicros;
    long floorAllocations = 0;
    std::vector<double> startWaveMillis;
    std::uint64_t checksum = scripted_player::hashStart;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The player turns right for half a second every two seconds.
constexpr scripted_player::Arcs arcs{120, 40, 70};

int flyingBullets(Vehicle& vehicle)
{
    int n = 0;
    for (int i = 0; i < BulletPool::slotCount; ++i) {
        n += vehicle.bullets->life[i] > 0 ? 1 : 0;
    }
    return n;
}

// The floor: save-under copies, their sources and the panel copy of its own,
// drawing with the game's images on the game's battlefield and screen.
class FloorFrame {
public:
    FloorFrame(SDL_Surface* screenSurface, SDL_Surface* battlefieldSurface, Font& scoreFont,
               const SDL_Rect& area)
        : screen(screenSurface),
          battlefield(battlefieldSurface),
          font(scoreFont),
          viewArea(area)
    {
        const int vehicleSize = std::max({playerFrames[0]->w, playerFrames[0]->h, jeepFrames[0]->w,
                                          jeepFrames[0]->h, tankFrames[0]->w, tankFrames[0]->h});
        const int bulletSize = std::max(tankBulletImage->w, tankBulletImage->h);
        for (int i = 0; i < vehicleCount; ++i) {
            vehicles[i] = makeCopy(vehicleSize);
        }
        for (int i = 0; i < bulletCount; ++i) {
            bullets[i] = makeCopy(bulletSize);
        }
        // Every copy's two blit mappings are built now, as the battle builds
        // its own before the first frame.
        for (int i = 0; i < vehicleCount; ++i) {
            save(vehicles[i], i, 0);
            putBack(vehicles[i]);
        }
        for (int i = 0; i < bulletCount; ++i) {
            save(bullets[i], vehicleCount + i, 0);
            putBack(bullets[i]);
        }
        panel = SDL_CreateRGBSurface(SDL_SWSURFACE, panelWidth, plateHeight, 16, 0, 0, 0, 0);
        SDL_Rect plateArea = panelArea();
        SDL_BlitSurface(screen, &plateArea, panel, nullptr);
    }

    ~FloorFrame()
    {
        for (Copy& copy : vehicles) {
            release(copy);
        }
        for (Copy& copy : bullets) {
            release(copy);
        }
        SDL_FreeSurface(panel);
    }

    FloorFrame(const FloorFrame&) = delete;
    FloorFrame& operator=(const FloorFrame&) = delete;

    void run(const Sprites& s, int frame)
    {
        for (int i = 0; i < s.bulletsBefore && i < bulletCount; ++i) {
            putBack(bullets[i]);
        }
        for (int i = 0; i < s.vehicleSlots && i < vehicleCount; ++i) {
            putBack(vehicles[i]);
        }

        const int living = s.livingTanks + s.livingJeeps;
        for (int i = 0; i < living && i < vehicleCount; ++i) {
            save(vehicles[i], i, frame);
        }
        for (int i = 0; i < s.bulletsAfter && i < bulletCount; ++i) {
            save(bullets[i], vehicleCount + i, frame);
        }

        for (int i = 0; i < s.bulletsAfter && i < bulletCount; ++i) {
            blitAt(i % 4 == 0 ? jeepBulletImage : tankBulletImage, battlefield, bullets[i].at.x,
                   bullets[i].at.y);
        }
        for (int i = 0; i < living && i < vehicleCount; ++i) {
            const SDL_Rect& at = vehicles[i].at;
            const int heading = (frame / 8 + i) % valuesOf(EnemyTank).headings;
            if (i < s.livingJeeps) {
                blitAt(jeepFrames[heading], battlefield, at.x, at.y);
                blitAt(jeepGunFrames[heading], battlefield, at.x + 10, at.y + 10);
            } else if (i + 1 == living) {
                blitAt(playerFrames[(frame / 8) % valuesOf(PlayerTank).headings], battlefield, at.x,
                       at.y);
            } else {
                blitAt(tankFrames[heading], battlefield, at.x, at.y);
            }
        }
        for (int i = 0; i < s.explosions && i < vehicleCount; ++i) {
            blitAt(explosionFrames[1 + (frame + i) % 7], battlefield, vehicles[i].at.x,
                   vehicles[i].at.y);
        }

        SDL_Rect shown = rectAt(frame % 480, frame % 100, viewArea.w, viewArea.h);
        SDL_Rect onScreen = viewArea;
        SDL_BlitSurface(battlefield, &shown, screen, &onScreen);

        SDL_Rect plateArea = panelArea();
        SDL_BlitSurface(panel, nullptr, screen, &plateArea);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", 1200 * (frame % 50));
        font.drawText(screen, scoreX, screen->h - scoreRise(plateHeight), digits);
        // A red part of the bar whose width changes every frame.
        const int lost = frame % healthBarWidth;
        SDL_Rect damage =
            rectAt(healthBarX + healthBarWidth - lost, screen->h - healthBarRise(plateHeight), lost,
                   healthBarHeight(plateHeight));
        SDL_FillRect(screen, &damage, SDL_MapRGB(screen->format, 255, 0, 0));
        SDL_Flip(screen);
    }

private:
    static constexpr int vehicleCount = 1 + Battle::enemySlots;

    // The part of the plate the panel keeps and puts back every frame.
    SDL_Rect panelArea() const
    {
        return rectAt(panelX, screen->h - plateHeight + panelTopInset, panelWidth, plateHeight);
    }
    static constexpr int bulletCount = 3 * vehicleCount;

    struct Copy {
        SDL_Surface* source = nullptr;
        SDL_Surface* pixels = nullptr;
        SDL_Rect at{};
    };

    Copy makeCopy(int size)
    {
        Copy copy;
        const SDL_PixelFormat* f = battlefield->format;
        copy.source = SDL_CreateRGBSurfaceFrom(battlefield->pixels, battlefield->w, battlefield->h,
                                               f->BitsPerPixel, battlefield->pitch, f->Rmask,
                                               f->Gmask, f->Bmask, f->Amask);
        copy.pixels = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 16, 0, 0, 0, 0);
        copy.at = rectAt(0, 17, size, size);
        return copy;
    }

    static void release(Copy& copy)
    {
        SDL_FreeSurface(copy.source);
        SDL_FreeSurface(copy.pixels);
    }

    void putBack(Copy& copy)
    {
        SDL_Rect at = copy.at;
        SDL_BlitSurface(copy.pixels, nullptr, battlefield, &at);
    }

    // Sprites spread over the battlefield and moving a little every frame.
    void save(Copy& copy, int index, int frame)
    {
        const int size = copy.pixels->w;
        copy.at.x = static_cast<Sint16>((index * 97 + frame * 3) % (battlefield->w - size));
        copy.at.y =
            static_cast<Sint16>(17 + (index * 53 + frame * 2) % (battlefield->h - size - 17));
        SDL_Rect area = copy.at;
        SDL_BlitSurface(copy.source, &area, copy.pixels, nullptr);
    }

    SDL_Surface* screen;
    SDL_Surface* battlefield;
    Font& font;
    SDL_Rect viewArea;
    Copy vehicles[vehicleCount];
    Copy bullets[bulletCount];
    SDL_Surface* panel = nullptr;
};

class Bench {
public:
    Bench(const Options& chosen, SDL_Surface* screenSurface, SDL_Surface* plateImage)
        : options(chosen),
          screen(screenSurface),
          plate(plateImage),
          viewArea(rectAt(0, 0, screenSurface->w, screenSurface->h - panelStrip)),
          battle(screenSurface, viewArea)
    {
    }

    WaveResult runSize(int size)
    {
        WaveResult result;
        result.size = size;
        result.game.reserve(static_cast<std::size_t>(options.frames));
        result.floorMicros.reserve(static_cast<std::size_t>(options.frames));
        result.startWaveMillis.reserve(64);

        unsigned seed = firstSeed + static_cast<unsigned>(size);
        collect("game", size, [&]() {
            startWave(size, seed, result);
            int frameInWave = 0;
            while (static_cast<int>(result.game.size()) < options.frames) {
                if (battle.isOver() || battle.enemiesLeft() == 0) {
                    startWave(size, ++seed, result);
                    frameInWave = 0;
                }
                scripted_player::play(arcs, frameInWave++);
                // The points of a hit depend on the seconds since the wave
                // began; holding them at the first second makes every run
                // replay the same panel.
                waveStartSeconds = SDL_GetTicks() / 1000;
                result.game.push_back(gameFrame(result));
            }
        });

        FloorFrame floor(screen, battle.battlefield, *battle.font, viewArea);
        // One frame unmeasured builds the floor's blit mappings, as the
        // battle builds its own before its first frame.
        floor.run(result.game.front().sprites, 0);
        collect("floor", size, [&]() {
            for (int i = 0; i < options.frames; ++i) {
                const Sprites& sprites = result.game[static_cast<std::size_t>(i)].sprites;
                toggleCollect();
                allocation_counter::start();
                const Clock::time_point t0 = Clock::now();
                floor.run(sprites, i);
                const Clock::time_point t1 = Clock::now();
                allocation_counter::stop();
                toggleCollect();
                result.floorMicros.push_back(micros(t1 - t0));
                result.floorAllocations += allocation_counter::count();
            }
        });
        return result;
    }

private:
    template <typename Run> void collect(const char* kind, int size, Run run)
    {
        if (options.callgrind) {
            CALLGRIND_ZERO_STATS;
        }
        run();
        if (options.callgrind) {
            char name[64];
            std::snprintf(name, sizeof name, "%s %d frames %d", kind, size, options.frames);
            CALLGRIND_DUMP_STATS_AT(name);
        }
    }

    void toggleCollect()
    {
        if (options.callgrind) {
            CALLGRIND_TOGGLE_COLLECT;
        }
    }

    void startWave(int size, unsigned seed, WaveResult& result)
    {
        enemyCount = size;
        std::srand(seed);
        blitAt(plate, screen, 0, screen->h - plateHeight);
        waveStartSeconds = SDL_GetTicks() / 1000;
        const Clock::time_point t0 = Clock::now();
        battle.startWave();
        const Clock::time_point t1 = Clock::now();
        result.startWaveMillis.push_back(micros(t1 - t0) / 1000.0);
    }

    void countBefore(Sprites& s, int explosionBefore[])
    {
        s.vehicleSlots = 1 + enemyCount;
        s.bulletsBefore = flyingBullets(*battle.player);
        explosionBefore[0] = battle.player->explosionCountdown;
        for (int i = 0; i < enemyCount; ++i) {
            s.bulletsBefore += flyingBullets(*battle.enemies[i]);
            explosionBefore[i + 1] = battle.enemies[i]->explosionCountdown;
        }
    }

    void countAfter(Sprites& s, const int explosionBefore[])
    {
        auto shown = [](const Vehicle& v, int before) {
            return before >= 1 && before <= 7 && v.explosionCountdown == before - 1;
        };
        s.bulletsAfter = flyingBullets(*battle.player);
        s.livingTanks = battle.player->getHealth() > 0 ? 1 : 0;
        s.explosions = shown(*battle.player, explosionBefore[0]) ? 1 : 0;
        for (int i = 0; i < enemyCount; ++i) {
            Enemy& enemy = *battle.enemies[i];
            s.bulletsAfter += flyingBullets(enemy);
            if (enemy.getHealth() > 0) {
                (enemy.kind == Jeep ? s.livingJeeps : s.livingTanks) += 1;
            }
            s.explosions += shown(enemy, explosionBefore[i + 1]) ? 1 : 0;
        }
    }

    FrameRecord gameFrame(WaveResult& result)
    {
        FrameRecord record;
        int explosionBefore[1 + Battle::enemySlots];
        countBefore(record.sprites, explosionBefore);

        toggleCollect();
        allocation_counter::start();
        const Clock::time_point t0 = Clock::now();
        battle.step();
        const Clock::time_point t1 = Clock::now();
        record.stepAllocations = allocation_counter::count();
        allocation_counter::start();
        SDL_Flip(screen);
        const Clock::time_point t2 = Clock::now();
        allocation_counter::stop();
        toggleCollect();
        record.flipAllocations = allocation_counter::count();
        record.stepMicros = micros(t1 - t0);
        record.flipMicros = micros(t2 - t1);

        countAfter(record.sprites, explosionBefore);
        if (options.checksum) {
            result.checksum = scripted_player::hashScreen(screen, result.checksum);
        }
        return record;
    }

    const Options& options;
    SDL_Surface* screen;
    SDL_Surface* plate;
    SDL_Rect viewArea;

public:
    Battle battle;
};

void print(const std::vector<WaveResult>& results, const Options& options)
{
    std::printf("Frame cost, SDL dummy drivers, %d frames per wave size, fixed seeds.\n",
                options.frames);
    std::printf("Times in microseconds; ratio = game / floor; allocations per frame on the "
                "main thread.\n\n");
    std::printf("%7s | %21s | %21s | %13s | %18s | %12s | %15s\n", "enemies",
                "step+flip median p99", "floor median p99", "ratio med p99", "allocs step flip",
                "floor allocs", "startWave ms");
    for (const WaveResult& r : results) {
        std::vector<double> total;
        std::vector<double> steps;
        long stepAllocations = 0;
        long flipAllocations = 0;
        for (const FrameRecord& f : r.game) {
            total.push_back(f.stepMicros + f.flipMicros);
            steps.push_back(f.stepMicros);
            stepAllocations += f.stepAllocations;
            flipAllocations += f.flipAllocations;
        }
        const double frames = static_cast<double>(r.game.size());
        const double gameMedian = percentile(total, 0.5);
        const double gameP99 = percentile(total, 0.99);
        const double floorMedian = percentile(r.floorMicros, 0.5);
        const double floorP99 = percentile(r.floorMicros, 0.99);
        std::printf("%7d | %10.0f %10.0f | %10.0f %10.0f | %6.2f %6.2f | %8.3f %9.3f | %12.3f | "
                    "%6.2f %6.2f max\n",
                    r.size, gameMedian, gameP99, floorMedian, floorP99, gameMedian / floorMedian,
                    gameP99 / floorP99, static_cast<double>(stepAllocations) / frames,
                    static_cast<double>(flipAllocations) / frames,
                    static_cast<double>(r.floorAllocations) / frames,
                    percentile(r.startWaveMillis, 0.5),
                    *std::max_element(r.startWaveMillis.begin(), r.startWaveMillis.end()));
    }
    std::printf("\nstep alone (median us): ");
    for (const WaveResult& r : results) {
        std::vector<double> steps;
        for (const FrameRecord& f : r.game) {
            steps.push_back(f.stepMicros);
        }
        std::printf(" %d: %.0f", r.size, percentile(steps, 0.5));
    }
    std::printf("\n");
    if (options.checksum) {
        std::printf("\nscreen checksums:");
        for (const WaveResult& r : results) {
            std::printf(" %d: %016llx", r.size, static_cast<unsigned long long>(r.checksum));
        }
        std::printf("\n");
    }
}

bool parse(int argc, char** argv, Options& options)
{
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::atoi(argv[++i]);
            framesGiven = true;
        } else if (arg == "--sizes" && i + 1 < argc) {
            options.sizes.clear();
            for (const char* p = argv[++i]; *p != 0;) {
                char* end = nullptr;
                const long size = std::strtol(p, &end, 10);
                if (end == p || size < 1 || size > Battle::enemySlots) {
                    return false;
                }
                options.sizes.push_back(static_cast<int>(size));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (arg == "--checksum") {
            options.checksum = true;
        } else if (arg == "--callgrind") {
            options.callgrind = true;
        } else {
            return false;
        }
    }
    if (options.callgrind && !framesGiven) {
        options.frames = 120;
    }
    return options.frames > 0 && !options.sizes.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--frames N] [--sizes 10,15,...] [--checksum] "
                     "[--callgrind]\n",
                     argv[0]);
        return 2;
    }
    if (options.callgrind && RUNNING_ON_VALGRIND == 0) {
        std::fprintf(stderr, "--callgrind: run under valgrind --tool=callgrind "
                             "--collect-atstart=no\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(VORTHANE_GAME_DIR) != 0) {
        std::perror(VORTHANE_GAME_DIR);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen =
        SDL_SetVideoMode(screenWidth, screenHeight, screenDepth, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::printf("Unable to set video: %s\n", SDL_GetError());
        return 1;
    }
    // Sounds are played as in the game, except under callgrind, which would
    // count the mixer's thread with the frame, and for the checksums: the
    // music player draws from the same random numbers as the enemies, on its
    // own thread, so a run with music never replays exactly.
    if (!options.callgrind && !options.checksum && openAudio() != 0) {
        startMusic();
    }

    SDL_Surface* plate = loadImage(gameFiles::steelPlate);
    plateHeight = plate->h;
    loadSpriteSets();
    std::vector<WaveResult> results;
    {
        Bench bench(options, screen, plate);
        for (int size : options.sizes) {
            results.push_back(bench.runSize(size));
        }
        bench.battle.teardown();
    }
    SDL_FreeSurface(plate);
    if (!options.callgrind) {
        print(results, options);
    } else {
        std::printf("callgrind records written; frames per record: %d\n", options.frames);
    }
    SDL_Quit();
    return 0;
}
