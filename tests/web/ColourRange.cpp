// Every colour the battlefield can hold, and every level of each channel of
// the screen, on the screen at once: the same program on the desktop and in
// the browser, so the browser tests can check that the browser shows them
// exactly as the desktop does. The top left 256x256 square is a 5-6-5
// surface holding each of its 65,536 values once, copied to the screen as
// the view is (through SDL's 5-6-5 to 32-bit blit); the rest of the screen
// is written word by word with a spread of colours, the fourth byte as
// random as the rest, as the page's canvas must show only the colour.
//
//   colour_range [OUT.ppm]   (the desktop writes the screen as a PPM;
//                             the browser shows it and prints "drawn")

#include "assets/ScreenGeometry.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int side = 256;

void drawEveryBattlefieldColour(SDL_Surface* screen)
{
    SDL_Surface* colours = SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 16, 0, 0, 0, 0);
    SDL_LockSurface(colours);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(colours->pixels) +
                                                     y * colours->pitch);
        for (int x = 0; x < side; ++x) {
            row[x] = static_cast<std::uint16_t>(y * side + x);
        }
    }
    SDL_UnlockSurface(colours);
    SDL_BlitSurface(colours, nullptr, screen, nullptr);
    SDL_FreeSurface(colours);
}

void drawEveryScreenLevel(SDL_Surface* screen)
{
    // A fixed generator, so both hosts write the same words.
    std::uint32_t state = 20270102;
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                     y * screen->pitch);
        for (int x = y < side ? side : 0; x < screen->w; ++x) {
            state = state * 1664525u + 1013904223u;
            const Uint32 colour =
                SDL_MapRGB(screen->format, static_cast<Uint8>(state >> 24),
                           static_cast<Uint8>(state >> 16), static_cast<Uint8>(state >> 8));
            const Uint32 channels =
                screen->format->Rmask | screen->format->Gmask | screen->format->Bmask;
            row[x] = colour | (state & ~channels);
        }
    }
    SDL_UnlockSurface(screen);
}

bool writePpm(const SDL_Surface* screen, const char* path)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(screen->w) * static_cast<std::size_t>(screen->h) * 3);
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < screen->w; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(row[x], screen->format, &r, &g, &b);
            rgb.insert(rgb.end(), {r, g, b});
        }
    }
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", screen->w, screen->h);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "colour_range: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Surface* screen = SDL_SetVideoMode(screenGeometry::width, screenGeometry::height,
                                           screenGeometry::depth, SDL_SWSURFACE);
    if (screen == nullptr || screen->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "colour_range: no 32-bit screen\n");
        return 2;
    }
    drawEveryBattlefieldColour(screen);
    drawEveryScreenLevel(screen);
    SDL_Flip(screen);
    if (argc > 1 && !writePpm(screen, argv[1])) {
        std::fprintf(stderr, "colour_range: cannot write %s\n", argv[1]);
        return 2;
    }
    std::printf("drawn\n");
    std::fflush(stdout);
    SDL_Quit();
    return 0;
}
