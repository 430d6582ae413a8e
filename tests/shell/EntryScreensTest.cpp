#include "shell/Entry.h"

#include "assets/GameFiles.h"
#include "battle/Battle.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/Events.h"
#include "support/TestSupport.h"
#include "text/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using child_process::exactly;
using events::keyEvent;

// The title font's glyphs in these fixtures: every glyph 3 pixels wide and
// fully covered, so a line of n characters is drawn over 6n - 1 columns from
// its left edge (each glyph copies two columns more than its width).
constexpr int glyphWidth = 3;

// The game's files for the screens, in the child's scratch folder, which
// becomes the working directory.
void prepareScreenFiles(const std::vector<std::string>& pictures)
{
    const testing_support::ScratchDir& dir = child_process::childScratch();
    for (const std::string& picture : pictures) {
        data_files::writeSolidPicture(dir, picture, 64, 48, 10, 200, 30);
    }
    data_files::writeUniformFont(dir, gameFiles::fontDirectory, 64, 255, glyphWidth);
    static testing_support::WorkingDir inScratch(dir.path());
}

// The first and last lit column of a screen row, as "334-464" ("none" when
// the row is black).
std::string litColumns(SDL_Surface* screen, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < screen->w; ++x) {
        if (!(testing_support::pixelAt(screen, x, y) == testing_support::Rgb{0, 0, 0})) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    return first < 0 ? "none" : std::to_string(first) + "-" + std::to_string(last);
}

// Where a centred line of n characters of the fixture font is drawn.
std::string centredColumns(int characters)
{
    const int width = characters * (glyphWidth + Font::glyphGap);
    const int left = 800 / 2 - width / 2;
    return std::to_string(left) + "-" + std::to_string(left + width - Font::glyphGap + 1);
}

struct ScreenCase {
    const char* name;
    std::vector<SDL_Event> queued;
    int status;
    const char* leftInQueue; // nullptr when the screen ends the program
};

void PrintTo(const ScreenCase& screenCase, std::ostream* out)
{
    *out << screenCase.name;
}

void runTitle(const ScreenCase& screenCase)
{
    child_process::limitRunTime();
    prepareScreenFiles({gameFiles::title});
    SDL_Surface* screen = testing_support::startVideo();
    SDL_FillRect(screen, nullptr, 0);
    events::drainQueue();
    for (SDL_Event event : screenCase.queued) {
        SDL_PushEvent(&event);
    }
    const std::unique_ptr<Font> titleFont = showTitle(screen);
    const testing_support::Rgb corner = testing_support::pixelAt(screen, 0, 0);
    child_process::finishChild(
        std::string("returned, font ") +
        (titleFont && titleFont->isComplete() ? "complete" : "broken") + ", corner " +
        std::to_string(corner.r) + "," + std::to_string(corner.g) + "," + std::to_string(corner.b) +
        ", prompt " + litColumns(screen, 521) + ", queue " + events::takeQueue());
}

const ScreenCase titleCases[] = {
    // The first event is read before the wait and not examined: Escape there
    // starts the battle like any key.
    {"FirstEventEscapeStarts", {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, 0, "[]"},
    {"FirstEventKeyStarts",
     {keyEvent(SDL_KEYDOWN, SDLK_SPACE), keyEvent(SDL_KEYDOWN, SDLK_a)},
     0,
     "[2:97]"},
    {"LaterEscapeEnds", {events::mouseMotion(), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, 1, nullptr},
    {"LaterQuitEnds", {keyEvent(SDL_KEYUP, SDLK_a), events::plainEvent(SDL_QUIT)}, 1, nullptr},
    {"LaterKeyStarts", {events::mouseMotion(), keyEvent(SDL_KEYDOWN, SDLK_b)}, 0, "[]"},
};

class TitleScreen : public testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(TitleScreen, KeysOnTheTitle)
{
    const ScreenCase& screenCase = GetParam();
    // The title picture at the corner, "Press Any Key To Begin" centred.
    const std::string shown = screenCase.leftInQueue == nullptr
                                  ? ""
                                  : "returned, font complete, corner 10,200,30, prompt " +
                                        centredColumns(22) + ", queue " + screenCase.leftInQueue;
    EXPECT_EXIT(runTitle(screenCase), testing::ExitedWithCode(screenCase.status), exactly(shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleScreen, testing::ValuesIn(titleCases),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// The closing screens with a battle of synthetic sprites that never started a
// wave: no enemy slot holds a living enemy unless the case gives it health.
void runClosing(const ScreenCase& screenCase, bool quitRequested, bool enemyLeft)
{
    child_process::limitRunTime();
    prepareScreenFiles({});
    SDL_Surface* screen = testing_support::startVideo();
    testing_support::installTestSprites();
    enemyCount = 10;
    SDL_Rect viewArea{0, 0, 800, 540};
    Battle battle(screen, viewArea);
    battle.score = 150000;
    if (enemyLeft) {
        battle.enemies[3]->health = 5;
    }
    const Font titleFont(gameFiles::fontDirectory, 1, 1, 1, 0.5f);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    events::drainQueue();
    for (SDL_Event event : screenCase.queued) {
        SDL_PushEvent(&event);
    }
    showClosing(screen, titleFont, battle, quitRequested);
    child_process::finishChild("returned, score " + litColumns(screen, 101) + ", rank " +
                               litColumns(screen, 201) + ", prompt " + litColumns(screen, 551) +
                               ", between " + litColumns(screen, 300) + ", queue " +
                               events::takeQueue());
}

class ClosingScreen : public testing::Test {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_F(ClosingScreen, AfterAQuitShowsScoreAndRankAndTakesTheFirstKey)
{
    // "Your Score:  150000", "Your Rank:  Captain", "Press Any Key To Quit"
    // on black, with no outcome picture.
    const std::string shown = "returned, score " + centredColumns(19) + ", rank " +
                              centredColumns(19) + ", prompt " + centredColumns(21) +
                              ", between none, queue []";
    const ScreenCase firstEscape{"", {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, 0, "[]"};
    EXPECT_EXIT(runClosing(firstEscape, true, false), testing::ExitedWithCode(0), exactly(shown));
}

TEST_F(ClosingScreen, LaterEscapeOrQuitEnds)
{
    const ScreenCase laterEscape{
        "", {events::mouseMotion(), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, 1, nullptr};
    EXPECT_EXIT(runClosing(laterEscape, true, false), testing::ExitedWithCode(1), exactly(""));
    const ScreenCase laterQuit{
        "", {keyEvent(SDL_KEYUP, SDLK_a), events::plainEvent(SDL_QUIT)}, 1, nullptr};
    EXPECT_EXIT(runClosing(laterQuit, true, false), testing::ExitedWithCode(1), exactly(""));
}

TEST_F(ClosingScreen, OutcomePictureFollowsTheEnemiesLeft)
{
    // The pictures are absent, so the one the screen asks for names itself
    // in loadImage's message without the three-second hold.
    const ScreenCase anyKey{"", {keyEvent(SDL_KEYDOWN, SDLK_a)}, 0, "[]"};
    EXPECT_EXIT(runClosing(anyKey, false, false), testing::ExitedWithCode(1),
                "^" + child_process::loadFailureLines(gameFiles::win) + "$");
    EXPECT_EXIT(runClosing(anyKey, false, true), testing::ExitedWithCode(1),
                "^" + child_process::loadFailureLines(gameFiles::lose) + "$");
}

} // namespace
