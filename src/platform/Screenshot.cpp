#include "platform/Screenshot.h"

#include "platform/Host.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Room for any BMP header SDL writes in front of the pixels.
constexpr std::size_t headerRoom = 1024;

bool fail(const char* name, const char* why)
{
    std::fprintf(stderr, "Could not save the screenshot %s: %s\n", name, why);
    return false;
}

} // namespace

bool saveScreenshot(SDL_Surface* surface, const char* name)
{
    // The picture is made in memory first: only then is its size known and
    // every write of it checked.
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(surface->h) *
                                          static_cast<std::size_t>(surface->w) * 4 +
                                      headerRoom);
    SDL_RWops* memory = SDL_RWFromMem(picture.data(), static_cast<int>(picture.size()));
    if (memory == nullptr || SDL_SaveBMP_RW(surface, memory, 0) != 0) {
        if (memory != nullptr) {
            SDL_RWclose(memory);
        }
        return fail(name, SDL_GetError());
    }
    picture.resize(static_cast<std::size_t>(SDL_RWtell(memory)));
    SDL_RWclose(memory);
    if (const char* why = keepPicture(picture, name)) {
        return fail(name, why);
    }
    return true;
}
