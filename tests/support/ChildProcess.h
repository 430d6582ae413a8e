#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// Helpers for tests that run their code in a child process: the code under
// test ends the program (exit status 1) or needs a fresh SDL (audio driver,
// event queue), and a child's result is only what it leaves on standard error
// and in its exit status. Each child writes a short report of what it saw, so
// a failing expectation shows the whole observation.
namespace child_process {

// Re-executes the test binary for each child instead of forking a process
// that may already run SDL's threads.
inline void useFreshProcesses()
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// `text` as a piece of a POSIX extended regular expression that matches it
// literally, for a file name set into an expected message.
inline std::string literal(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// A POSIX extended regular expression matching exactly `text`, so a stray
// character on standard error fails the test.
inline std::string exactly(const std::string& text)
{
    return "^" + literal(text) + "$";
}

// loadImage's two lines for a picture that did not load, as a POSIX extended
// regular expression for the middle of an exact match: the fixed message,
// then the reason and the working folder, which vary.
inline std::string loadFailureLines(const std::string& name)
{
    return literal("Failed to load image: " + name + "  Bailing out.\n") +
           "Reason: [^\n]+; working folder: /[^\n]*\n";
}

// A blocking wait that never returns would hang the whole suite; a child
// that runs too long dies of SIGALRM instead, which no expectation accepts.
inline void limitRunTime(unsigned seconds = 20)
{
    alarm(seconds);
}

// A scratch folder for the child alone, removed when the child exits by any
// road (exit(1) from the code under test included).
inline testing_support::ScratchDir& childScratch()
{
    static testing_support::ScratchDir* scratch = nullptr;
    if (scratch == nullptr) {
        scratch = new testing_support::ScratchDir;
        std::atexit([] {
            delete scratch;
            scratch = nullptr;
        });
    }
    return *scratch;
}

// Ends the child with status 0 after writing its report on standard error.
[[noreturn]] inline void finishChild(const std::string& report)
{
    std::fflush(stdout);
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::exit(0);
}

// Catches what the child writes on the standard output (the parent sees
// only standard error): everything from construction to `text()`.
class StandardOutput {
public:
    explicit StandardOutput(const std::string& file)
        : path(file)
    {
        std::fflush(stdout);
        std::FILE* sink = std::fopen(path.c_str(), "wb");
        dup2(fileno(sink), STDOUT_FILENO);
        std::fclose(sink);
    }

    std::string text() const
    {
        std::fflush(stdout);
        std::string contents;
        if (std::FILE* written = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(written)) != EOF) {
                contents += static_cast<char>(c);
            }
            std::fclose(written);
        }
        return contents;
    }

private:
    std::string path;
};

} // namespace child_process
