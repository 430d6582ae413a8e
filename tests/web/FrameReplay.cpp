// A seeded wave with a scripted player, the same program on the desktop and
// in the browser: it prints a hash of the title screen and of every 50th
// frame, so the browser tests can check that the browser draws what the
// desktop draws, pixel for pixel, from the same battle state. Both hosts
// draw the same random numbers from the same seed (the browser's platform
// layer carries the desktop C library's generator), and the keys are pushed
// at fixed frames, so the battles are the same.
//
//   frame_replay [GAME_DIR]   (the browser build runs in its data's root)

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "shell/Entry.h"
#include "text/Font.h"

#include "ScriptedPlayer.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned seed = 20261216;
constexpr int frames = 600;
constexpr int reportEvery = 50;
constexpr scripted_player::Arcs arcs{90, 40, 60};

// FNV-1a over the red, green and blue of every pixel of a 32-bit screen,
// wherever its format keeps them; the fourth byte is not part of the
// picture.
std::uint64_t hashPicture(const SDL_Surface* screen)
{
    const SDL_PixelFormat& format = *screen->format;
    const int shifts[] = {format.Rshift, format.Gshift, format.Bshift};
    std::uint64_t hash = scripted_player::hashStart;
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < screen->w; ++x) {
            for (int shift : shifts) {
                hash = (hash ^ ((row[x] >> shift) & 0xFF)) * 1099511628211ull;
            }
        }
    }
    return hash;
}

// The screen is locked while its pixels are read, as SDL asks: the
// browser's layer may hold part of the picture elsewhere until then.
void report(const char* what, int frame, SDL_Surface* screen)
{
    SDL_LockSurface(screen);
    std::printf("%s %d %016llx\n", what, frame,
                static_cast<unsigned long long>(hashPicture(screen)));
    std::fflush(stdout);
    SDL_UnlockSurface(screen);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "frame_replay: no game folder %s\n", argv[1]);
        return 2;
    }
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(screenWidth, screenHeight, screenDepth, SDL_SWSURFACE);

    const SurfacePtr title(loadImage(gameFiles::title));
    SDL_BlitSurface(title.get(), nullptr, screen, nullptr);
    const Font font(gameFiles::fontDirectory, 1.0f, 1.0f, 1.0f, 0.5f);
    const char* prompt = "Press Any Key To Begin";
    font.drawText(screen, screenWidth / 2 - font.textWidth(prompt) / 2, 520, prompt);
    report("title", 0, screen);

    const SurfacePtr plate(loadImage(gameFiles::steelPlate));
    plateHeight = plate->h;
    blitAt(plate.get(), screen, 0, screenHeight - plateHeight);
    std::srand(seed);
    loadSpriteSets();
    Battle battle(screen, rectAt(0, 0, screenWidth, screenHeight - panelStrip));
    enemyCount = 20;
    battle.startWave();
    // Points depend on the seconds since the wave began: a clock far from
    // the wave start keeps every hit at the same value on both hosts.
    waveStartSeconds = SDL_GetTicks() / 1000 + 1000;
    for (int frame = 0; frame < frames; ++frame) {
        scripted_player::play(arcs, frame);
        battle.step();
        // As the game's wave loop does: in the browser this is what puts
        // the frame on the canvas, which the tests hash as well.
        SDL_Flip(screen);
        if (frame % reportEvery == 0 || frame == frames - 1) {
            report("frame", frame, screen);
        }
    }
    std::printf("end score %d health %d left %d\n", static_cast<int>(battle.getScore()),
                static_cast<int>(battle.playerHealth()), static_cast<int>(battle.enemiesLeft()));
    battle.teardown();
    return 0;
}
