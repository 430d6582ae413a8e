#include "platform/Host.h"

#include "platform/desktop/Presentation.h"
#include "platform/desktop/Safeguards.h"
#include "platform/desktop/WindowScale.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

WindowRequest requested;

// sdl12-compat reads this when the window is made, so the desktop's size,
// which SDL knows only once it has started, can still decide it.
void chooseScale()
{
    WindowScaleFacts facts;
    facts.pictureWidth = requested.pictureWidth;
    facts.pictureHeight = requested.pictureHeight;
    facts.requestedScale = requested.scale;
    facts.playerScaling = std::getenv("SDL12COMPAT_WINDOW_SCALING");
    if (const SDL_VideoInfo* desktop = SDL_GetVideoInfo()) {
        facts.desktopWidth = desktop->current_w;
        facts.desktopHeight = desktop->current_h;
    }
    const WindowScaleChoice choice = chooseWindowScale(facts);
    if (!choice.note.empty()) {
        std::fprintf(stderr, "%s\n", choice.note.c_str());
    }
    if (choice.scale > 0) {
        char value[16];
        std::snprintf(value, sizeof value, "%.4f", choice.scale);
        setenv("SDL12COMPAT_WINDOW_SCALING", value, 1);
    } else if (choice.dropPlayerScaling) {
        unsetenv("SDL12COMPAT_WINDOW_SCALING");
    }
}

} // namespace

OpenedScreen openScreen(const WindowRequest& request)
{
    requested = request;
    // Honoured by sdl12-compat; the player's own setting wins.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Read when SDL starts. Sharp pixels in a scaled window and in full
    // screen; at 800x600 the two methods show the same picture.
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    // Every pad SDL knows in one layout (A is button 0, Start 6, the left
    // stick axes 0 and 1...), which the game's pad mapping reads.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    choosePresentation(probeDisplay());
    installSignalHandlers();

    OpenedScreen opened;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        opened.failure = OpenedScreen::videoStart;
        return opened;
    }
    boundExitTime();
    refuseInvisibleDisplay();
    chooseScale();
    // The audio starts by itself once the display check has seen the
    // driver SDL chose for the video alone; when it cannot, the game's
    // openAudio says so and the game plays in silence.
    SDL_InitSubSystem(SDL_INIT_AUDIO);

    opened.screen = SDL_SetVideoMode(request.pictureWidth, request.pictureHeight, request.depth,
                                     SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (opened.screen == nullptr) {
        opened.failure = OpenedScreen::videoMode;
        return opened;
    }
    catchDisplayLoss();
    if (requested.fullscreen) {
        toggleFullscreen();
    }
    return opened;
}

void toggleFullscreen()
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) {
        return;
    }
    SDL_WM_ToggleFullScreen(screen);
    SDL_Flip(screen);
}

void endProgram(int status)
{
    // A quit that came from a lost display ends with that display's line.
    endIfDisplayLost();
    std::exit(status);
}

int pollHostEvent(SDL_Event& event)
{
    endIfSignalled();
    const int polled = SDL_PollEvent(&event);
    if (polled != 0 && event.type == SDL_QUIT) {
        endIfDisplayLost();
    }
    return polled;
}

void delayFor(Uint32 milliseconds)
{
    endIfSignalled();
    SDL_Delay(milliseconds);
    endIfSignalled();
}

void waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
    endIfSignalled();
}

void announceResult(std::int32_t, const char*, const ClosingLines&) {}
