// libFuzzer entry for the font loader: built with clang by the `fuzz-font`
// target, which also runs it over the corpus for a bounded time.

#include "FontFuzzDriver.h"

#include "assets/ScreenGeometry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int largestFuzzedSheet = 1024;

std::string folder;

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 ||
        SDL_SetVideoMode(screenGeometry::width, screenGeometry::height, screenGeometry::depth,
                         SDL_HWSURFACE | SDL_DOUBLEBUF) == nullptr) {
        std::fprintf(stderr, "font fuzzer: no video: %s\n", SDL_GetError());
        std::exit(1);
    }

    // The three files change on every run: keep them in memory when the
    // machine offers a RAM-backed folder.
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string pattern =
        (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
        "/vorthane-font-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("font fuzzer: mkdtemp");
        std::exit(1);
    }
    folder = pattern;
    std::atexit(removeFolder);

    // Most inputs are bad files, and the font says so on stderr each time;
    // millions of those lines would drown the fuzzer's own report. The
    // sanitizers write to the descriptor, not this stream, so crashes still
    // show.
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    if (quiet != nullptr) {
        stderr = quiet;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = font_fuzz::exercise(folder, data, size, largestFuzzedSheet);
    if (!broken.empty()) {
        // On the descriptor: stderr the stream is silenced above.
        const std::string line = "font fuzzer: " + broken + "\n";
        (void)!write(2, line.data(), line.size());
        std::abort();
    }
    return 0;
}
