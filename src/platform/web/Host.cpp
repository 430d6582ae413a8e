// The browser as the game's host. The page (web/site) loads the data into
// the in-memory file system before the game starts, hands key presses to
// the SDL 1.2 layer (web/sdl) and shows the end page when the game is over.

#include "platform/Host.h"

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// How early a frame may be let go, so a display faster than 60 Hz (an
// animation frame every 8.3 or 6.9 ms) still gets one step every 16.7 ms,
// while at 60 Hz every animation frame is a step even when it comes a
// little before the game's own deadline.
constexpr double earlyMilliseconds = 4.0;

} // namespace

// JavaScript inside: clang-format would take it for C++.
// clang-format off
// The page's own functions (web/site/page.js) are called through Module, so
// a page without them, such as a test harness, still runs the game.
EM_JS(void, vorthaneGameEnded, (int status), {
    if (Module['onGameEnd']) Module['onGameEnd'](status);
});

EM_JS(void, vorthaneGameResult, (int score, const char* rank, const char* scoreLine,
                                 const char* rankLine), {
    Module['gameResult'] = {score : score, rank : UTF8ToString(rank),
                            lines : [UTF8ToString(scoreLine), UTF8ToString(rankLine)]};
});

// The frame benchmark (tools/bench/web.mjs) sets Module.frameWork to an
// array: each wait then records how long the frame's own work took since
// the last wait ended (the step, the picture handed to the canvas).
EM_ASYNC_JS(void, vorthaneWaitFrames, (double milliseconds, double early), {
    var start = performance.now();
    var work = Module['frameWork'];
    if (work && Module['frameWorkSince'] !== undefined) work.push(start - Module['frameWorkSince']);
    do {
        await new Promise(function(resolve) { requestAnimationFrame(resolve); });
    } while (performance.now() - start < milliseconds - early);
    Module['frameWorkSince'] = performance.now();
});

// Never resolves: the game's last call, which leaves it parked for good.
EM_ASYNC_JS(void, vorthaneStopForGood, (), {
    await new Promise(function() {});
});

EM_JS(void, vorthaneOfferDownload, (const std::uint8_t* bytes, int size, const char* name), {
    var file = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : 'image/bmp'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    if (Module['onScreenshot']) Module['onScreenshot'](link.download, size);
});
// clang-format on

OpenedScreen openScreen(const WindowRequest& request)
{
    OpenedScreen opened;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        opened.failure = OpenedScreen::videoStart;
        return opened;
    }
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    opened.screen = SDL_SetVideoMode(request.pictureWidth, request.pictureHeight, request.depth,
                                     SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (opened.screen == nullptr) {
        opened.failure = OpenedScreen::videoMode;
    }
    return opened;
}

// The page toggles full screen itself, within the key press or click.
void toggleFullscreen() {}

int pollHostEvent(SDL_Event& event)
{
    return SDL_PollEvent(&event);
}

void delayFor(Uint32 milliseconds)
{
    SDL_Delay(milliseconds);
}

void endProgram(int status)
{
    vorthaneGameEnded(status);
    // Returning into the page would run nothing: the runtime stays until the
    // page is left or reloaded, and nothing of the game runs meanwhile.
    for (;;) {
        vorthaneStopForGood();
    }
}

void waitUntil(std::chrono::steady_clock::time_point deadline)
{
    const std::chrono::duration<double, std::milli> left =
        deadline - std::chrono::steady_clock::now();
    vorthaneWaitFrames(left.count(), earlyMilliseconds);
}

const char* keepPicture(const std::vector<std::uint8_t>& bytes, const char* name)
{
    vorthaneOfferDownload(bytes.data(), static_cast<int>(bytes.size()), name);
    return nullptr;
}

void announceResult(std::int32_t score, const char* rank, const ClosingLines& lines)
{
    vorthaneGameResult(score, rank, lines.score, lines.rank);
}
