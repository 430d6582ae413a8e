// The real game started the way a broken desktop starts it: with no display,
// with its console gone, and ended by the signals a logout or a terminal
// sends. Real processes of the built game, on SDL's dummy drivers where a
// window is wanted at all.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct GameRun {
    pid_t pid = -1;
    std::string outPath;
};

// Starts the game in the build's game folder with the environment changed
// as given (an empty value removes the variable). Standard output goes to a
// file, or to a pipe whose reading end is already closed.
GameRun startGame(const std::map<std::string, std::string>& changes, bool closedStdout,
                  const testing_support::ScratchDir& scratch)
{
    GameRun run;
    run.outPath = scratch.path() + "/stdout.txt";
    int pipeEnds[2] = {-1, -1};
    if (closedStdout) {
        EXPECT_EQ(pipe(pipeEnds), 0);
        close(pipeEnds[0]);
    }
    run.pid = fork();
    if (run.pid == 0) {
        // An instrumented game unwinds slowly on every allocation, so that
        // its leak suppressions can see the library functions they name.
        if (const char* options = std::getenv("ASAN_OPTIONS")) {
            setenv("ASAN_OPTIONS", (std::string(options) + ":fast_unwind_on_malloc=0").c_str(), 1);
        }
        for (const auto& [name, value] : changes) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const int out = closedStdout
                            ? pipeEnds[1]
                            : open(run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        const int err =
            open((scratch.path() + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        // The test runner may have had these ignored or caught; the game
        // starts, as from a shell, with the defaults.
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
            std::signal(number, SIG_DFL);
        }
        if (chdir(testing_support::gameDir().c_str()) == 0) {
            execl(VORTHANE_BINARY, VORTHANE_BINARY, static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    if (closedStdout) {
        close(pipeEnds[1]);
    }
    return run;
}

// The wait status once the game has ended, or -1 if it still runs after
// `seconds` (it is then killed).
int waitFor(pid_t pid, double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string describe(int status)
{
    if (status == -1) {
        return "still running";
    }
    if (WIFSIGNALED(status)) {
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    }
    return "status " + std::to_string(WEXITSTATUS(status));
}

std::string fileText(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) {
            text += static_cast<char>(c);
        }
        std::fclose(file);
    }
    return text;
}

// True once the process catches `number` with a handler of its own (its
// SigCgt mask in /proc), polled for up to ten seconds.
bool catches(pid_t pid, int number)
{
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        const std::string status = fileText("/proc/" + std::to_string(pid) + "/status");
        const std::size_t at = status.find("SigCgt:");
        if (at != std::string::npos) {
            const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
            if ((mask >> (number - 1)) & 1u) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Long enough for the game to reach its title on the dummy driver on a busy
// machine; the test only needs it to be waiting there.
constexpr auto titleTime = std::chrono::milliseconds(2500);

TEST(NoDisplay, EndsWithOneMessageUnlessADriverWasNamed)
{
    const std::string message =
        "Unable to init SDL: no display (DISPLAY is not set or names no running X server)\n";
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
    };
    // Audio that cannot start once made SDL hide which video driver it
    // had fallen back to, and the game waited at an invisible title: a
    // driver that does not exist, and a sound server that is not there.
    const std::string noServer = "unix:/nonexistent/vorthane-sound-server";
    const Case cases[] = {
        {"no DISPLAY", {{"DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}}},
        {"DISPLAY names no server", {{"DISPLAY", ":4093"}, {"SDL_AUDIODRIVER", "dummy"}}},
        {"no DISPLAY, no such audio driver", {{"DISPLAY", ""}, {"SDL_AUDIODRIVER", "bogus"}}},
        {"no DISPLAY, no sound server",
         {{"DISPLAY", ""}, {"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", noServer}}},
        {"DISPLAY names no server, no such audio driver",
         {{"DISPLAY", ":4093"}, {"SDL_AUDIODRIVER", "bogus"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::ScratchDir scratch;
        auto environment = c.environment;
        environment["WAYLAND_DISPLAY"] = "";
        environment["SDL_VIDEODRIVER"] = "";
        const GameRun run = startGame(environment, false, scratch);
        const int status = waitFor(run.pid, 20);
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << describe(status);
        EXPECT_EQ(fileText(run.outPath), message);
        const std::string errors = fileText(scratch.path() + "/stderr.txt");
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    }

    // A driver the player named is used, invisible or not: the game starts
    // and waits at its title.
    const testing_support::ScratchDir scratch;
    const GameRun run =
        startGame({{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                  false, scratch);
    std::this_thread::sleep_for(titleTime);
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0)
        << "the game ended: " << describe(status) << "; " << fileText(run.outPath);
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
}

TEST(TerminationSignals, EndTheGameOnTheTitleByThatSignal)
{
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        const testing_support::ScratchDir scratch;
        const GameRun run =
            startGame({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}, false, scratch);
        // Sent only once a handler is in place, or the default action would
        // pass the test whatever the game does with the signal.
        ASSERT_TRUE(catches(run.pid, number));
        std::this_thread::sleep_for(titleTime);
        kill(run.pid, number);
        const int status = waitFor(run.pid, 3);
        EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == number)
            << describe(status);
    }
}

TEST(ClosedConsole, TheAudioMessageIntoABrokenPipeDoesNotKillTheGame)
{
    const testing_support::ScratchDir scratch;
    // No audio driver that can start: the game prints its message to a pipe
    // nobody reads.
    const GameRun run = startGame(
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "nosuchdriver"}}, true, scratch);
    ASSERT_TRUE(catches(run.pid, SIGTERM));
    std::this_thread::sleep_for(titleTime);
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "the game ended: " << describe(status);
    kill(run.pid, SIGTERM);
    status = waitFor(run.pid, 3);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << describe(status);
}

} // namespace
