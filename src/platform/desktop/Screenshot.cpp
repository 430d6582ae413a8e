#include "platform/Host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for any BMP header SDL writes in front of the pixels.
constexpr std::size_t headerRoom = 1024;

bool fail(const char* name, const char* why)
{
    std::fprintf(stderr, "Could not save the screenshot %s: %s\n", name, why);
    return false;
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The file gets the permissions a plain new file would get.
void givePlainPermissions(int fd)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

} // namespace

bool saveScreenshot(SDL_Surface* surface, const char* name)
{
    // The picture is made in memory first: only then is its size known and
    // every write to the disk checked.
    std::vector<char> picture(static_cast<std::size_t>(surface->h) *
                                  static_cast<std::size_t>(surface->w) * 4 +
                              headerRoom);
    SDL_RWops* memory = SDL_RWFromMem(picture.data(), static_cast<int>(picture.size()));
    if (memory == nullptr || SDL_SaveBMP_RW(surface, memory, 0) != 0) {
        if (memory != nullptr) {
            SDL_RWclose(memory);
        }
        return fail(name, SDL_GetError());
    }
    const auto size = static_cast<std::size_t>(SDL_RWtell(memory));
    SDL_RWclose(memory);

    // A fresh name that nothing links to yet: mkstemp creates it and never
    // opens an existing file.
    std::string temporary = std::string(name) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return fail(name, std::strerror(errno));
    }
    givePlainPermissions(fd);
    const bool written = writeAll(fd, picture.data(), size) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return fail(name, std::strerror(error));
    }
    if (std::rename(temporary.c_str(), name) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return fail(name, std::strerror(error));
    }
    return true;
}
