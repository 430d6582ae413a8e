// Start-up, errors, time and the event queue of SDL 1.2 in the browser. The
// page hands its key presses in through vorthaneKeyEvent while the game
// waits (every wait yields to the browser), so the queue fills between
// frames as it would on the desktop.

#include "WebSdl.h"

#include <emscripten.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// As many as SDL 1.2 keeps; later events are dropped, as there.
constexpr int queueSize = 128;

std::array<SDL_Event, queueSize> queue;
int queueHead = 0;
int queueCount = 0;

// Which keys are down, kept as each key event arrives, whether or not the
// queue has room for it, as SDL 1.2 keeps its own.
std::array<Uint8, SDLK_LAST> keyState{};

Uint32 initialised = 0;
double startMilliseconds = 0;
char errorText[256] = "";

bool addEvent(const SDL_Event& event)
{
    if (queueCount == queueSize) {
        return false;
    }
    queue[static_cast<std::size_t>((queueHead + queueCount) % queueSize)] = event;
    ++queueCount;
    return true;
}

bool matches(const SDL_Event& event, Uint32 mask)
{
    return (SDL_EVENTMASK(event.type) & mask) != 0;
}

// Removes entry `index` (counted from the head), keeping the others' order.
void removeAt(int index)
{
    for (int i = index; i + 1 < queueCount; ++i) {
        queue[static_cast<std::size_t>((queueHead + i) % queueSize)] =
            queue[static_cast<std::size_t>((queueHead + i + 1) % queueSize)];
    }
    --queueCount;
}

} // namespace

void setErrorText(const char* message)
{
    std::snprintf(errorText, sizeof errorText, "%s", message);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void vorthaneKeyEvent(int down, int sym, int mod)
{
    SDL_Event event{};
    event.type = down != 0 ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    if (sym > 0 && sym < SDLK_LAST) {
        keyState[static_cast<std::size_t>(sym)] = down != 0 ? 1 : 0;
    }
    addEvent(event);
}

EMSCRIPTEN_KEEPALIVE void vorthaneFocusEvent(int gained, int state)
{
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = static_cast<Uint8>(gained != 0 ? 1 : 0);
    event.active.state = static_cast<Uint8>(state);
    addEvent(event);
}

int SDL_Init(Uint32 flags)
{
    if (initialised == 0) {
        startMilliseconds = emscripten_get_now();
        publishPageConstants();
    }
    initialised |= flags;
    return 0;
}

int SDL_InitSubSystem(Uint32 flags)
{
    return SDL_Init(flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    initialised &= ~flags;
}

Uint32 SDL_WasInit(Uint32 flags)
{
    return initialised & flags;
}

void SDL_Quit(void)
{
    initialised = 0;
    queueCount = 0;
}

void SDL_SetError(const char* fmt, ...)
{
    va_list arguments;
    va_start(arguments, fmt);
    std::vsnprintf(errorText, sizeof errorText, fmt, arguments);
    va_end(arguments);
}

char* SDL_GetError(void)
{
    return errorText;
}

Uint32 SDL_GetTicks(void)
{
    return static_cast<Uint32>(emscripten_get_now() - startMilliseconds);
}

void SDL_Delay(Uint32 ms)
{
    // Hands control back to the browser meanwhile: the page stays alive and
    // key presses arrive.
    emscripten_sleep(ms);
}

void SDL_PumpEvents(void) {}

int SDL_PollEvent(SDL_Event* event)
{
    if (queueCount == 0) {
        return 0;
    }
    if (event != nullptr) {
        *event = queue[static_cast<std::size_t>(queueHead)];
        queueHead = (queueHead + 1) % queueSize;
        --queueCount;
    }
    return 1;
}

Uint8* SDL_GetKeyState(int* numkeys)
{
    if (numkeys != nullptr) {
        *numkeys = SDLK_LAST;
    }
    return keyState.data();
}

int SDL_PushEvent(SDL_Event* event)
{
    return addEvent(*event) ? 0 : -1;
}

int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 mask)
{
    if (action == SDL_ADDEVENT) {
        int added = 0;
        while (added < numevents && addEvent(events[added])) {
            ++added;
        }
        return added;
    }
    int found = 0;
    for (int i = 0; i < queueCount && found < numevents;) {
        const SDL_Event& event = queue[static_cast<std::size_t>((queueHead + i) % queueSize)];
        if (!matches(event, mask)) {
            ++i;
            continue;
        }
        if (events != nullptr) {
            events[found] = event;
        }
        ++found;
        if (action == SDL_GETEVENT) {
            removeAt(i);
        } else {
            ++i;
        }
    }
    return found;
}

} // extern "C"
