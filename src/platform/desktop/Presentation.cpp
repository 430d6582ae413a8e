/*
 * Decides whether SDL should present its pictures in software and tells it through two environment
 * variables. probeDisplay gathers the facts, softwarePresentationFits judges them and
 * choosePresentation acts on the verdict. This has to happen before SDL starts its video, as the
 * variables are read from the environment then.
 */
#include "platform/desktop/Presentation.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool haveRenderNode()
{
    DIR* dri = opendir("/dev/dri");
    if (dri == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dri)) {
        // Matches names such as renderD128 and passes over card0. A node this user cannot both
        // read and write does not count, and the search goes on.
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
            const std::string path = std::string("/dev/dri/") + entry->d_name;
            if (access(path.c_str(), R_OK | W_OK) == 0) {
                found = true;
                break;
            }
        }
    }
    closedir(dri);
    return found;
}

bool videoGoesToX()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return (driver == nullptr || std::strcmp(driver, "x11") == 0) && display != nullptr &&
           display[0] != 0;
}

// Asks the X server through the X library, opened by name so that the game
// needs no X headers or link of its own; SDL's X11 driver loads the same
// library a moment later.
void askX(DisplayFacts& facts)
{
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr) {
        return;
    }
    using OpenDisplay = void* (*)(const char*);
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    using CloseDisplay = int (*)(void*);
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    const auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    if (open != nullptr && query != nullptr && close != nullptr) {
        if (void* display = open(nullptr)) {
            // Set only once a connection has opened; a missing library or an unreachable server
            // leaves the facts untouched.
            facts.xDisplay = true;
            int opcode = 0;
            int event = 0;
            int error = 0;
            // DRI2 is asked for only when DRI3 is absent; the three numbers are outputs the call
            // requires and nothing reads.
            facts.directRendering = query(display, "DRI3", &opcode, &event, &error) != 0 ||
                                    query(display, "DRI2", &opcode, &event, &error) != 0;
            close(display);
        }
    }
    dlclose(x11);
}

} // namespace

bool softwarePresentationFits(const DisplayFacts& facts)
{
    // A usable render node is not enough under X: a server that answered but offers neither DRI
    // extension still means software.
    return !facts.renderNode || (facts.xDisplay && !facts.directRendering);
}

DisplayFacts probeDisplay()
{
    DisplayFacts facts;
    facts.renderNode = haveRenderNode();
    // Without a render node the verdict is already software, so the X server is not asked.
    if (facts.renderNode && videoGoesToX()) {
        askX(facts);
    }
    return facts;
}

void choosePresentation(const DisplayFacts& facts)
{
    // Either variable, whatever its value, leaves the whole choice to the player, so the pair is
    // never half overridden.
    if (std::getenv("SDL_RENDER_DRIVER") != nullptr ||
        std::getenv("SDL_FRAMEBUFFER_ACCELERATION") != nullptr) {
        return;
    }
    if (softwarePresentationFits(facts)) {
        // Both: the renderer alone would still draw into a frame buffer that
        // SDL presents through OpenGL.
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    }
}
