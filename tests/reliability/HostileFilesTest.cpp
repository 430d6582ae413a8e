// What a player's machine can put where the game reads and writes files:
// damaged WAV music that the mixer's own loader cannot survive, pipes,
// devices and folders in place of data files, tiles of sizes no artist would
// draw, and an out.bmp that is a link, a pipe or on a full disk.

#include "DataFolder.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/ScreenGeometry.h"
#include "battlefield/Layout.h"
#include "battlefield/Viewport.h"
#include "platform/Host.h"
#include "platform/Screenshot.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "text/Font.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using reliability::pngFile;
using reliability::readFile;
using reliability::Rgba;
using reliability::wavFile;
using reliability::writeFile;
using testing_support::ScratchDir;
using testing_support::startVideo;
using testing_support::WorkingDir;

namespace {

// Whatever a case does, a hang ends the test binary (SIGALRM) rather than
// the whole suite's time limit.
class HangGuard {
public:
    // A process has a single alarm timer, so a second guard replaces the time left on the first,
    // and the end of either one cancels it. Keep one guard alive at a time.
    explicit HangGuard(unsigned seconds = 30) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
};

// What the code under test writes on standard error, from construction to
// `text()`.
class StandardError {
public:
    // Redirects the descriptor rather than the stream, so text that a library writes straight to
    // descriptor 2 is caught too. A relative `file` is opened again by text(), so the working
    // folder must not change in between.
    explicit StandardError(const std::string& file)
        : path(file)
    {
        // Text still buffered from before belongs to the old destination and has to leave before
        // the switch.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        std::FILE* sink = std::fopen(path.c_str(), "wb");
        dup2(fileno(sink), STDERR_FILENO);
        // Descriptor 2 is now its own reference to the open file, so closing the stream does not
        // end the capture.
        std::fclose(sink);
    }
    ~StandardError() { restore(); }

    // Ends the capture before reading, so that buffered text has reached the file. Anything
    // written to standard error afterwards goes to the original destination.
    std::string text()
    {
        restore();
        return readFile(path);
    }

private:
    void restore()
    {
        // Setting `saved` to -1 makes a second call do nothing, which matters because the
        // destructor calls this again after text().
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
        }
    }

    std::string path;
    int saved = -1;
};

// ---------------------------------------------------------------------------
// WAV music

// Byte offsets in the 44-byte header of the WAV files made here.
constexpr std::size_t riffSizeAt = 4;
// The fmt chunk takes bytes 12 to 35: a 4-byte id, a 4-byte size and 16 bytes of fields. The data
// chunk follows at 36 and its samples start at 44.
constexpr std::size_t fmtIdAt = 12;
constexpr std::size_t formatAt = 20;
constexpr std::size_t bitsAt = 34;
constexpr std::size_t dataIdAt = 36;
constexpr std::size_t dataSizeAt = 40;

// Overwrites four bytes in place, least significant first as WAV stores them. The string must
// already reach at + 4; nothing is appended.
void put32(std::string& wav, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        wav[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The RIFF size counts what follows the first 8 bytes. Cases that add or move chunks call this so
// that the chunk layout is the only thing they change: a file grown from 8044 to 8056 bytes gets
// 8048.
std::string withRiffSizeFixed(std::string wav)
{
    put32(wav, riffSizeAt, static_cast<std::uint32_t>(wav.size() - 8));
    return wav;
}

std::string listChunk()
{
    // An id, a size of 4 and four bytes of content. The length 12 is passed because the zero bytes
    // in the size would otherwise end the string.
    return std::string("LIST\x04\x00\x00\x00INFO", 12);
}

struct MusicCase {
    const char* name;
    // Gets a complete, valid WAV file and returns the version to put in the music's place.
    std::string (*make)(std::string wav);
    // Whether the game is expected to load and play the result.
    bool plays;
};

const MusicCase musicCases[] = {
    // Damage that crashed (double free) or hung the mixer's WAV loader.
    {"fmtIdDamaged",
     [](std::string w) {
         w[fmtIdAt + 2] = 0x13;
         return w;
     },
     false},
    {"dataSizeAllOnes",
     [](std::string w) {
         put32(w, dataSizeAt, 0xFFFFFFFF);
         return w;
     },
     false},
    {"dataIdDamaged",
     [](std::string w) {
         w[dataIdAt + 1] = 3;
         return w;
     },
     false},
    {"dataIdUnknown",
     [](std::string w) {
         w[dataIdAt + 1] = 'X';
         return w;
     },
     false},
    {"riffLongerThanFile",
     [](std::string w) {
         // The size should be 8 less than the file's length, so this one claims 8 bytes beyond the
         // end.
         put32(w, riffSizeAt, w.size());
         return w;
     },
     false},
    {"cutShort", [](std::string w) { return w.substr(0, w.size() / 2); }, false},
    {"headerOnly", [](std::string w) { return w.substr(0, 12); }, false},
    {"floatFormat",
     [](std::string w) {
         // Format tag 3 means floating-point samples, where the file made by wavFile has 1 for
         // PCM.
         w[formatAt] = 3;
         return w;
     },
     false},
    {"bits24",
     [](std::string w) {
         // The block align field still says 2 bytes, so the header also contradicts itself.
         w[bitsAt] = 24;
         return w;
     },
     false},
    {"dataBeforeFmt",
     [](std::string w) {
         // Swaps the two chunks: the first 12 bytes, then everything from the data id on, then the
         // 24 bytes of the fmt chunk. Both chunks are intact, and only their order is unusual.
         return withRiffSizeFixed(w.substr(0, 12) + w.substr(dataIdAt) + w.substr(12, 24));
     },
     false},
    // Valid files keep playing.
    {"plain", [](std::string w) { return w; }, true},
    {"listBeforeFmt",
     [](std::string w) { return withRiffSizeFixed(w.substr(0, 12) + listChunk() + w.substr(12)); },
     true},
    {"listBeforeData",
     [](std::string w) {
         // A reader has to step over the extra chunk by its size instead of expecting the data id
         // at offset 36.
         return withRiffSizeFixed(w.substr(0, dataIdAt) + listChunk() + w.substr(dataIdAt));
     },
     true},
    {"bytesAfterTheForm", [](std::string w) { return w + "trailing"; }, true},
    {"eightBit",
     [](std::string w) {
         // The same data bytes now count as twice as many one-byte samples. Block align has to
         // change along with the width, or the two fields would disagree.
         w[bitsAt] = 8;
         w[32] = 1; // block align
         return w;
     },
     true},
};

class WavMusic : public ::testing::TestWithParam<MusicCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(startVideo(), nullptr);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
};

// The folder gets only this one music file, so a refused WAV leaves `music` null with nothing to
// fall back on. startMusic is called even then, to show that it copes with having no music.
TEST_P(WavMusic, OnlyAFileTheMixerCanTakeReachesIt)
{
    const MusicCase& c = GetParam();
    const HangGuard guard;
    const ScratchDir folder;
    folder.makeDir(fs::path(gameFiles::ownMusic).parent_path().string());
    writeFile(folder.path() + "/" + gameFiles::ownMusic, c.make(wavFile(4000, 440)));
    // The game opens its files by relative name, so the working folder has to change before
    // openAudio.
    const WorkingDir inFolder(folder.path());

    ASSERT_EQ(openAudio(), 1);
    EXPECT_EQ(music != nullptr, c.plays);
    startMusic();
    EXPECT_EQ(Mix_PlayingMusic() != 0, c.plays);
    // The loaded sounds and music are released while the mixer is still open; closing it comes
    // last.
    freeAudio();
    Mix_CloseAudio();
}

INSTANTIATE_TEST_SUITE_P(Cases, WavMusic, ::testing::ValuesIn(musicCases),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must differ from case to case.
                             return std::string(info.param.name);
                         });

// With both a damaged WAV and the tracker module in place, the module must be the one loaded. The
// music type tells them apart, since a WAV would not report MUS_MOD.
TEST(WavMusicFallback, AWavThatFailsTheCheckLeavesTheModuleToPlay)
{
    const fs::path module = testing_support::gamePath(gameFiles::trackerMusic);
    if (!fs::exists(module)) {
        GTEST_SKIP() << "the build has no " << gameFiles::trackerMusic;
    }
    ASSERT_NE(startVideo(), nullptr);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    const HangGuard guard;
    const ScratchDir folder;
    folder.makeDir(fs::path(gameFiles::trackerMusic).parent_path().string());
    folder.makeDir(fs::path(gameFiles::ownMusic).parent_path().string());
    fs::copy_file(module, folder.path() + "/" + gameFiles::trackerMusic);
    std::string damaged = wavFile(4000, 440);
    put32(damaged, dataSizeAt, 0xFFFFFFFF);
    writeFile(folder.path() + "/" + gameFiles::ownMusic, damaged);
    const WorkingDir inFolder(folder.path());

    ASSERT_EQ(openAudio(), 1);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD);
    freeAudio();
    Mix_CloseAudio();
}

// ---------------------------------------------------------------------------
// Data files that are not files

enum class NotAFile { Pipe, Folder, Device };

const char* notAFileName(NotAFile kind)
{
    switch (kind) {
    case NotAFile::Pipe:
        return "Pipe";
    case NotAFile::Folder:
        return "Folder";
    case NotAFile::Device:
        return "Device";
    }
    return "";
}

// The parent folder must exist already. A failed assertion here only returns from this function,
// and the calling test carries on.
void putInPlace(const std::string& path, NotAFile kind)
{
    // mkfifo and the link both fail on a name that is taken. Removing a file that is not there
    // does no harm.
    fs::remove(path);
    switch (kind) {
    case NotAFile::Pipe:
        // Opening a pipe for reading blocks until a writer appears, and none ever does here, so
        // code that opens it carelessly hangs until the alarm.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        break;
    case NotAFile::Folder:
        fs::create_directory(path);
        break;
    case NotAFile::Device:
        // Endless data: a reader that accepted it would never finish.
        fs::create_symlink("/dev/zero", path);
        break;
    }
}

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {
protected:
    void SetUp() override
    {
        ASSERT_NE(startVideo(), nullptr);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        // Starts from a complete folder, so that the file a test replaces is the only thing wrong
        // with it.
        reliability::prepareDataFolder(folder.path());
    }

    ScratchDir folder;
};

TEST_P(NotAFileTest, SoundsAndMusicCountAsMissing)
{
    const HangGuard guard;
    for (const char* name :
         {gameFiles::shotSound, gameFiles::explosionSound, gameFiles::ownMusic}) {
        putInPlace(folder.path() + "/" + name, GetParam());
    }
    // Without this the module could take the place of the refused WAV, and `music` would not be
    // null.
    fs::remove(folder.path() + "/" + gameFiles::trackerMusic);
    const WorkingDir inFolder(folder.path());
    ASSERT_EQ(openAudio(), 1);
    EXPECT_EQ(shotSound, nullptr);
    EXPECT_EQ(explosionSound, nullptr);
    EXPECT_EQ(music, nullptr);
    freeAudio();
    Mix_CloseAudio();
}

TEST_P(NotAFileTest, AFontFileCountsAsMissing)
{
    const HangGuard guard;
    // A fresh copy for each name keeps the other font files intact, so each one is shown to matter
    // by itself.
    for (const char* name : gameFiles::fontFiles) {
        SCOPED_TRACE(name);
        const ScratchDir copy;
        reliability::prepareDataFolder(copy.path());
        putInPlace(copy.path() + "/" + gameFiles::fontFile(name), GetParam());
        const WorkingDir inCopy(copy.path());
        const Font font(gameFiles::fontDirectory, 1, 1, 1, 1);
        EXPECT_FALSE(font.isComplete());
    }
}

// The threadsafe style runs the test again from the start in a new process, so the folder is
// prepared there as well. The alarm inside the statement limits that process: if the load hangs,
// the signal kills it, and the expected exit code of 1 is not met.
TEST_P(NotAFileTest, APictureEndsTheGameWithItsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    putInPlace(folder.path() + "/" + gameFiles::title, GetParam());
    const WorkingDir inFolder(folder.path());
    const std::string why =
        GetParam() == NotAFile::Folder ? "it is a folder, not a file" : "not a regular file";
    EXPECT_EXIT(
        {
            alarm(20);
            loadImage(gameFiles::title);
        },
        ::testing::ExitedWithCode(1),
        "Failed to load image: " + child_process::literal(gameFiles::title) +
            "  Bailing out\\.\nReason: " + why + "; working folder: /.+\n$");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Values(NotAFile::Pipe, NotAFile::Folder, NotAFile::Device),
                         [](const ::testing::TestParamInfo<NotAFile>& info) {
                             return std::string(notAFileName(info.param));
                         });

// ---------------------------------------------------------------------------
// Why a picture did not load

TEST(PictureFailure, SaysWhyAndWhereOnASecondLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_NE(startVideo(), nullptr);
    struct Case {
        const char* name;
        const char* contents; // nullptr: no file at all
        const char* reason;   // a regular expression
    };
    const Case cases[] = {
        {"missing", nullptr, "No such file or directory"},
        {"rubbish", "this is not a picture", ".+"},
        {"unreadable", "\x89PNG\r\n\x1a\n", ".+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir folder;
        // A null `contents` leaves the folder without the picture, which is the missing-file case.
        if (c.contents != nullptr) {
            folder.write(gameFiles::title, c.contents);
        }
        const WorkingDir inFolder(folder.path());
        EXPECT_EXIT(loadImage(gameFiles::title), ::testing::ExitedWithCode(1),
                    // The PNG library may have said its own piece first.
                    "Failed to load image: " + child_process::literal(gameFiles::title) +
                        "  Bailing out\\.\nReason: " + c.reason + "; working folder: /.+\n$");
    }
}

// ---------------------------------------------------------------------------
// Tiles of any size

struct TileSet {
    int grassW, grassH, roadW, roadH;
};

// Composes the battlefield from solid tiles: grass green, road grey and the
// rest 1-pixel tiles out of the way of the probed pixels.
SDL_Surface* composeWith(const TileSet& tiles)
{
    const ScratchDir folder;
    auto solid = [](Rgba colour) { return [colour](int, int) { return colour; }; };
    folder.write(gameFiles::grass,
                 pngFile(tiles.grassW, tiles.grassH, false, solid({20, 160, 40, 255})));
    folder.write(gameFiles::road,
                 pngFile(tiles.roadW, tiles.roadH, false, solid({120, 120, 120, 255})));
    for (const char* name : {gameFiles::largeCrater, gameFiles::smallCrater, gameFiles::barbedWire,
                             gameFiles::guardHouse}) {
        folder.write(name, pngFile(1, 1, false, solid({250, 0, 0, 255})));
    }
    const WorkingDir inFolder(folder.path());
    SDL_Surface* battlefield =
        testing_support::makeSurface(battlefieldLayout::width, battlefieldLayout::height, 16);
    // Blue appears in none of the tiles, so a pixel the composition missed stays blue and fails
    // the colour checks.
    SDL_FillRect(battlefield, nullptr, SDL_MapRGB(battlefield->format, 0, 0, 255));
    Viewport view;
    view.reset(
        startVideo(), battlefield,
        rectAt(0, 0, screenGeometry::width, screenGeometry::height - screenGeometry::panelStrip));
    return battlefield;
}

TEST(TileSizes, TallAndWideTilesComposeWithoutWrapping)
{
    ASSERT_NE(startVideo(), nullptr);
    // One limit for all four sets together, twice the usual time because the tiles are large.
    const HangGuard guard(60);
    // Heights from 32767 up wrapped a 16-bit row counter back to negative
    // rows, for ever at 32768 and for seconds above it. Widths are bounded
    // by the 16-bit row pitch of SDL 1.2 surfaces (the image library refuses
    // a tile wider than 16383, which it holds at 32 bits), so they cannot
    // wrap the columns.
    const TileSet sets[] = {
        {1, 32767, 1, 32768},
        {1, 32768, 80, 65535},
        {1, 65535, 80, 40000},
        {16383, 1, 80, 640},
    };
    for (const TileSet& tiles : sets) {
        SCOPED_TRACE(std::to_string(tiles.grassW) + "x" + std::to_string(tiles.grassH) +
                     " grass, " + std::to_string(tiles.roadW) + "x" + std::to_string(tiles.roadH) +
                     " road");
        SDL_Surface* battlefield = composeWith(tiles);
        ASSERT_NE(battlefield, nullptr);
        using testing_support::pixelAt;
        using testing_support::Rgb;
        // Grass covers every corner; the road runs down its column from the
        // top to the bottom edge.
        for (const auto& [x, y] : {std::pair{0, 639}, {1279, 0}, {1279, 639}, {600, 300}}) {
            const Rgb grass = pixelAt(battlefield, x, y);
            // Ranges rather than exact values, since a 16-bit surface cannot hold every 8-bit
            // colour exactly. The limit on blue also catches the background showing through.
            EXPECT_TRUE(grass.g > 150 && grass.r < 40 && grass.b < 60)
                << "(" << x << ", " << y << ") is " << grass.r << "," << grass.g << "," << grass.b;
        }
        // A road one pixel wide does not reach the probed column, so only the 80-pixel roads are
        // checked.
        if (tiles.roadW > 1) {
            for (int y : {1, 320, 639}) {
                const Rgb road = pixelAt(battlefield, 830, y);
                EXPECT_TRUE(road.r > 100 && road.r == road.b) << "road at y " << y;
            }
        }
        SDL_FreeSurface(battlefield);
    }
}

// ---------------------------------------------------------------------------
// The screenshot

class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = startVideo();
        ASSERT_NE(screen, nullptr);
        testing_support::fillPattern(screen);
    }

    // The files other than `out.bmp` and the ones a case made itself:
    // a failed or finished save leaves no temporary file behind.
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // stderr.txt is the file StandardError writes in these tests.
            bool known = name == "out.bmp" || name == "stderr.txt";
            for (const std::string& e : expected) {
                known = known || name == e;
            }
            if (!known) {
                stray.push_back(name);
            }
        }
        return stray;
    }

    // Opens out.bmp by relative name, so the test must have made its folder the working one.
    bool outIsTheScreen() const
    {
        SDL_Surface* saved = SDL_LoadBMP("out.bmp");
        if (saved == nullptr) {
            return false;
        }
        // A different size ends the comparison here, before any pixel outside the saved picture
        // could be read.
        bool same = saved->w == screen->w && saved->h == screen->h;
        // Checks every seventh row and every fifth column, which is enough to notice a wrong or
        // shifted picture, and stops at the first difference.
        for (int y = 0; same && y < screen->h; y += 7) {
            for (int x = 0; same && x < screen->w; x += 5) {
                same =
                    testing_support::pixelAt(saved, x, y) == testing_support::pixelAt(screen, x, y);
            }
        }
        SDL_FreeSurface(saved);
        return same;
    }

    SDL_Surface* screen = nullptr;
    ScratchDir folder;
};

TEST_F(ScreenshotFile, ALinkIsReplacedNotWrittenThrough)
{
    const std::string victim = "the player's own file";
    struct Case {
        const char* name;
        void (*make)(const std::string& out);
    };
    const Case cases[] = {
        {"symbolic link", [](const std::string& out) { fs::create_symlink("victim.txt", out); }},
        {"hard link", [](const std::string& out) { fs::create_hard_link("victim.txt", out); }},
        {"named pipe", [](const std::string& out) { mkfifo(out.c_str(), 0644); }},
        {"earlier picture", [](const std::string& out) { writeFile(out, "an earlier picture"); }},
    };
    const std::string victimPath = folder.path() + "/victim.txt";
    const WorkingDir inFolder(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HangGuard guard;
        writeFile(victimPath, victim);
        c.make(folder.path() + "/out.bmp");
        StandardError errors("stderr.txt");
        EXPECT_TRUE(saveScreenshot(screen, "out.bmp"));
        EXPECT_EQ(errors.text(), "");
        EXPECT_EQ(readFile(victimPath), victim);
        // symlink_status does not follow links, so a link left in place would fail here even if it
        // led to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("out.bmp")));
        // A count of 1 shows that out.bmp is a new file and no longer shares its content with
        // victim.txt.
        EXPECT_EQ(fs::hard_link_count("out.bmp"), 1u);
        EXPECT_TRUE(outIsTheScreen());
        EXPECT_EQ(strayFiles({"victim.txt"}), std::vector<std::string>{});
        // The next case creates out.bmp itself, and making a link or a pipe fails when the name
        // exists.
        fs::remove("out.bmp");
        fs::remove("victim.txt");
    }
}

TEST_F(ScreenshotFile, AFailedWriteKeepsThePreviousPictureAndSaysSoOnce)
{
    const WorkingDir inFolder(folder.path());
    ASSERT_TRUE(saveScreenshot(screen, "out.bmp"));
    const std::string out = folder.path() + "/out.bmp";
    const std::string previous = readFile(out);
    // Changes the screen so that a save that went through after all would differ from the previous
    // picture.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 10, 10));

    // A disk that takes only part of the picture: the file size limit makes
    // the write fail as a full disk would (EFBIG rather than ENOSPC).
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, which is what allows the old value to
    // be restored without privileges.
    small.rlim_cur = previous.size() / 3;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    StandardError errors("stderr.txt");
    const bool saved_ok = saveScreenshot(screen, "out.bmp");
    // Lifted straight after the save, so that nothing the test writes later runs into the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    const std::string said = errors.text();

    EXPECT_FALSE(saved_ok);
    // regex_match has to cover the whole text and the dot does not match a line break, so a second
    // line or a repeated message fails.
    EXPECT_TRUE(std::regex_match(said, std::regex("Could not save the screenshot out\\.bmp: .+\n")))
        << said;
    EXPECT_EQ(readFile(out), previous);
    EXPECT_EQ(strayFiles({}), std::vector<std::string>{});
}

TEST_F(ScreenshotFile, AFolderInTheWayIsReportedOnce)
{
    const WorkingDir inFolder(folder.path());
    fs::create_directory("out.bmp");
    StandardError errors("stderr.txt");
    EXPECT_FALSE(saveScreenshot(screen, "out.bmp"));
    const std::string said = errors.text();
    EXPECT_TRUE(std::regex_match(said, std::regex("Could not save the screenshot out\\.bmp: .+\n")))
        << said;
    // The folder is still there and nothing was moved or written into it.
    EXPECT_TRUE(fs::is_empty("out.bmp"));
    EXPECT_EQ(strayFiles({}), std::vector<std::string>{});
}

} // namespace
