// The C library's rand() as the desktop's (GNU) C library computes it: the
// additive feedback generator of random(3) with its 31-word state. The
// browser's C library draws other numbers from the same seed, and with these
// a seeded battle unfolds exactly as on the desktop, which is what lets a
// test compare the two frame by frame.

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int degree = 31;
constexpr int separation = 3;

std::int32_t state[degree];
int front = separation;
int rear = 0;

void seedWith(unsigned int seed)
{
    // A seed of 0 is taken as 1, as the C library does.
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    state[0] = word;
    for (int i = 1; i < degree; ++i) {
        // 16807 * word % 2147483647 without overflowing 31 bits.
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        state[i] = word;
    }
    front = separation;
    rear = 0;
    for (int i = 0; i < 10 * degree; ++i) {
        std::rand();
    }
}

bool seeded = false;

} // namespace

extern "C" {

int rand(void)
{
    if (!seeded) {
        seeded = true;
        seedWith(1);
    }
    auto& f = reinterpret_cast<std::uint32_t&>(state[front]);
    const auto r = static_cast<std::uint32_t>(state[rear]);
    f += r;
    const auto result = static_cast<int>(f >> 1);
    front = (front + 1) % degree;
    rear = (rear + 1) % degree;
    return result;
}

void srand(unsigned int seed)
{
    seeded = true;
    seedWith(seed);
}

} // extern "C"
