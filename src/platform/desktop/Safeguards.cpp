#include "platform/desktop/Safeguards.h"

#include "platform/Host.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

// Long enough for any sound teardown (a normal exit takes milliseconds),
// short enough that a player sees the program end.
constexpr unsigned exitSeconds = 2;

void noteSignal(int number)
{
    caughtSignal = number;
}

void endNow(int)
{
    _exit(1);
}

void disarmExitTimer()
{
    alarm(0);
}

void armExitTimer()
{
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(exitSeconds);
}

// Xlib's I/O error handler, taking a Display* the game never looks into.
using DisplayLostHandler = int (*)(void*);
using SetDisplayLostHandler = DisplayLostHandler (*)(DisplayLostHandler);

int onDisplayLost(void*)
{
    // Nothing of SDL may run any more: its teardown would wait on the dead
    // connection. Unflushed console output is lost with it.
    static const char message[] = "The connection to the display was lost.\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(ignored);
    _exit(1);
}

} // namespace

void installSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

bool signalled()
{
    return caughtSignal != 0;
}

void endIfSignalled()
{
    const int number = caughtSignal;
    if (number == 0) {
        return;
    }
    // The exit timer covers this teardown too: a display that is gone as
    // well must not hold the program here.
    armExitTimer();
    SDL_Quit();
    // Ended by the signal itself, as the sender expects to see it.
    std::signal(number, SIG_DFL);
    std::raise(number);
    _exit(1);
}

void refuseInvisibleDisplay()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') {
        return;
    }
    char driver[32] = {};
    if (SDL_VideoDriverName(driver, sizeof driver) != nullptr &&
        std::strcmp(driver, "offscreen") == 0) {
        std::printf("Unable to init SDL: no display (DISPLAY is not set or names no running "
                    "X server)\n");
        std::fflush(stdout);
        std::exit(1);
    }
}

void catchDisplayLoss()
{
    // Looked up in the X library SDL has already loaded, if it has: the game
    // itself does not link it, and on any other display system there is
    // nothing to do.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) {
        return;
    }
    auto setHandler =
        reinterpret_cast<SetDisplayLostHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) {
        setHandler(onDisplayLost);
    }
    // The library stays loaded: SDL holds it as well.
    dlclose(xlib);
}

void boundExitTime()
{
    // atexit runs the handlers in reverse order: the timer is disarmed after
    // SDL_Quit has returned, before anything registered earlier runs (such
    // as a leak checker, which may take its time).
    std::atexit(disarmExitTimer);
    std::atexit(SDL_Quit);
    std::atexit(armExitTimer);
}
