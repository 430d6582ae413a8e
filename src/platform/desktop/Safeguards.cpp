#include "platform/desktop/Safeguards.h"

#include "platform/Host.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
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

// The game's end of its connection to the display server, once found.
int displayConnection = -1;

// Cleared before SDL closes the connection itself (the X library shuts the
// socket down first, which looks like a hang-up from the other end).
std::atomic<bool> watchingDisplay{false};

void stopWatchingDisplay()
{
    watchingDisplay.store(false);
}

std::atomic_flag lossReported = ATOMIC_FLAG_INIT;

[[noreturn]] void endForLostDisplay()
{
    // The X library's handler, the watcher and the main thread may all find
    // the loss at once: the first says so and ends the program, the others
    // wait for that end.
    if (lossReported.test_and_set()) {
        for (;;) {
            pause();
        }
    }
    // Nothing of SDL may run any more: its teardown would wait on the dead
    // connection. Unflushed console output is lost with it.
    static const char message[] = "The connection to the display was lost.\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(ignored);
    _exit(1);
}

int onDisplayLost(void*)
{
    endForLostDisplay();
}

// The socket a display server listens on, as a client's peer address
// names it: X's local socket for DISPLAY ":N" (also "unix:N", with or
// without a screen), the compositor's socket for Wayland. Empty when the
// display is not reached through a local socket.
std::string displaySocket(const char* driver)
{
    if (std::strcmp(driver, "x11") == 0) {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr) {
            return "";
        }
        if (std::strncmp(name, "unix:", 5) == 0) {
            name += 4;
        }
        if (name[0] != ':' || name[1] < '0' || name[1] > '9') {
            return "";
        }
        const std::string number(name + 1, std::strspn(name + 1, "0123456789"));
        return "/tmp/.X11-unix/X" + number;
    }
    if (std::strcmp(driver, "wayland") == 0) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        if (name == nullptr || name[0] == '\0') {
            name = "wayland-0";
        }
        if (name[0] == '/') {
            return name;
        }
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        return runtime != nullptr ? std::string(runtime) + "/" + name : "";
    }
    return "";
}

// True when `fd` is a local socket connected to `path`: by name (X
// servers also listen under the same name in the abstract namespace) or,
// for a socket in the file system, by being that same file.
bool connectedTo(int fd, const std::string& path)
{
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) {
        return false;
    }
    const std::size_t pathLength = length - offsetof(sockaddr_un, sun_path);
    const bool abstract = peer.sun_path[0] == '\0';
    const std::string name(
        peer.sun_path + (abstract ? 1 : 0),
        strnlen(peer.sun_path + (abstract ? 1 : 0), pathLength - (abstract ? 1 : 0)));
    if (name == path) {
        return true;
    }
    struct stat peerFile {};
    struct stat displayFile {};
    return !abstract && stat(name.c_str(), &peerFile) == 0 &&
           stat(path.c_str(), &displayFile) == 0 && peerFile.st_dev == displayFile.st_dev &&
           peerFile.st_ino == displayFile.st_ino;
}

// Looks through the program's open descriptors for SDL's connection to the
// display, which SDL 1.2 does not hand out.
int findDisplayConnection()
{
    char driver[32] = {};
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return -1;
    }
    const std::string path = displaySocket(driver);
    if (path.empty()) {
        return -1;
    }
    DIR* open = opendir("/proc/self/fd");
    if (open == nullptr) {
        return -1;
    }
    int found = -1;
    while (const dirent* entry = readdir(open)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != dirfd(open) &&
            connectedTo(static_cast<int>(fd), path)) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(open);
    return found;
}

// The other end hung up: the server is gone. Asked for nothing else, so
// data arriving for SDL never wakes the watcher.
bool hungUp(int fd, int timeout)
{
    pollfd watched{fd, POLLRDHUP, 0};
    int ready;
    do {
        ready = poll(&watched, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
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
    stopWatchingDisplay();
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
    // itself does not link it.
    if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
        auto setHandler =
            reinterpret_cast<SetDisplayLostHandler>(dlsym(xlib, "XSetIOErrorHandler"));
        if (setHandler != nullptr) {
            setHandler(onDisplayLost);
        }
        // The library stays loaded: SDL holds it as well.
        dlclose(xlib);
    }
    // The X library notices a lost server only when SDL next talks to it,
    // which a held picture may put off for seconds; SDL's Wayland driver
    // only sends a quit event. The watcher ends the program when it happens.
    displayConnection = findDisplayConnection();
    if (displayConnection >= 0) {
        watchingDisplay.store(true);
        // Registered after SDL_Quit (boundExitTime), so it runs before it.
        std::atexit(stopWatchingDisplay);
        std::thread([connection = displayConnection] {
            if (hungUp(connection, -1) && watchingDisplay.load()) {
                endForLostDisplay();
            }
        }).detach();
    }
}

void endIfDisplayLost()
{
    if (watchingDisplay.load() && hungUp(displayConnection, 0)) {
        endForLostDisplay();
    }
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
