#pragma once

#include <cstdint>

// Every noise source in the generator draws from this, never from rand():
// a fixed seed and a fixed algorithm make two runs write byte-identical files
// on any machine, so a rebuilt game sounds exactly like the tested one.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : state(seed != 0 ? seed : 0x9E3779B9u)
    {
    }

    // xorshift32 (Marsaglia): full period over the non-zero 32-bit states.
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [0, 1).
    double unit() { return next() / 4294967296.0; }

    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * unit() - 1.0; }

private:
    std::uint32_t state;
};
