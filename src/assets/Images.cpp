#include "assets/Images.h"

#include "assets/DataFile.h"
#include "platform/Host.h"

#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Most failures are a game started from the wrong folder; the folder in the
// message says so at once.
std::string workingFolder()
{
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) != nullptr ? folder : "(unknown)";
}

} // namespace

SDL_Surface* loadImage(const char* name)
{
    // Held in a string rather than a fixed buffer, so a name of any length
    // reaches the loader and the message whole.
    const std::string path(name);
    SDL_RWops* file = openDataRW(path.c_str());
    std::string reason;
    if (file == nullptr) {
        reason = dataFileError();
    } else {
        SDL_Surface* image = IMG_Load_RW(file, 1);
        if (image != nullptr) {
            return image;
        }
        reason = IMG_GetError();
    }
    if (reason.empty()) {
        reason = "unknown";
    }
    std::fprintf(stderr, "Failed to load image: %s  Bailing out.\n", path.c_str());
    std::fprintf(stderr, "Reason: %s; working folder: %s\n", reason.c_str(),
                 workingFolder().c_str());
    endProgram(1);
}
void setWhiteColourKey(SDL_Surface* image)
{
    if (image == nullptr) {
        return;
    }
    SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                    SDL_MapRGB(image->format, 255, 255, 255));
}

SDL_Rect rectAt(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

void blitAt(SDL_Surface* image, SDL_Surface* target, int x, int y)
{
    SDL_Rect at = rectAt(x, y);
    SDL_BlitSurface(image, nullptr, target, &at);
}
