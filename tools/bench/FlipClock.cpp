// Preloaded into the real game (LD_PRELOAD) by window.py: notes the time of
// every SDL_Flip and how many heap allocations the flipping thread made since
// the one before, and writes them to $VORTHANE_FLIP_LOG when the program ends
// ("nanoseconds allocations" per line, monotonic clock). Nothing else of the
// program changes.

#include "AllocationCounter.h"

#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int capacity = 1 << 18;

struct Flip {
    long long nanoseconds;
    long allocations;
};

Flip flips[capacity];
int flipCount = 0;

long long now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void writeLog()
{
    const char* path = std::getenv("VORTHANE_FLIP_LOG");
    if (path == nullptr) {
        return;
    }
    allocation_counter::stop();
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    char line[64];
    for (int i = 0; i < flipCount; ++i) {
        const int n = std::snprintf(line, sizeof line, "%lld %ld\n", flips[i].nanoseconds,
                                    flips[i].allocations);
        (void)!write(fd, line, static_cast<std::size_t>(n));
    }
    close(fd);
}

} // namespace

extern "C" int SDL_Flip(SDL_Surface* screen)
{
    using FlipFunction = int (*)(SDL_Surface*);
    static const auto real = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    const int result = real != nullptr ? real(screen) : -1;
    const long allocations = flipCount == 0 ? 0 : allocation_counter::count();
    if (flipCount == 0) {
        std::atexit(writeLog);
    }
    if (flipCount < capacity) {
        flips[flipCount++] = {now(), allocations};
    }
    allocation_counter::start();
    return result;
}
