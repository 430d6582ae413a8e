#pragma once

#include <cstdint>

// The art must come out byte-identical on every run, so all scatter (grass
// blades, pebbles, smoke puffs) comes from this fixed-seed generator and never
// from rand() or the clock.
class Xorshift {
public:
    explicit Xorshift(std::uint64_t seed)
        : state(seed ? seed : 0x9E3779B97F4A7C15ull)
    {
    }

    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    double range(double low, double high) { return low + (high - low) * uniform(); }

    // Uniform whole number in [0, count).
    int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

private:
    std::uint64_t state;
};
