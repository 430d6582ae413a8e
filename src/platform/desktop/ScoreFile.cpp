// The hall of fame's file in the player's folder: read with a bounded read,
// replaced under a lock by a fresh file renamed into place.

#include "platform/Host.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* fileName = "scores";

// Long enough for another game's whole update of the table (a read, and a
// write and sync of a few hundred bytes), short enough that a folder some
// other program keeps locked holds the battle's last picture only a moment
// before the closing screen.
constexpr std::chrono::milliseconds lockPatience{3000};
constexpr Uint32 lockRetryMilliseconds = 10;

// The player's folder, as the launcher finds it: a relative XDG_DATA_HOME
// is invalid and ignored, like an empty one. "" without HOME either.
std::string playerFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/vorthane";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return "";
    }
    return std::string(home) + "/.local/share/vorthane";
}

void report(const std::string& what, int error)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), std::strerror(error));
}

// Every folder on the way, as `mkdir -p` would make it (the launcher makes
// them too; a game started from its build folder may come first).
bool makeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

class FdCloser {
public:
    explicit FdCloser(int fd)
        : fd(fd)
    {
    }
    ~FdCloser()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// The file's text, at most limit + 1 bytes, through the open folder. A
// missing file is no table yet; a link, a folder, a pipe or a device at its
// place is not read (and never waited on).
bool readText(int folder, std::size_t limit, std::string& text, const std::string& path)
{
    text.clear();
    const int fd = openat(folder, fileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        if (errno == ELOOP) {
            std::fprintf(stderr, "Could not read the scores %s: a link, not a plain file\n",
                         path.c_str());
        } else {
            report("Could not read the scores " + path, errno);
        }
        return false;
    }
    const FdCloser closer(fd);
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        std::fprintf(stderr, "Could not read the scores %s: not a plain file\n", path.c_str());
        return false;
    }
    text.resize(limit + 1);
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = read(fd, &text[filled], text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            report("Could not read the scores " + path, errno);
            text.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A temporary's name: the table's name, a dot and this many hexadecimal
// digits.
constexpr int temporaryDigits = 8;

// A fresh file beside the table, made by this call alone (O_EXCL: never an
// existing file or link); -1 when none can be made.
int openTemporary(int folder, std::string& name)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "%s.%0*x", fileName, temporaryDigits,
                      static_cast<unsigned>(entropy()));
        const int fd =
            openat(folder, candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// A temporary as openTemporary names it.
bool isTemporaryName(const char* name)
{
    const std::size_t stem = std::strlen(fileName);
    if (std::strncmp(name, fileName, stem) != 0 || name[stem] != '.' ||
        std::strlen(name) != stem + 1 + temporaryDigits) {
        return false;
    }
    for (const char* c = name + stem + 1; *c != '\0'; ++c) {
        if (!std::isxdigit(static_cast<unsigned char>(*c))) {
            return false;
        }
    }
    return true;
}

// A game killed while writing leaves its temporary behind. Whoever holds
// the folder's lock is the only one writing, so every temporary found then
// is such a leftover.
void removeLeftoverTemporaries(int folder)
{
    const int listed = dup(folder);
    if (listed < 0) {
        return;
    }
    DIR* entries = fdopendir(listed);
    if (entries == nullptr) {
        close(listed);
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(entries)) {
        if (isTemporaryName(entry->d_name)) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    closedir(entries);
    for (const std::string& name : leftovers) {
        unlinkat(folder, name.c_str(), 0);
    }
}

// Takes the folder's lock, waiting at most lockPatience for whoever holds
// it. The waits are the host's delay, so a termination signal ends the
// program meanwhile, as on any screen.
bool lockFolder(int folder, const std::string& path)
{
    const auto giveUp = std::chrono::steady_clock::now() + lockPatience;
    while (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            report("Could not keep the scores " + path, errno);
            return false;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            std::fprintf(stderr,
                         "Could not keep the scores %s: another program keeps its "
                         "folder locked\n",
                         path.c_str());
            return false;
        }
        delayFor(lockRetryMilliseconds);
    }
    return true;
}

} // namespace

std::string readScores(std::size_t limit)
{
    const std::string folderPath = playerFolder();
    if (folderPath.empty()) {
        return "";
    }
    const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        // No folder yet: no battle was kept.
        if (errno != ENOENT) {
            report("Could not read the scores " + folderPath + "/" + fileName, errno);
        }
        return "";
    }
    const FdCloser closer(folder);
    std::string text;
    readText(folder, limit, text, folderPath + "/" + fileName);
    return text;
}

bool updateScores(std::size_t limit, const std::function<std::string(const std::string&)>& change)
{
    const std::string folderPath = playerFolder();
    const std::string path = folderPath + "/" + fileName;
    if (folderPath.empty()) {
        std::fprintf(stderr, "Could not keep the scores: neither XDG_DATA_HOME nor HOME is set\n");
        return false;
    }
    if (!makeFolders(folderPath)) {
        report("Could not keep the scores " + path, errno);
        return false;
    }
    const FdCloser folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        report("Could not keep the scores " + path, errno);
        return false;
    }
    // The lock is the folder's own, so nothing beside the table is written;
    // it goes with the descriptor, whatever ends this call.
    if (!lockFolder(folder.get(), path)) {
        return false;
    }
    removeLeftoverTemporaries(folder.get());
    std::string current;
    // An unreadable table is started afresh: its good lines are lost either
    // way, and the new battle is kept.
    readText(folder.get(), limit, current, path);
    const std::string text = change(current);
    if (text.empty()) {
        return true;
    }

    std::string temporary;
    const int fd = openTemporary(folder.get(), temporary);
    if (fd < 0) {
        report("Could not keep the scores " + path, errno);
        return false;
    }
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlinkat(folder.get(), temporary.c_str(), 0);
        report("Could not keep the scores " + path, error);
        return false;
    }
    // The rename replaces whatever is at the table's name, a link included,
    // and never writes through it.
    if (renameat(folder.get(), temporary.c_str(), folder.get(), fileName) != 0) {
        const int error = errno;
        unlinkat(folder.get(), temporary.c_str(), 0);
        report("Could not keep the scores " + path, error);
        return false;
    }
    return true;
}

PlayerNames playerNames()
{
    PlayerNames names;
    if (const passwd* account = getpwuid(getuid())) {
        names.comment = account->pw_gecos != nullptr ? account->pw_gecos : "";
        names.login = account->pw_name != nullptr ? account->pw_name : "";
    }
    return names;
}

bool hallOfFameOnScreen()
{
    return true;
}

void announceHallOfFame(const std::string&, int, bool) {}
