#include "Soak.h"

#include "DataFolder.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "platform/FramePacer.h"
#include "shell/Entry.h"
#include "support/Events.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sstream>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; gcc ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace reliability {

namespace {

// Small enough to catch a surface, a sound or a font kept per battle (the
// battlefield alone is 1.6 MB), loose enough for the allocator's own slack.
constexpr long residentToleranceKb = 2048;
constexpr long heapToleranceKb = 512;

// Every third battle leaves the player unprotected, so defeats happen too.
constexpr int unprotectedEvery = 3;
// A protected player's health is raised back to full below this.
constexpr int healthFloor = 30;

std::atomic<long> finishedChannels{0};

void countFinished(int) noexcept
{
    finishedChannels.fetch_add(1);
}

long residentKb()
{
#if !defined(__SANITIZE_ADDRESS__)
    // Hand freed memory back first: glibc raises its mmap threshold after
    // the first large free, so from the second battle on the battlefield
    // comes from the heap and may stay resident after its free. What is left
    // after a trim is memory still in use.
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by the allocator and not yet returned: unlike the
// resident size, not blurred by freed memory the allocator keeps around
// (AddressSanitizer's quarantine holds up to 256 MB of it).
long heapKb()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

// The player's hand on the keyboard: every key of the game but Pause (which
// would wait for a key nobody presses), keys the game ignores, the odd mouse
// movement, screenshots now and then and, very rarely, Escape.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned seed)
        : generator(seed)
    {
    }

    // At most one event per frame, as the step reads one per frame: the
    // queue never fills.
    void act(SoakResult& result)
    {
        if (chance(generator) >= eventChance) {
            return;
        }
        SDL_Event event{};
        const int roll = std::uniform_int_distribution<int>(0, 99999)(generator);
        if (roll < escapeWeight) {
            press(event, SDLK_ESCAPE, true);
        } else if (roll < escapeWeight + screenshotWeight) {
            press(event, SDLK_s, true);
            result.screenshots += 1;
        } else if (roll < escapeWeight + screenshotWeight + mouseWeight) {
            event.type = SDL_MOUSEMOTION;
            event.motion.x = static_cast<Uint16>(roll % 800);
            event.motion.y = static_cast<Uint16>(roll % 600);
        } else {
            const int pick = std::uniform_int_distribution<int>(0, keyCount - 1)(generator);
            press(event, keys[pick], chance(generator) < 0.5);
        }
        SDL_PushEvent(&event);
        result.eventsPushed += 1;
    }

private:
    static void press(SDL_Event& event, SDLKey key, bool down)
    {
        event = events::keyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, key);
    }

    static constexpr double eventChance = 0.35;
    // Out of 100000 events.
    static constexpr int escapeWeight = 3;
    static constexpr int screenshotWeight = 40;
    static constexpr int mouseWeight = 300;
    // The game's keys weigh most; the last five are keys it ignores.
    static constexpr int keyCount = 15;
    static constexpr SDLKey keys[keyCount] = {
        SDLK_UP, SDLK_DOWN,   SDLK_LEFT, SDLK_RIGHT,  SDLK_SPACE,
        SDLK_UP, SDLK_DOWN,   SDLK_LEFT, SDLK_RIGHT,  SDLK_SPACE,
        SDLK_a,  SDLK_RETURN, SDLK_F1,   SDLK_LSHIFT, SDLK_KP5,
    };

    std::mt19937 generator;
    std::uniform_real_distribution<double> chance{0.0, 1.0};
};

// Keeps a battle moving through its waves: destroys one enemy every so many
// frames (the lowest living slot, as a hit would, with its explosion and
// sound) and, in a protected battle, keeps the player alive.
class Helper {
public:
    Helper(int framesPerWave, bool protectPlayer)
        : framesPerWave(framesPerWave),
          protectPlayer(protectPlayer)
    {
    }

    void help(Battle& battle, SoakResult& result, BattleRecord& record)
    {
        if (enemyCount != wave) {
            wave = enemyCount;
            framesInWave = 0;
            record.deepestWave = std::max(record.deepestWave, (enemyCount - 5) / 5);
        }
        framesInWave += 1;
        if (protectPlayer && battle.player->getHealth() < healthFloor) {
            battle.player->health = 100;
        }
        const int interval = std::max(1, framesPerWave / std::max(1, enemyCount));
        if (framesInWave % interval != 0) {
            return;
        }
        for (int i = 0; i < enemyCount; ++i) {
            Enemy& enemy = *battle.enemies[i];
            if (enemy.getHealth() > 0) {
                enemy.takeDamage(enemy.getHealth());
                enemy.explode();
                result.helperKills += 1;
                return;
            }
        }
    }

private:
    int framesPerWave;
    bool protectPlayer;
    int wave = 0;
    long framesInWave = 0;
};

BattleRecord playOneBattle(SDL_Surface* screen, const SoakPlan& plan, bool protectPlayer,
                           RandomPlayer& player, SoakResult& result)
{
    BattleRecord record;
    record.protectedPlayer = protectPlayer;

    // As the game's own start: audio, then the plate, then the sprite sets
    // and the battle.
    result.audioOpen = openAudio() != 0;
    if (result.audioOpen) {
        Mix_ChannelFinished(countFinished);
        startMusic();
    }
    const testing_support::SurfacePtr plate(loadImage(gameFiles::steelPlate));
    plateHeight = plate->h;
    loadSpriteSets();

    SDL_Rect viewArea{0, 0, 800, 540};
    Battle battle(screen, viewArea);
    FramePacer pacer(FramePacer::Clock::duration::zero());
    Helper helper(plan.framesPerWave, protectPlayer);
    const bool quit = runWaves(screen, plate.get(), battle, pacer, [&](Battle& b) {
        player.act(result);
        helper.help(b, result, record);
        record.frames += 1;
    });

    if (quit) {
        record.outcome = "quit";
    } else if (battle.enemiesLeft() > 0) {
        record.outcome = "defeat";
    } else {
        record.outcome = "victory";
    }
    record.score = battle.getScore();
    battle.teardown();
    // The game loads the muzzle flash once and keeps it for the whole run;
    // a run of many battles must let each battle's copy go.
    SDL_FreeSurface(muzzleFlashImage);
    muzzleFlashImage = nullptr;
    if (result.audioOpen) {
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
    }
    // Let a hook's wake-up or any input left over not leak into the next
    // battle's first frames.
    SDL_Event leftOver;
    while (SDL_PollEvent(&leftOver) != 0) {
    }
    return record;
}

} // namespace

SoakResult runSoak(const SoakPlan& plan)
{
    SoakResult result;
    SDL_Surface* screen = testing_support::startVideo();
    if (screen == nullptr) {
        return result;
    }
    // The game starts video and audio together, and opens the device once
    // for the whole run. Held open here too (the mixer counts opens), each
    // battle's openAudio only loads the sounds and its Mix_CloseAudio only
    // drops the count: a battle repeats what the game does, no more.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    const bool deviceHeld =
        Mix_OpenAudio(audioFrequency, audioFormat, audioChannels, audioChunkSize) == 0;

    const testing_support::ScratchDir folder;
    result.data = prepareDataFolder(folder.path());
    const testing_support::WorkingDir inFolder(folder.path());

    std::srand(plan.seed);
    RandomPlayer player(plan.seed);
    finishedChannels.store(0);
    const auto start = std::chrono::steady_clock::now();
    while (result.frames < plan.frames || result.battles.size() < 2) {
        const bool protectPlayer = result.battles.size() % unprotectedEvery != unprotectedEvery - 1;
        BattleRecord record = playOneBattle(screen, plan, protectPlayer, player, result);
        record.residentKb = residentKb();
        record.heapKb = heapKb();
        result.frames += record.frames;
        result.battles.push_back(record);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.soundsFinished = finishedChannels.load();
    if (deviceHeld) {
        Mix_CloseAudio();
    }

    if (result.screenshots > 0) {
        const testing_support::SurfacePtr shot(SDL_LoadBMP("out.bmp"));
        if (!shot || shot->w != 800 || shot->h != 600) {
            result.screenshots = -result.screenshots;
        }
    }
    return result;
}

std::string SoakResult::report() const
{
    std::ostringstream out;
    out << "soak: " << frames << " frames in " << battles.size() << " battles, " << seconds
        << " s (" << static_cast<long>(static_cast<double>(frames) / std::max(seconds, 1e-9))
        << " frames/s), " << data << " data, audio " << (audioOpen ? "open" : "closed") << "\n";
    out << "      events pushed " << eventsPushed << ", screenshots " << screenshots
        << ", enemies destroyed by the helper " << helperKills << ", sounds played to the end "
        << soundsFinished << "\n";
    for (std::size_t i = 0; i < battles.size(); ++i) {
        const BattleRecord& b = battles[i];
        out << "      battle " << i + 1 << ": "
            << (b.protectedPlayer ? "protected  " : "unprotected") << " waves " << b.deepestWave
            << "/5, " << b.outcome << ", score " << b.score << ", " << b.frames
            << " frames, resident " << b.residentKb << " kB, heap " << b.heapKb << " kB\n";
    }
    if (!battles.empty()) {
        out << "      memory after the first battle: resident " << battles.front().residentKb
            << " kB, heap " << battles.front().heapKb << " kB; after the last: resident "
            << battles.back().residentKb << " kB, heap " << battles.back().heapKb << " kB\n";
    }
    return out.str();
}

std::string SoakResult::problems(const SoakPlan& plan) const
{
    std::ostringstream out;
    if (frames < plan.frames) {
        out << "only " << frames << " frames ran\n";
    }
    int fullBattles = 0;
    for (const BattleRecord& b : battles) {
        fullBattles += b.deepestWave == 5 ? 1 : 0;
    }
    if (fullBattles == 0) {
        out << "no battle reached the fifth wave\n";
    }
    if (audioOpen && soundsFinished == 0) {
        out << "the mixer never played a sound to its end\n";
    }
    if (screenshots < 0) {
        out << "out.bmp is not an 800 x 600 picture after " << -screenshots << " screenshots\n";
    }
    if (battles.size() >= 2) {
        const BattleRecord& first = battles.front();
        const BattleRecord& last = battles.back();
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory resident on purpose; there the
        // heap figure below is the one that counts.
        if (last.residentKb > first.residentKb + residentToleranceKb) {
            out << "resident memory grew from " << first.residentKb << " kB to " << last.residentKb
                << " kB\n";
        }
#endif
        if (last.heapKb > first.heapKb + heapToleranceKb) {
            out << "heap in use grew from " << first.heapKb << " kB to " << last.heapKb << " kB\n";
        }
    }
    return out.str();
}

} // namespace reliability
