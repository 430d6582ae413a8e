// The command line: what each set of arguments asks for, and the answers
// that print instead of playing.

#include "shell/CommandLine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row of the table below, holding the arguments given and what parsing them must yield. The
// row's name also becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct CommandLineCase {
    const char* name;
    // Without the program's name, which the test puts in front.
    std::vector<const char*> arguments;
    CommandLine::Action action;
    bool fullscreen;
    // 0 stands for no --scale given; the values accepted from the command line run from 1 to 8.
    int scale;
    const char* error; // the usage error's line, or empty
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of CommandLineCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

using Action = CommandLine::Action;

// The rows fix the precedence too: an unknown option beats --help even when it comes after it, and
// --help beats --version. Options read alongside still count, so the row with --fullscreen,
// --version and --help expects help with fullscreen true. In usage error rows the false and 0 only
// fill the fields and are not compared.
const CommandLineCase optionCases[] = {
    {"NothingPlaysInAWindowTheHostScales", {}, Action::play, false, 0, ""},
    {"Fullscreen", {"--fullscreen"}, Action::play, true, 0, ""},
    {"ScaleAsTwoArguments", {"--scale", "3"}, Action::play, false, 3, ""},
    {"ScaleWithEquals", {"--scale=2"}, Action::play, false, 2, ""},
    {"BothInEitherOrder", {"--scale", "1", "--fullscreen"}, Action::play, true, 1, ""},
    {"LargestScale", {"--scale=8"}, Action::play, false, 8, ""},
    {"HelpLong", {"--help"}, Action::help, false, 0, ""},
    {"HelpShort", {"-h"}, Action::help, false, 0, ""},
    {"Version", {"--version"}, Action::version, false, 0, ""},
    {"HelpWinsOverVersionAndPlaying",
     {"--fullscreen", "--version", "--help"},
     Action::help,
     true,
     0,
     ""},
    {"UnknownOption",
     {"--windowed"},
     Action::usageError,
     false,
     0,
     "vorthane: unknown option '--windowed' (try vorthane --help)"},
    {"AWordIsNoOption",
     {"play"},
     Action::usageError,
     false,
     0,
     "vorthane: unknown option 'play' (try vorthane --help)"},
    {"UnknownWinsOverHelp",
     {"--help", "-x"},
     Action::usageError,
     false,
     0,
     "vorthane: unknown option '-x' (try vorthane --help)"},
    {"ScaleWithoutNumber",
     {"--scale"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale needs a number from 1 to 8 (try vorthane --help)"},
    {"ScaleZero",
     {"--scale", "0"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '0' (try vorthane --help)"},
    {"ScaleTooLarge",
     {"--scale=9"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '9' (try vorthane --help)"},
    {"ScaleNotWhole",
     {"--scale", "1.5"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '1.5' (try vorthane --help)"},
    {"ScaleNegative",
     {"--scale", "-2"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '-2' (try vorthane --help)"},
    {"ScaleEmptyAfterEquals",
     {"--scale="},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '' (try vorthane --help)"},
    {"ScaleFollowedByAnOption",
     {"--scale", "--fullscreen"},
     Action::usageError,
     false,
     0,
     "vorthane: --scale takes a number from 1 to 8, not '--fullscreen' (try vorthane --help)"},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsTheCommandLine)
{
    const CommandLineCase& c = GetParam();
    // Unlike the argv of main, this array has no null pointer after its last entry, so the parser
    // has to go by the count. For a lone --scale the count is 2 and argv[2] must not be read.
    std::vector<const char*> argv{"vorthane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine options = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.error, c.error);
    // After a usage error only the action and the message are promised; whatever was parsed before
    // the error is left open.
    if (c.action != Action::usageError) {
        EXPECT_EQ(options.fullscreen, c.fullscreen);
        EXPECT_EQ(options.scale, c.scale);
    }
}

// The generator replaces the default numeric suffixes, giving names such as
// CommandLines/CommandLineTest.ReadsTheCommandLine/ScaleZero, which a test filter can pick out.
INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineTest, ::testing::ValuesIn(optionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* argument;
    int status;
    const char* outputStart; // what standard output begins with
    const char* error;       // all of standard error
};

TEST(CommandLineAnswerTest, PrintsAndGivesTheExitStatus)
{
    // VORTHANE_TEST_VERSION has to be a string literal, as it is joined to its neighbours at
    // compile time.
    const AnswerCase cases[] = {
        {"--help", 0, "Usage: vorthane [--fullscreen] [--scale N] [--recruit]\n", ""},
        {"--version", 0, "vorthane " VORTHANE_TEST_VERSION "\n", ""},
        {"--bogus", 2, "", "vorthane: unknown option '--bogus' (try vorthane --help)\n"},
    };
    for (const AnswerCase& c : cases) {
        const char* argv[] = {"vorthane", c.argument};
        // Both captures end before the first expectation, because GoogleTest reports failures on
        // standard output and a report made during a capture would be swallowed.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = answerCommandLine(parseCommandLine(2, argv));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.argument;
        EXPECT_EQ(out.substr(0, std::string(c.outputStart).size()), c.outputStart) << c.argument;
        // An empty prefix matches any output, so the comparison above proves nothing for --bogus.
        // This one makes sure that nothing reached standard output there, and that the other
        // answers did print.
        EXPECT_EQ(out.empty(), std::string(c.outputStart).empty()) << c.argument;
        EXPECT_EQ(err, c.error) << c.argument;
    }
}

TEST(CommandLineTest, RecruitAndScores)
{
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        bool recruit;
    };
    // Here --scores beats playing but yields to --version and --help, while --recruit is
    // remembered alongside --scores. The last row, --recruits, checks that a longer word is not
    // taken for the option it begins with.
    const Case cases[] = {
        {{}, Action::play, false},
        {{"--recruit"}, Action::play, true},
        {{"--fullscreen", "--recruit", "--scale=2"}, Action::play, true},
        {{"--scores"}, Action::scores, false},
        {{"--recruit", "--scores"}, Action::scores, true},
        {{"--scores", "--version"}, Action::version, false},
        {{"--scores", "--help"}, Action::help, false},
        {{"--scores", "--recruits"}, Action::usageError, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"vorthane"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine options = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        // Names the row in a failure by its last argument; the row without arguments has only the
        // program's name in argv.
        const std::string shown = argv.size() > 1 ? argv.back() : "(none)";
        EXPECT_EQ(options.action, c.action) << shown;
        if (c.action != Action::usageError) {
            EXPECT_EQ(options.recruit, c.recruit) << shown;
        }
    }
}

// --scores reads the player's own file and prints it; a damaged line is
// left out with one line on standard error, and the answer is still 0.
TEST(CommandLineAnswerTest, ScoresPrintsThePlayersTable)
{
    const testing_support::ScratchDir home;
    // Two good rows, one for each table, around one with two fields instead of five.
    home.write("vorthane/scores", "# vorthane scores 1\n"
                                  "standard\t12300\t2\t2026-05-04\tAnn Lee\n"
                                  "standard\tjunk\n"
                                  "recruit\t800\t6\t2026-05-05\tBo\n");
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards that
    // pointer is only compared with null, to tell a variable that was unset from one that was
    // empty.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const char* argv[] = {"vorthane", "--scores"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = answerCommandLine(parseCommandLine(2, argv));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back ahead of the expectations, so later tests in this process see the environment they
    // started with.
    if (previous != nullptr) {
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(status, 0);
    // Each table numbers its places from 1. The third field of a row prints as the wave, 2 giving
    // "wave 2", while the 6 in the recruit row prints as "victory".
    EXPECT_EQ(out, "Hall of Fame\n"
                   " 1.   12300  Second Lieutenant    wave 2   2026-05-04  Ann Lee\n"
                   "\n"
                   "Hall of Fame (Recruit)\n"
                   " 1.     800  Second Lieutenant    victory  2026-05-05  Bo\n");
    EXPECT_EQ(err, "Left out 1 damaged line of the scores\n");
}

} // namespace
