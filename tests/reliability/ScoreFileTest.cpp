// The hall of fame's file in the player's folder, as damage, links,
// read-only folders and two games ending at once leave it.

#include "platform/Host.h"
#include "platform/desktop/Safeguards.h"
#include "shell/HallOfFame.h"
#include "shell/HallOfFameScreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ScratchDir;

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

HallEntry battle(std::int32_t score, const std::string& name,
                 Difficulty difficulty = Difficulty::standard)
{
    HallEntry entry;
    entry.difficulty = difficulty;
    entry.score = score;
    entry.wave = 3;
    entry.date = "2026-06-01";
    entry.name = name;
    return entry;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* item = readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// Each test plays in a home of its own: XDG_DATA_HOME points into a scratch
// folder, and the player's folder is <scratch>/vorthane.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        hadPrevious = previous != nullptr;
        previousValue = hadPrevious ? previous : "";
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadPrevious) {
            setenv("XDG_DATA_HOME", previousValue.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    std::string folder() const { return home.path() + "/vorthane"; }
    std::string file() const { return folder() + "/scores"; }

    // keepBattle's place, with what it printed on standard error.
    int keep(const HallEntry& entry, std::string& errors, HallOfFame& table) const
    {
        testing::internal::CaptureStderr();
        const int place = keepBattle(entry, table);
        errors = testing::internal::GetCapturedStderr();
        return place;
    }

    HallOfFame tableOnDisk() const
    {
        HallOfFame table;
        EXPECT_EQ(table.read(readWhole(file())), 0u) << readWhole(file());
        return table;
    }

    ScratchDir home;
    bool hadPrevious = false;
    std::string previousValue;
};

TEST_F(ScoreFileTest, FirstBattleMakesTheFolderAndAPlainFile)
{
    std::string errors;
    HallOfFame table;
    EXPECT_EQ(readScores(HallOfFame::largestText), "");
    EXPECT_EQ(keep(battle(700, "Ann"), errors, table), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(readWhole(file()), "# vorthane scores 1\nstandard\t700\t3\t2026-06-01\tAnn\n");
    struct stat facts {};
    ASSERT_EQ(lstat(file().c_str(), &facts), 0);
    EXPECT_TRUE(S_ISREG(facts.st_mode));
    // Nothing else is left in the folder: no temporary, no lock file.
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});
    EXPECT_EQ(readScores(HallOfFame::largestText), readWhole(file()));
}

// A game killed while writing the table leaves its temporary; the next
// battle kept clears it, and only what looks like one.
TEST_F(ScoreFileTest, TemporariesOfAKilledGameAreClearedByTheNextBattle)
{
    std::string errors;
    HallOfFame table;
    ASSERT_EQ(keep(battle(700, "Ann"), errors, table), 0);
    const std::vector<std::string> leftovers = {"scores.0badf00d", "scores.1234ABCD"};
    const std::vector<std::string> others = {"scores.old", "scores.0badf00d5", "notes.12345678"};
    for (const std::string& name : leftovers) {
        std::ofstream(folder() + "/" + name) << "# vorthane scores 1\n";
    }
    for (const std::string& name : others) {
        std::ofstream(folder() + "/" + name) << "kept\n";
    }
    EXPECT_EQ(keep(battle(800, "Bea"), errors, table), 0);
    EXPECT_EQ(errors, "");
    std::vector<std::string> left = folderEntries(folder());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = others;
    expected.push_back("scores");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    const HallOfFame kept = tableOnDisk();
    ASSERT_EQ(kept.table(Difficulty::standard).size(), 2u);
    EXPECT_EQ(kept.table(Difficulty::standard)[0].name, "Bea");
}

TEST_F(ScoreFileTest, ABattleThatDoesNotEnterWritesNothing)
{
    std::string errors;
    HallOfFame table;
    ASSERT_EQ(keep(battle(500, "first"), errors, table), 0);
    const std::string before = readWhole(file());
    struct stat was {};
    ASSERT_EQ(stat(file().c_str(), &was), 0);
    EXPECT_EQ(keep(battle(0, "nothing"), errors, table), -1);
    struct stat now {};
    ASSERT_EQ(stat(file().c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(readWhole(file()), before);
    EXPECT_EQ(errors, "");
}

struct DamageCase {
    const char* name;
    std::string contents;
    std::size_t goodLines;      // kept from the damaged file
    const char* errorsExpected; // standard error of the keep
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string binaryJunk(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string junk;
    for (std::size_t i = 0; i < size; ++i) {
        junk += static_cast<char>(random() % 256);
    }
    return junk;
}

std::string tenMegabytes()
{
    std::string text = "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\n";
    const std::string junk = "standard\tnot a score at all\n";
    while (text.size() < 10u * 1024 * 1024) {
        text += junk;
    }
    return text;
}

const DamageCase damageCases[] = {
    {"FuzzedLinesAmongGoodOnes",
     "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\nstan\x01\xff"
     "dard\t3\nrecruit\t200\t6\t2026-01-01\talso kept\n\t\t\t\t\n",
     2, "Left out 2 damaged lines of the scores\n"},
    {"Truncated", "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\nstandard\t2", 1,
     "Left out 1 damaged line of the scores\n"},
    {"TenMegabytes", tenMegabytes(), 1, nullptr},
    {"BinaryJunk", binaryJunk(64 * 1024, 11), 0, nullptr},
    {"Empty", "", 0, ""},
};

class ScoreFileDamageTest : public ScoreFileTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ScoreFileDamageTest, GoodLinesAreKeptWithTheNewBattle)
{
    const DamageCase& c = GetParam();
    home.write("vorthane/scores", c.contents);
    const std::string read = readScores(HallOfFame::largestText);
    EXPECT_LE(read.size(), HallOfFame::largestText + 1);

    std::string errors;
    HallOfFame table;
    ASSERT_GE(keep(battle(250, "new"), errors, table), 0);
    if (c.errorsExpected != nullptr) {
        EXPECT_EQ(errors, c.errorsExpected);
    } else {
        // One line, whatever the count.
        EXPECT_EQ(errors.rfind("Left out ", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    const HallOfFame kept = tableOnDisk();
    EXPECT_EQ(kept.table(Difficulty::standard).size() + kept.table(Difficulty::recruit).size(),
              c.goodLines + 1);
    EXPECT_LE(readWhole(file()).size(), HallOfFame::largestText);
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});
}

INSTANTIATE_TEST_SUITE_P(Files, ScoreFileDamageTest, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreFileTest, ALinkAtItsPlaceIsNeitherReadNorWrittenThrough)
{
    home.write("elsewhere", "standard\t999\t5\t2026-01-01\tplanted\n");
    home.makeDir("vorthane");
    ASSERT_EQ(symlink((home.path() + "/elsewhere").c_str(), file().c_str()), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(readScores(HallOfFame::largestText), "");
    const std::string readErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readErrors, "Could not read the scores " + file() + ": a link, not a plain file\n");

    std::string errors;
    HallOfFame table;
    EXPECT_EQ(keep(battle(100, "new"), errors, table), 0);
    // The planted line was never taken in, and the link's target is as it was.
    EXPECT_EQ(table.table(Difficulty::standard).size(), 1u);
    EXPECT_EQ(readWhole(home.path() + "/elsewhere"), "standard\t999\t5\t2026-01-01\tplanted\n");
    struct stat facts {};
    ASSERT_EQ(lstat(file().c_str(), &facts), 0);
    EXPECT_TRUE(S_ISREG(facts.st_mode));
    EXPECT_EQ(tableOnDisk().table(Difficulty::standard).front().name, "new");
}

TEST_F(ScoreFileTest, APipeOrAFolderAtItsPlaceIsNotRead)
{
    home.makeDir("vorthane");
    ASSERT_EQ(mkfifo(file().c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    // Would wait for a writer for ever if it were opened for reading as a file.
    EXPECT_EQ(readScores(HallOfFame::largestText), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not read the scores " + file() + ": not a plain file\n");
    std::string errors;
    HallOfFame table;
    // The rename replaces the pipe with the table.
    EXPECT_EQ(keep(battle(100, "new"), errors, table), 0);
    EXPECT_EQ(tableOnDisk().table(Difficulty::standard).size(), 1u);

    ASSERT_EQ(unlink(file().c_str()), 0);
    home.makeDir("vorthane/scores/inside");
    EXPECT_EQ(keep(battle(100, "new"), errors, table), -1);
    EXPECT_NE(errors.find("Could not keep the scores " + file() + ": "), std::string::npos)
        << errors;
    // No temporary file is left beside it.
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});
}

// The player cannot write in the folder (as root ignores modes, the child
// plays as nobody): one line, no place, the table as it was.
TEST_F(ScoreFileTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo)
{
    home.write("vorthane/scores", "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\n");
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file().c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0555), 0);
    const std::string errorsPath = home.path() + "/errors.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened first: nobody may not write there either.
        if (std::freopen(errorsPath.c_str(), "w", stderr) == nullptr) {
            _exit(91);
        }
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(90);
        }
        HallOfFame table;
        const int place = keepBattle(battle(900, "new"), table);
        std::fflush(stderr);
        _exit(place == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readWhole(errorsPath),
              "Could not keep the scores " + file() + ": Permission denied\n");
    EXPECT_EQ(readWhole(file()), "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\n");
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});
}

// Two games ending at once, many times over: each keeps its battle, so the
// table ends with every one of them, and nothing is left beside it.
TEST_F(ScoreFileTest, GamesEndingTogetherLoseNoBattle)
{
    constexpr int games = 2;
    constexpr int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int game = 0; game < games; ++game) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char start = 0;
                // Every child waits here until the parent lets them all go.
                if (read(go[0], &start, 1) < 0) {
                    _exit(92);
                }
                HallOfFame table;
                const int score = 100 * (round * games + game + 1);
                const int place = keepBattle(battle(score, "game " + std::to_string(game)), table);
                _exit(place >= 0 ? 0 : 1);
            }
            children.push_back(child);
        }
        close(go[0]);
        // Closing the pipe wakes every child at the same moment.
        close(go[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
    }
    const HallOfFame kept = tableOnDisk();
    ASSERT_EQ(kept.table(Difficulty::standard).size(), static_cast<std::size_t>(games * rounds));
    for (int i = 0; i < games * rounds; ++i) {
        EXPECT_EQ(kept.table(Difficulty::standard)[static_cast<std::size_t>(i)].score,
                  100 * (games * rounds - i));
    }
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});
}

// The folder's lock as another program holds it: a lock belongs to an open
// folder, not to a process, so the test's own descriptor stands for one.
class HeldLock {
public:
    explicit HeldLock(const std::string& folder)
        : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool take() const { return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0; }
    void release()
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

private:
    int fd;
};

constexpr const char* keptTable = "# vorthane scores 1\nstandard\t300\t2\t2026-01-01\tkept\n";

// A folder some other program keeps locked does not hold the game before its
// closing screen for ever: the battle is not kept, one line says why, the
// table stays as it was, and once the lock is let go the next battle is kept.
TEST_F(ScoreFileTest, AFolderLockedByAnotherProgramIsGivenUp)
{
    home.write("vorthane/scores", keptTable);
    HeldLock other(folder());
    ASSERT_TRUE(other.take());
    std::string errors;
    HallOfFame table;
    EXPECT_EQ(keep(battle(900, "new"), errors, table), -1);
    EXPECT_EQ(errors, "Could not keep the scores " + file() +
                          ": another program keeps its folder locked\n");
    EXPECT_EQ(readWhole(file()), keptTable);
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"scores"});

    other.release();
    EXPECT_EQ(keep(battle(900, "new"), errors, table), 0);
    EXPECT_EQ(errors, "");
}

// A termination signal that comes while the lock is waited for ends the
// program by that signal, as it does on every screen.
TEST_F(ScoreFileTest, ATerminationSignalEndsTheWaitForALockedFolder)
{
    home.write("vorthane/scores", keptTable);
    HeldLock other(folder());
    ASSERT_TRUE(other.take());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's copy alone holds the lock from here on.
        other.release();
        close(ready[0]);
        installSignalHandlers();
        if (write(ready[1], "r", 1) != 1) {
            _exit(92);
        }
        HallOfFame table;
        keepBattle(battle(900, "new"), table);
        _exit(0);
    }
    close(ready[1]);
    char mark = 0;
    ASSERT_EQ(read(ready[0], &mark, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGTERM), 0);

    // A child still waiting long after the lock would have been given up
    // is let go, so a fault shows as a wrong status rather than a hang.
    int status = 0;
    const auto letGo = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < letGo) {
        usleep(10000);
    }
    other.release();
    if (ended == 0) {
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "status " << status << ": the wait for the lock went on after SIGTERM";
    EXPECT_EQ(readWhole(file()), keptTable);
}

TEST_F(ScoreFileTest, RecruitBattlesKeepATableOfTheirOwn)
{
    std::string errors;
    HallOfFame table;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_GE(keep(battle(100000 * i, "veteran"), errors, table), 0);
    }
    EXPECT_EQ(keep(battle(5, "recruit", Difficulty::recruit), errors, table), 0);
    EXPECT_EQ(keep(battle(5, "too low"), errors, table), -1);
    const HallOfFame kept = tableOnDisk();
    EXPECT_EQ(kept.table(Difficulty::standard).size(), 10u);
    ASSERT_EQ(kept.table(Difficulty::recruit).size(), 1u);
    EXPECT_EQ(kept.table(Difficulty::recruit)[0].name, "recruit");
}

} // namespace
