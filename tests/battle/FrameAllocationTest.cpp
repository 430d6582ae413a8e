// A frame of a wave allocates nothing, from the first frame of every wave on,
// and reading the save-under copies through surfaces of their own shows
// exactly the pictures that copying them straight from the battlefield shows.

#include "battle/BattleFixture.h"

#include "AllocationCounter.h"
#include "ScriptedPlayer.h"
#include "assets/Audio.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace battle_testing;

namespace {

// A player who drives in arcs and keeps firing, as in a real wave: the view
// scrolls, bullets fly and enemies are hit and explode. The arcs are tighter
// than the benchmark's: a turn of 25 frames in every 60.
constexpr scripted_player::Arcs arcs{60, 20, 45};

void script(int frameInWave)
{
    scripted_player::play(arcs, frameInWave);
}

class FrameAllocationTest : public BattleTest, public ::testing::WithParamInterface<int> {
protected:
    // Starts a wave of the given size on a seed of its own, with the held keys
    // and the clock of the score reset, so a run replays exactly.
    void newWave(int size, unsigned seed)
    {
        drainEvents();
        // What a wave start keeps from the last wave (the score, explosions
        // still playing, a turn under way) would tell two runs apart.
        battle->score = 0;
        for (Vehicle* v : vehicles()) {
            v->explosionCountdown = 0;
            v->turnCountdown = 0;
        }
        startWave(size, seed);
        frameInWave = 0;
    }

    std::vector<Vehicle*> vehicles()
    {
        std::vector<Vehicle*> all{battle->player.get()};
        for (auto& enemy : battle->enemies) {
            all.push_back(enemy.get());
        }
        return all;
    }

    // The points of a hit shrink with the seconds since the wave began and
    // count the first two alike; holding the start at the present second
    // gives every run the same score.
    static void holdScoreClock() { waveStartSeconds = SDL_GetTicks() / 1000; }

    void scriptedStep()
    {
        script(frameInWave++);
        holdScoreClock();
        battle->step();
    }

    int frameInWave = 0;
};

TEST_P(FrameAllocationTest, NoFrameOfAWaveAllocates)
{
    const int size = GetParam();
    unsigned seed = fixedSeed + static_cast<unsigned>(size);
    newWave(size, seed);
    int explosions = 0;
    int wavesStarted = 1;
    for (int frame = 0; frame < 400; ++frame) {
        if (battle->isOver()) {
            newWave(size, ++seed);
            wavesStarted += 1;
        }
        script(frameInWave++);
        holdScoreClock();
        allocation_counter::start();
        battle->step();
        allocation_counter::stop();
        ASSERT_EQ(allocation_counter::count(), 0) << "frame " << frameInWave << " of wave "
                                                  << wavesStarted << " (" << size << " enemies)";
        for (int i = 0; i < enemyCount; ++i) {
            // A hit starts the overlay at 10 and the same frame's draw counts it down.
            explosions += battle->enemies[i]->explosionCountdown == 9 ? 1 : 0;
        }
    }
    // The frames must have done what frames do, or nothing was shown.
    EXPECT_GT(explosions, 0) << "no enemy was hit";
}

TEST_P(FrameAllocationTest, SaveUnderSourcesShowWhatTheBattlefieldItselfShows)
{
    const int size = GetParam();
    constexpr int frames = 240;

    auto run = [&](bool straightFromBattlefield) {
        std::vector<std::uint64_t> hashes;
        newWave(size, fixedSeed + static_cast<unsigned>(size));
        // The straightforward way: every copy reads the battlefield itself.
        std::vector<std::pair<SDL_Surface**, SDL_Surface*>> kept;
        auto redirect = [&](SDL_Surface*& source) {
            kept.emplace_back(&source, source);
            source = battle->battlefield;
        };
        if (straightFromBattlefield) {
            for (Vehicle* v : vehicles()) {
                redirect(v->saveSource);
                for (SDL_Surface*& s : v->bullets->saveSources) {
                    redirect(s);
                }
            }
        }
        for (int frame = 0; frame < frames && !battle->isOver(); ++frame) {
            scriptedStep();
            hashes.push_back(scripted_player::hashScreen(screen));
        }
        for (auto& [slot, source] : kept) {
            *slot = source;
        }
        return hashes;
    };

    const std::vector<std::uint64_t> reference = run(true);
    const std::vector<std::uint64_t> shown = run(false);
    ASSERT_GT(reference.size(), 60u) << "the wave ended too soon to show much";
    ASSERT_EQ(shown.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(shown[i], reference[i]) << "screen differs after frame " << i + 1;
    }
    // And the screens did change: the hashes of a frozen screen would agree
    // whatever the copies held.
    EXPECT_NE(reference.front(), reference.back());
}

TEST_F(FrameAllocationTest, ShotsAndExplosionsWithEveryChannelBusyAllocateNothing)
{
    // The mixer on the dummy driver with a single channel, kept busy by a
    // long silent sound: every shot and explosion of the wave finds no free
    // channel.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    std::vector<Uint8> silence(22050 * 4 * 30, 0);
    Mix_Chunk* sound = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
    ASSERT_NE(sound, nullptr);
    Mix_AllocateChannels(1);
    ASSERT_EQ(Mix_PlayChannel(-1, sound, 0), 0);
    shotSound = sound;
    explosionSound = sound;

    newWave(30, fixedSeed);
    long allocations = 0;
    for (int frame = 0; frame < 200 && !battle->isOver(); ++frame) {
        script(frameInWave++);
        holdScoreClock();
        allocation_counter::start();
        battle->step();
        allocation_counter::stop();
        allocations += allocation_counter::count();
    }
    const bool stillBusy = Mix_Playing(0) != 0;
    shotSound = nullptr;
    explosionSound = nullptr;
    Mix_HaltChannel(-1);
    Mix_FreeChunk(sound);
    Mix_CloseAudio();
    ASSERT_TRUE(stillBusy) << "the channel came free, so the sounds found room";
    EXPECT_EQ(allocations, 0);
}

INSTANTIATE_TEST_SUITE_P(WaveSizes, FrameAllocationTest, ::testing::Values(10, 15, 20, 25, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Enemies";
                         });

} // namespace
