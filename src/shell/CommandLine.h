#pragma once

#include <string>

// What the player asked for on the command line. None of it changes the
// game: only how its window is shown, or an answer instead of a game.
struct CommandLine {
    enum class Action { play, help, version, usageError };
    Action action = Action::play;
    bool fullscreen = false;
    // The window's whole-number scale; 0 when the player did not choose one.
    int scale = 0;
    // The one line a usage error prints.
    std::string error;
};

// The largest --scale accepted: eight times 800x600 is already beyond any
// display made.
inline constexpr int largestScale = 8;

// Reads argv[1..argc-1]: --fullscreen, --scale N (or --scale=N, N from 1 to
// largestScale), --help (-h) and --version. The first option that is unknown
// or malformed makes it a usage error, whatever else was given; --help or
// --version otherwise wins over playing.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Prints the answer to an option that asks for one (the help text or the
// version on standard output, a usage error as one line on standard error)
// and returns the program's exit status: 0, or 2 after a usage error.
int answerCommandLine(const CommandLine& options);
