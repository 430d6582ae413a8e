#include "assets/DataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local std::string lastError;

} // namespace

int openDataFile(const char* name)
{
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a
    // writer for ever. The type is then checked on the open file itself, so
    // nothing can be swapped in between the check and the read.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        lastError = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        lastError = S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "not a regular file";
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the stdio layer above
    // expects an ordinary blocking descriptor.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openDataStream(const char* name)
{
    const int fd = openDataFile(name);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        lastError = std::strerror(errno);
        close(fd);
    }
    return stream;
}

SDL_RWops* openDataRW(const char* name)
{
    std::FILE* stream = openDataStream(name);
    if (stream == nullptr) {
        SDL_SetError("Couldn't open %s: %s", name, lastError.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, 1);
    if (rw == nullptr) {
        lastError = SDL_GetError();
        std::fclose(stream);
    }
    return rw;
}

const std::string& dataFileError()
{
    return lastError;
}
