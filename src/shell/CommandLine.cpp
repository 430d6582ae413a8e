/*
 * Parsing and answering are kept apart. parseCommandLine only fills in a CommandLine and prints
 * nothing: a wrong option becomes an action plus its finished error line. answerCommandLine later
 * prints what the action calls for and turns it into an exit status. The range check, the error
 * wording and the help text all take their upper limit from largestScale, so changing that
 * constant changes them together.
 */
#include "shell/CommandLine.h"

#include "shell/HallOfFameScreen.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* scaleOption = "--scale";

// %d: largestScale.
const char* const helpText =
    "Usage: vorthane [--fullscreen] [--scale N] [--recruit]\n"
    "A top-down tank battle in five waves.\n"
    "\n"
    "  --fullscreen  start in full screen (F11 or Alt+Enter toggles it)\n"
    "  --scale N     open the window N times 800x600 (1 to %d), with sharp pixels\n"
    "  --recruit     a gentler battle for a new player, with a table of its own\n"
    "  --scores      show the hall of fame (~/.local/share/vorthane/scores) and exit\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "During a wave: arrows drive and turn, Space fires, S saves out.bmp,\n"
    "Pause holds the game, Escape ends the battle. M mutes, - and + set the\n"
    "volume. A gamepad drives with its stick or D-pad, fires with A or the\n"
    "right trigger, pauses with Start and ends with Back.\n"
    "See vorthane(6) for more.\n";

// A whole number from 1 to largestScale, written in plain digits.
bool readScale(const char* text, int& scale)
{
    // Null arrives when --scale is the last argument. Two characters at most keep the sum below
    // 100, so it cannot overflow: "08" is read as 8, while "008" is refused.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 2) {
        return false;
    }
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        value = value * 10 + (*c - '0');
    }
    if (value < 1 || value > largestScale) {
        return false;
    }
    // Written only on success, so a refused text leaves the caller's scale as it was.
    scale = value;
    return true;
}

std::string scaleRange()
{
    return "a number from 1 to " + std::to_string(largestScale);
}

// Builds a fresh CommandLine, so options accepted before the error are dropped with it.
CommandLine usageError(const std::string& what)
{
    CommandLine options;
    options.action = CommandLine::Action::usageError;
    options.error = "vorthane: " + what + " (try vorthane --help)";
    return options;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine options;
    bool help = false;
    bool version = false;
    bool scores = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const std::size_t scaleLength = std::strlen(scaleOption);
        if (std::strcmp(argument, "--fullscreen") == 0) {
            options.fullscreen = true;
        } else if (std::strcmp(argument, scaleOption) == 0) {
            // The next argument is the value whatever it looks like: "--scale --recruit" is
            // reported as a bad scale, not read as two options.
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (!readScale(value, options.scale)) {
                return usageError(value == nullptr ? "--scale needs " + scaleRange()
                                                   : "--scale takes " + scaleRange() + ", not '" +
                                                         std::string(value) + "'");
            }
            // Steps over the value, which the next turn would otherwise refuse as an unknown
            // option.
            ++i;
        } else if (std::strncmp(argument, scaleOption, scaleLength) == 0 &&
                   argument[scaleLength] == '=') {
            // The text after the equals sign. "--scale=" gives an empty text, which readScale
            // refuses; "--scaled" never gets here, as its next character is not '='.
            if (!readScale(argument + scaleLength + 1, options.scale)) {
                return usageError("--scale takes " + scaleRange() + ", not '" +
                                  std::string(argument + scaleLength + 1) + "'");
            }
        } else if (std::strcmp(argument, "--recruit") == 0) {
            options.recruit = true;
        } else if (std::strcmp(argument, "--scores") == 0) {
            scores = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            help = true;
        } else if (std::strcmp(argument, "--version") == 0) {
            version = true;
        } else {
            return usageError("unknown option '" + std::string(argument) + "'");
        }
    }
    // Settled after the loop, so the order of the options does not matter and an error after
    // --help is still found.
    if (help) {
        options.action = CommandLine::Action::help;
    } else if (version) {
        options.action = CommandLine::Action::version;
    } else if (scores) {
        options.action = CommandLine::Action::scores;
    }
    return options;
}

int answerCommandLine(const CommandLine& options)
{
    switch (options.action) {
    case CommandLine::Action::help:
        // The help text is itself the format, so a literal percent sign in it must be doubled.
        std::printf(helpText, largestScale);
        return 0;
    case CommandLine::Action::version:
        std::printf("vorthane %s\n", VORTHANE_VERSION);
        return 0;
    case CommandLine::Action::scores:
        return printScores();
    case CommandLine::Action::usageError:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    // Nothing to print. The 0 is the same as after an answer, so a caller tells a game by the
    // action, not by this status.
    case CommandLine::Action::play:
        break;
    }
    return 0;
}
