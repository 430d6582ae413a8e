/*
 * Holds the fixture and the pixel helpers that the vehicle tests share. Sprites are installed once
 * per suite, while each test gets its own patterned battlefield, which teardown frees along with
 * the snapshots. The two comparison functions rest on one walk over differing pixels, and colours
 * are mapped to the target's format before they are compared.
 */
#include "VehicleTestSupport.h"

#include <cstring>

namespace vehicle_testing {

using testing_support::Rgb;

void SpriteTest::SetUpTestSuite()
{
    testing_support::startVideo();
    testing_support::installTestSprites();
}

void SpriteTest::TearDownTestSuite()
{
    testing_support::releaseTestSprites();
}

void SpriteTest::SetUp()
{
    battlefield = testing_support::makeSurface(fieldWidth, fieldHeight, 16);
    // Stops here on a null surface, before fillPattern would use it.
    ASSERT_NE(battlefield, nullptr);
    testing_support::fillPattern(battlefield);
}

void SpriteTest::TearDown()
{
    for (int i = 0; i < snapshotCount; ++i) {
        SDL_FreeSurface(snapshots[i]);
    }
    snapshotCount = 0;
    SDL_FreeSurface(battlefield);
    battlefield = nullptr;
}

SDL_Surface* SpriteTest::snapshot()
{
    SDL_Surface* copy = testing_support::copySurface(battlefield);
    // Guards the 16-slot array. A further copy fails the test but is still returned, so the caller
    // has a surface to go on with.
    if (snapshotCount < 16) {
        snapshots[snapshotCount++] = copy;
    } else {
        ADD_FAILURE() << "too many snapshots in one test";
    }
    return copy;
}

std::uint32_t mapped(SDL_Surface* target, Rgb colour)
{
    return SDL_MapRGB(target->format, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                      static_cast<Uint8>(colour.b));
}

std::uint32_t bodyColourOn(SDL_Surface* target, SDL_Surface* sprite)
{
    // For a 40 x 40 sprite this reads pixel (20, 20).
    return mapped(target, testing_support::pixelAt(sprite, sprite->w / 2, sprite->h / 2));
}

namespace {

// Visits every pixel position at which two same-sized surfaces differ.
template <typename Visit> void forEachDifference(SDL_Surface* a, SDL_Surface* b, Visit visit)
{
    const int bytes = a->format->BytesPerPixel;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; y < a->h; ++y) {
        // Rows are found by pitch, since a row may be padded beyond its pixels. The comparison
        // covers the pixels alone, and equal rows are skipped whole.
        const auto* rowA = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rowB = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        if (std::memcmp(rowA, rowB, static_cast<std::size_t>(a->w * bytes)) == 0) {
            continue;
        }
        for (int x = 0; x < a->w; ++x) {
            if (std::memcmp(rowA + x * bytes, rowB + x * bytes, static_cast<std::size_t>(bytes)) !=
                0) {
                visit(x, y);
            }
        }
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
}

} // namespace

bool sameOutside(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area)
{
    bool same = true;
    forEachDifference(a, b, [&](int x, int y) {
        // The right and bottom edges are exclusive: x 200 with width 32 covers columns 200 to 231.
        const bool inside =
            x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        // One difference outside the area makes the result false for good.
        same = same && inside;
    });
    return same;
}

void restoreFrom(SDL_Surface* target, SDL_Surface* source)
{
    SDL_BlitSurface(source, nullptr, target, nullptr);
}

int differingPixels(SDL_Surface* a, SDL_Surface* b)
{
    int count = 0;
    forEachDifference(a, b, [&count](int, int) { ++count; });
    return count;
}

} // namespace vehicle_testing
