// music_render MODULE PASS_SECONDS OUT.wav
//
// Records the game's music as the desktop's SDL_mixer plays it, through
// SDL's disk audio driver, and writes exactly one pass of the song as a WAV
// file that loops seamlessly: the browser cannot play a tracker module, so
// its build plays this recording (encoded by the web-data step) instead.
// The driver is told to write as fast as it can, so this takes seconds.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int channels = 2;
// How far from the nominal length a pass may end: a player rounds each tick
// to whole samples.
constexpr double slackSeconds = 0.02;

int fail(const std::string& why)
{
    std::fprintf(stderr, "music_render: %s\n", why.c_str());
    return 1;
}

// The first `count` samples the driver wrote.
std::vector<std::int16_t> readSamples(const std::string& path, std::size_t count)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes(count * 2);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::int16_t> samples(static_cast<std::size_t>(file.gcount()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

// How alike two stretches of the (left channel of the) recording are.
double likeness(const std::vector<std::int16_t>& s, std::size_t a, std::size_t b,
                std::size_t frames)
{
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = s[(a + i) * channels];
        const double y = s[(b + i) * channels];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

bool writeWav(const std::string& path, const std::int16_t* samples, std::size_t frames)
{
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&out](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::size_t i = 0; i < frames * channels; ++i) {
        u16(static_cast<std::uint16_t>(samples[i]));
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: music_render MODULE PASS_SECONDS OUT.wav\n");
        return 2;
    }
    const std::string module = argv[1];
    const double passSeconds = std::atof(argv[2]);
    const std::string out = argv[3];
    const std::string raw = out + ".raw";
    if (passSeconds <= 0.0) {
        return fail("the pass length must be a positive number of seconds");
    }

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(rate, AUDIO_S16LSB, channels, 4096) != 0) {
        return fail(std::string("cannot open the disk audio driver: ") + SDL_GetError());
    }
    SDL_LockAudio();
    Mix_Music* music = Mix_LoadMUS(module.c_str());
    if (music != nullptr) {
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        Mix_PlayMusic(music, -1);
    }
    SDL_UnlockAudio();
    if (music == nullptr) {
        return fail(module + ": " + Mix_GetError());
    }
    // From the first sound, a pass and a few seconds: enough to find where
    // the second pass begins. The driver writes silence until the music
    // starts, as much as it managed meanwhile.
    const auto pastFirst = static_cast<std::size_t>((passSeconds + 4.0) * rate) * channels;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::size_t wanted = 0;
    for (;;) {
        std::error_code unknown;
        const std::size_t written = std::filesystem::file_size(raw, unknown) / 2;
        if (!unknown && wanted == 0 && written > 0) {
            const std::vector<std::int16_t> start = readSamples(raw, written);
            const auto sound =
                std::find_if(start.begin(), start.end(), [](std::int16_t s) { return s != 0; });
            if (sound != start.end()) {
                wanted = static_cast<std::size_t>(sound - start.begin()) + pastFirst;
            }
        }
        if (!unknown && wanted > 0 && written >= wanted) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return fail("the disk driver wrote too little in two minutes");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();
    const std::vector<std::int16_t> samples = readSamples(raw, wanted);
    std::remove(raw.c_str());

    // The driver writes silence until the music starts; the loop begins with
    // the first sound, and one pass later the same sound comes again.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) {
        ++first;
    }
    first /= channels;
    const std::size_t window = rate;
    const std::size_t probe = first + 2 * rate;
    const auto nominal = static_cast<std::size_t>(std::lround(passSeconds * rate));
    const auto slack = static_cast<std::size_t>(slackSeconds * rate);
    std::size_t pass = 0;
    double best = 0.0;
    for (std::size_t lag = nominal - slack; lag <= nominal + slack; ++lag) {
        if ((probe + lag + window) * channels > samples.size()) {
            break;
        }
        const double l = likeness(samples, probe, probe + lag, window);
        if (l > best) {
            best = l;
            pass = lag;
        }
    }
    if (best < 0.999) {
        return fail("the music does not repeat after one pass (best match " + std::to_string(best) +
                    ")");
    }
    if (!writeWav(out, &samples[first * channels], pass)) {
        return fail("cannot write " + out);
    }
    std::printf("%s: one pass of %.3f s (%zu frames at %d Hz)\n", out.c_str(),
                static_cast<double>(pass) / rate, pass, rate);
    return 0;
}
