#pragma once

#include <string>

// What the player asked for on the command line: how the window is shown,
// the gentler Recruit battle, or an answer instead of a game.
struct CommandLine {
    enum class Action { play, help, version, scores, usageError };
    Action action = Action::play;
    bool fullscreen = false;
    // The gentler rules (battle/BattleRules.h); the design's otherwise.
    bool recruit = false;
    // The window's whole-number scale; 0 when the player did not choose one.
    int scale = 0;
    // The one line a usage error prints.
    std::string error;
};

// The largest --scale accepted: eight times 800x600 is already beyond any
// display made.
inline constexpr int largestScale = 8;

// Reads argv[1..argc-1]: --fullscreen, --scale N (or --scale=N, N from 1 to
// largestScale), --recruit, --scores, --help (-h) and --version. The first
// option that is unknown or malformed makes it a usage error, whatever else
// was given; --help, then --version, then --scores otherwise win over
// playing.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Prints the answer to an option that asks for one (the help text, the
// version or the hall of fame on standard output, a usage error as one line
// on standard error) and returns the program's exit status: 0, or 2 after a
// usage error.
int answerCommandLine(const CommandLine& options);
