// The loudest thing a battle can do to the speakers: the mixer's eight
// channels all busy with explosions (or seven and the player's shot), every
// one of them at its loudest sample, on top of the music's loudest sample,
// each at the volume the game gives it. The music is rendered by SDL_mixer
// itself and caught after mixing, in the mixer's own format; the effects are
// the chunks the mixer made of the WAV files, scaled and summed the way
// SDL_MixAudio does it. Explosions may start on any frame, so their peaks can
// land on the music's: the worst alignment is what is checked.

#include "DiskMixer.h"
#include "SoundFiles.h"
#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "support/RecordedOnce.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <tuple>

namespace {

// SDL_mixer's default; the game never asks for more.
constexpr int mixingChannels = MIX_CHANNELS;

// SDL resamples the mixed stream to the device's own rate afterwards, and a
// resampler overshoots a little on steep edges: keep a decibel spare.
constexpr double ceilingDecibels = -1.0;

// How far an effect's punch stands above the music.
constexpr double punchSeconds = 0.1;
constexpr double aboveMusicLevelDecibels = 6.0;
constexpr double aboveMusicPeaksDecibels = 3.0;

double decibels(double amplitude)
{
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

// What SDL_MixAudio adds for one sample of a chunk at a given volume.
int scaled(int sample, int volume)
{
    return sample * volume / SDL_MIX_MAXVOLUME;
}

struct Stereo {
    std::vector<int> left;
    std::vector<int> right;
};

Stereo split(const std::vector<std::int16_t>& interleaved, int volume)
{
    Stereo out;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        out.left.push_back(scaled(interleaved[i], volume));
        out.right.push_back(scaled(interleaved[i + 1], volume));
    }
    return out;
}

// RMS of both channels over the loudest window of the given length.
double loudestWindow(const Stereo& s, std::size_t window)
{
    std::size_t const n = s.left.size();
    window = std::min(window, n);
    double sum = 0.0;
    auto energy = [&s](std::size_t i) {
        return static_cast<double>(s.left[i]) * s.left[i] +
               static_cast<double>(s.right[i]) * s.right[i];
    };
    for (std::size_t i = 0; i < window; ++i) {
        sum += energy(i);
    }
    double best = sum;
    for (std::size_t i = window; i < n; ++i) {
        sum += energy(i) - energy(i - window);
        best = std::max(best, sum);
    }
    return window > 0 ? std::sqrt(best / (2.0 * static_cast<double>(window))) : 0.0;
}

struct Extremes {
    int highest = 0;
    int lowest = 0;
};

Extremes extremes(const std::vector<int>& v)
{
    Extremes e;
    for (const int x : v) {
        e.highest = std::max(e.highest, x);
        e.lowest = std::min(e.lowest, x);
    }
    return e;
}

struct Capture {
    std::vector<std::int16_t> samples;
    std::size_t wanted = 0;
};

// Runs on the mixer's thread, after the music has been mixed in.
void keepMixed(void* data, Uint8* stream, int length) noexcept
{
    auto* capture = static_cast<Capture*>(data);
    if (capture->samples.size() >= capture->wanted) {
        return;
    }
    std::size_t const count = static_cast<std::size_t>(length) / 2;
    std::size_t const old = capture->samples.size();
    capture->samples.resize(old + count);
    std::memcpy(capture->samples.data() + old, stream, count * 2);
}

std::vector<std::int16_t> chunkSamples(const Mix_Chunk* chunk)
{
    std::vector<std::int16_t> out(chunk->alen / 2);
    std::memcpy(out.data(), chunk->abuf, out.size() * 2);
    return out;
}

// Measured at the game's own volumes (assets/Audio.h), at full player volume.
struct MixRecording {
    std::string error;
    int rate = 0;
    Stereo music;     // one pass of the song at the game's music volume
    Stereo explosion; // the chunk at its game volume
    Stereo shot;
};

void recordMix(MixRecording& out);

using Mix = testing_support::RecordedOnce<MixRecording, recordMix>;

void recordMix(MixRecording& out)
{
    std::string const musicPath = testing_support::gamePath(gameFiles::trackerMusic);
    double seconds = 0.0;
    out.error = songLength(musicPath, seconds);
    if (!out.error.empty()) {
        return;
    }

    testing_support::ScratchDir dir;
    Capture capture; // outlives the mixer, whose thread writes to it
    DiskMixer mixer(dir.path() + "/mix.raw");
    if (!mixer.error().empty()) {
        out.error = mixer.error();
        return;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_S16LSB || channels != 2) {
        out.error = "the mixer runs in another format than the game asks for";
        return;
    }
    out.rate = rate;

    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, FreeChunk>;
    const auto load = [](const char* name) {
        return ChunkPtr(
            Mix_LoadWAV_RW(SDL_RWFromFile(testing_support::gamePath(name).c_str(), "rb"), 1));
    };
    const ChunkPtr shot = load(gameFiles::shotSound);
    const ChunkPtr explosion = load(gameFiles::explosionSound);
    if (shot == nullptr || explosion == nullptr) {
        out.error = std::string("cannot load an effect: ") + Mix_GetError();
        return;
    }

    capture.wanted = static_cast<std::size_t>(seconds * rate) * 2;
    if (!mixer.startMusic(musicPath, [&capture](Mix_Music* song) {
            Mix_SetPostMix(keepMixed, &capture);
            Mix_VolumeMusic(musicVolume);
            Mix_PlayMusic(song, 0);
        })) {
        out.error = mixer.error();
        return;
    }
    const bool done = DiskMixer::waitUntil([&capture] {
        SDL_LockAudio();
        bool const enough = capture.samples.size() >= capture.wanted;
        SDL_UnlockAudio();
        return enough;
    });
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();

    if (!done) {
        out.error = "the mixer rendered only " + std::to_string(capture.samples.size() / 2) +
                    " frames in 60 s";
        return;
    }
    capture.samples.resize(capture.wanted);
    // The music was caught after the mixer applied its volume.
    out.music = split(capture.samples, SDL_MIX_MAXVOLUME);
    out.explosion = split(chunkSamples(explosion.get()), explosionVolume);
    out.shot = split(chunkSamples(shot.get()), shotVolume);
}

// The worst sample of the music with `explosions` explosion chunks and
// `shots` shot chunks laid on top, each effect lined up so that its own
// extreme falls on the music's, in whichever direction goes further.
int worstPeak(const Stereo& music, const Stereo& explosion, const Stereo& shot, int explosions,
              int shots)
{
    int worst = 0;
    for (const auto& [m, e, s] : {std::tuple{&music.left, &explosion.left, &shot.left},
                                  std::tuple{&music.right, &explosion.right, &shot.right}}) {
        const Extremes em = extremes(*m);
        const Extremes ee = extremes(*e);
        const Extremes es = extremes(*s);
        worst = std::max(worst, em.highest + explosions * ee.highest + shots * es.highest);
        worst = std::max(worst, -(em.lowest + explosions * ee.lowest + shots * es.lowest));
    }
    return worst;
}

TEST_F(Mix, EveryChannelBusyOnTheLoudestMusicStaysUnderFullScale)
{
    const MixRecording& r = recording();
    // Seven explosions and the player's shot: the shot plays at twice the
    // explosion's volume, so it can be the worse eighth channel.
    struct Case {
        int explosions;
        int shots;
    };
    for (const Case c : {Case{mixingChannels, 0}, Case{mixingChannels - 1, 1}}) {
        const double peak =
            decibels(worstPeak(r.music, r.explosion, r.shot, c.explosions, c.shots));
        std::cout << c.explosions << " explosions + " << c.shots
                  << " shot on the music: worst peak " << peak << " dBFS\n";
        EXPECT_LT(peak, ceilingDecibels)
            << c.explosions << " explosions and " << c.shots << " shots clip";
    }
}

// The punch of an effect is its loudest tenth of a second. It must stand
// well above the music as the player hears it all along (its level over a
// whole pass), and still above the music's own loudest tenth of a second, so
// that not even the crash on a downbeat covers a hit.
TEST_F(Mix, EachEffectAloneIsClearlyLouderThanTheMusic)
{
    const MixRecording& r = recording();
    const auto window = static_cast<std::size_t>(punchSeconds * r.rate);
    const double musicLevel = decibels(loudestWindow(r.music, r.music.left.size()));
    const double musicLoudest = decibels(loudestWindow(r.music, window));
    std::cout << "music: " << musicLevel << " dBFS over a pass, " << musicLoudest
              << " dBFS at its loudest\n";
    struct Case {
        const char* name;
        const Stereo* effect;
    };
    for (const Case c : {Case{"explosion", &r.explosion}, Case{"shot", &r.shot}}) {
        const double punch = decibels(loudestWindow(*c.effect, window));
        std::cout << c.name << ": " << punch << " dBFS at its loudest\n";
        EXPECT_GT(punch, musicLevel + aboveMusicLevelDecibels) << c.name << " is lost in the music";
        EXPECT_GT(punch, musicLoudest + aboveMusicPeaksDecibels)
            << c.name << " is covered by the music's loudest beat";
    }
}

} // namespace
