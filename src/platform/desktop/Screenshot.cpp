/*
 * Writes a picture to a temporary file beside its target, syncs and closes it, then renames it
 * into place, so a failed write leaves whatever already had that name untouched. Failure removes
 * the temporary and returns the system's error text; success returns null.
 */
#include "platform/Host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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
        // A write may take only part of the bytes, so the next round starts after those taken.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The file gets the permissions a plain new file would get.
void givePlainPermissions(int fd)
{
    // The mask can only be read by setting it, so it is put back at once. mkstemp gives 0600; a
    // mask of 022 makes that 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

} // namespace

const char* keepPicture(const std::vector<std::uint8_t>& bytes, const char* name)
{
    // A fresh name that nothing links to yet: mkstemp creates it and never
    // opens an existing file.
    std::string temporary = std::string(name) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return std::strerror(errno);
    }
    givePlainPermissions(fd);
    const bool written =
        writeAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size()) && fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return std::strerror(error);
    }
    if (std::rename(temporary.c_str(), name) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return std::strerror(error);
    }
    return nullptr;
}
