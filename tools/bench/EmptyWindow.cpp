// The least an SDL 1.2 program does to show the game's window: the same
// video settings and presentation choice as the game, the same mode, cursor
// and caption, one black flip, then a wait for a key. window.py starts it
// beside the game to see what the game adds to the launch.

#include "platform/desktop/Presentation.h"
#include "shell/Entry.h"

#include <SDL.h>

#include <cstdlib>

int main()
{
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    choosePresentation(probeDisplay());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        return 1;
    }
    SDL_Surface* screen =
        SDL_SetVideoMode(screenWidth, screenHeight, screenDepth, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Vorthane", "Vorthane");
    SDL_Flip(screen);
    SDL_Event event{};
    while (event.type != SDL_KEYDOWN && event.type != SDL_QUIT) {
        if (SDL_PollEvent(&event) == 0) {
            SDL_Delay(10);
        }
    }
    SDL_Quit();
    return 0;
}
