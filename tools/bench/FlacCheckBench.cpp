// What proving a player's FLAC whole costs at start: a FLAC of a few minutes
// of 44.1 kHz 16-bit stereo (a chord under noise, which compresses about as
// poorly as music), encoded here with libFLAC into a scratch file, then
// checked as the game checks snd/myMusic, several times over. Prints the
// least and the median time, and the median per minute of audio.
//
//   flac_check_bench [--minutes N] [--runs N]

#include "platform/FlacCheck.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Control runs straight through main: it makes a scratch folder, has encode write one file there,
// then times flacDamage on that same file once per run. The status variable carries failure along:
// once it is non-zero, later runs and the printed figures are skipped, but the scratch file and
// folder are still removed. Encoding and opening the file stay outside the timed span.
constexpr unsigned rate = 44100;

// Feeds the encoder block by block and stops at the first failure, returning true only if every
// stage succeeded. The noise seed is fixed, so repeated runs of one build encode the same samples.
bool encode(const std::string& path, int minutes)
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr) {
        return false;
    }
    // The settings must come before the init call, because libFLAC refuses them once the encoder
    // is initialised.
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, rate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    bool made = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
                FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::minstd_rand noise(1);
    std::uniform_int_distribution<int> hiss(-2000, 2000);
    constexpr unsigned block = 4096;
    std::vector<FLAC__int32> samples(2 * block);
    const auto total = static_cast<unsigned long>(minutes) * 60 * rate;
    for (unsigned long at = 0; made && at < total; at += block) {
        // The last block is cut to what remains: 3 minutes are 7938000 sample pairs, so 1937 full
        // blocks are followed by one of 4048.
        const auto count = static_cast<unsigned>(std::min<unsigned long>(block, total - at));
        for (unsigned i = 0; i < count; ++i) {
            const double t = static_cast<double>(at + i) / rate;
            // The tone peaks at 8000 and the noise at 2000, so samples stay within 10000 either
            // way, inside the 16-bit range.
            samples[2 * i] =
                static_cast<FLAC__int32>(8000 * std::sin(2 * M_PI * 220 * t)) + hiss(noise);
            samples[2 * i + 1] =
                static_cast<FLAC__int32>(8000 * std::sin(2 * M_PI * 330 * t)) + hiss(noise);
        }
        made = FLAC__stream_encoder_process_interleaved(encoder, samples.data(), count);
    }
    // Finish stands first so that it runs even after an earlier failure; it flushes the last
    // frames and completes the header.
    made = FLAC__stream_encoder_finish(encoder) && made;
    FLAC__stream_encoder_delete(encoder);
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    int minutes = 3;
    int runs = 7;
    // Options are read in pairs; an unknown one is skipped with its value, and a last one lacking
    // a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--minutes") {
            minutes = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    // A writable array, since mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/vorthane-flac-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(folder) + "/music.flac";
    int status = 0;
    if (!encode(path, minutes)) {
        std::fprintf(stderr, "libFLAC could not encode %s\n", path.c_str());
        status = 1;
    }
    std::vector<double> milliseconds;
    for (int run = 0; status == 0 && run < runs; ++run) {
        // Reopened for each run, so every check starts at the beginning of the file.
        const int fd = open(path.c_str(), O_RDONLY);
        const auto start = std::chrono::steady_clock::now();
        const std::string damage = flacDamage(fd);
        const auto end = std::chrono::steady_clock::now();
        close(fd);
        if (!damage.empty()) {
            std::fprintf(stderr, "the check refused the bench's own file: %s\n", damage.c_str());
            status = 1;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (status == 0) {
        std::sort(milliseconds.begin(), milliseconds.end());
        // With 7 runs this is the fourth smallest; an even count takes the upper of the middle
        // two.
        const double median = milliseconds[milliseconds.size() / 2];
        struct stat file {};
        stat(path.c_str(), &file);
        std::printf("FLAC check of %d min of 44.1 kHz stereo (%lld bytes): least %.1f ms, "
                    "median %.1f ms over %d runs (%.1f ms a minute)\n",
                    minutes, static_cast<long long>(file.st_size), milliseconds.front(), median,
                    runs, median / minutes);
    }
    // The file goes first, as rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder);
    return status;
}
