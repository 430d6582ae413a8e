// The music as the game plays it: SDL_mixer (libmikmod underneath) at the
// game's music volume, faded in and looping, recorded through SDL's disk audio driver.
// The driver is told to write as fast as it can, so the whole song and its
// loop point are rendered in about a second instead of a minute and a half.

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
#include <filesystem>

namespace {

double decibels(double amplitude)
{
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

double correlation(const std::vector<float>& x, std::size_t a, std::size_t b, std::size_t length)
{
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        ab += static_cast<double>(x[a + i]) * x[b + i];
        aa += static_cast<double>(x[a + i]) * x[a + i];
        bb += static_cast<double>(x[b + i]) * x[b + i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

struct SongRecording {
    std::string error;
    double songSeconds = 0.0;
    std::vector<std::int16_t> frames; // interleaved stereo, from the first sound on
    std::vector<float> mono;
    int rate = 0; // the driver's output rate, found from the loop
    double loopMatch = 0.0;
};

void recordMusic(SongRecording& out);

using MusicRecording = testing_support::RecordedOnce<SongRecording, recordMusic>;

void recordMusic(SongRecording& out)
{
    std::string const path = testing_support::gamePath(gameFiles::trackerMusic);
    out.error = songLength(path, out.songSeconds);
    if (!out.error.empty()) {
        return;
    }

    testing_support::ScratchDir dir;
    std::string const rawPath = dir.path() + "/music.raw";
    // Enough for the song and six seconds past its loop at any usual rate.
    const auto wanted = static_cast<std::uintmax_t>((out.songSeconds + 6.0) * 48000.0 * 4.0);
    {
        DiskMixer mixer(rawPath);
        const auto start = [](Mix_Music* song) {
            Mix_VolumeMusic(musicVolume);
            Mix_FadeInMusic(song, -1, 2000);
        };
        if (!mixer.error().empty() || !mixer.startMusic(path, start)) {
            out.error = mixer.error();
            return;
        }
        DiskMixer::waitUntil([&rawPath, wanted] {
            std::error_code ignored;
            return std::filesystem::file_size(rawPath, ignored) >= wanted;
        });
    }

    const std::vector<std::uint8_t> bytes = readBytes(rawPath);
    if (bytes.size() < wanted) {
        out.error = "the disk driver wrote only " + std::to_string(bytes.size()) + " bytes in 60 s";
        return;
    }
    std::size_t first = 0;
    while (first + 1 < bytes.size() && bytes[first] == 0 && bytes[first + 1] == 0) {
        first += 2;
    }
    first -= first % 4;
    for (std::size_t i = first; i + 1 < bytes.size(); i += 2) {
        out.frames.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    for (std::size_t i = 0; i + 1 < out.frames.size(); i += 2) {
        out.mono.push_back(0.5f * (static_cast<float>(out.frames[i]) + out.frames[i + 1]));
    }

    // The driver may resample to its own rate, which SDL 1.2 does not report.
    // The song itself tells it: one second of music from after the fade-in
    // must come back one song-length later, and only the right rate finds it.
    for (const int rate : {22050, 44100, 48000}) {
        const auto a = static_cast<std::size_t>(3.0 * rate);
        const auto b = static_cast<std::size_t>((3.0 + out.songSeconds) * rate);
        const auto slack = static_cast<std::size_t>(0.02 * rate);
        const auto length = static_cast<std::size_t>(rate);
        for (std::size_t offset = b - slack;
             offset <= b + slack && offset + length <= out.mono.size(); ++offset) {
            const double c = correlation(out.mono, a, offset, length);
            if (c > out.loopMatch) {
                out.loopMatch = c;
                out.rate = rate;
            }
        }
    }
}

// One recording, several checks: rendering is the slow part, and CTest runs
// every test in a process of its own.
//
// - The song comes round: a second of it recorded after the loop matches the
//   same second of the first pass, so the loop restarts the piece cleanly
//   (no gap, no lost beat, nothing left hanging that changes the sound).
// - Every second of a full pass, across the loop point, carries music: no
//   section of the score is silent or broken.
// - At the game's volume the music is clearly there but leaves room for the
//   shots and explosions mixed on top: well under full scale, never clipped
//   (how much room, with every channel busy, is MixHeadroomTest's business).
// - Left and right differ: the instruments are spread across the field.
TEST_F(MusicRecording, PlaysTheWholeSongAndComesRoundAtTheGamesVolume)
{
    const SongRecording& r = recording();
    EXPECT_GT(r.loopMatch, 0.95) << "the music after the loop does not match its start";
    ASSERT_GT(r.rate, 0);

    const auto second = static_cast<std::size_t>(r.rate) * 2;
    std::size_t const passEnd = static_cast<std::size_t>(r.songSeconds * r.rate) * 2;
    std::size_t const pastLoop = static_cast<std::size_t>((r.songSeconds + 5.0) * r.rate) * 2;
    ASSERT_LE(pastLoop, r.frames.size());
    for (std::size_t start = 2 * second; start + second <= pastLoop; start += second) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + second; ++i) {
            sum += static_cast<double>(r.frames[i]) * r.frames[i];
        }
        EXPECT_GT(decibels(std::sqrt(sum / static_cast<double>(second))), -40.0)
            << "second " << start / second << " is silent";
    }

    double sum = 0.0;
    double difference = 0.0;
    int top = 0;
    for (std::size_t i = 0; i + 1 < passEnd; i += 2) {
        const double left = r.frames[i];
        const double right = r.frames[i + 1];
        sum += left * left + right * right;
        difference += (left - right) * (left - right);
        top = std::max({top, std::abs(static_cast<int>(left)), std::abs(static_cast<int>(right))});
    }
    const double level = decibels(std::sqrt(sum / static_cast<double>(passEnd)));
    EXPECT_GT(level, -36.0) << "too quiet to be heard under the game";
    EXPECT_LT(level, -16.0) << "loud enough to bury the effects";
    EXPECT_LT(decibels(top), -4.0) << "no headroom left for the effects";
    EXPECT_GT(difference, sum * 0.005) << "left and right are the same";
}

} // namespace
