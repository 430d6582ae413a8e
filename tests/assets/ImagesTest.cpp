/*
 * Checks loadImage from both sides: a readable picture comes back with its own size, pixels and
 * depth, and a file that cannot be loaded ends the program with exit code 1. The success case runs
 * in the test process against a scratch folder. The failures run in child processes, since
 * loadImage does not return from them, and a table of file names drives them through loadInChild.
 */
#include "assets/Images.h"

#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using child_process::exactly;
using testing_support::Rgb;

TEST(LoadImage, ReturnsThePictureInItsOwnFormat)
{
    const testing_support::ScratchDir dir;
    SDL_Surface* picture = data_files::makeRgbPicture(5, 3, 20, 40, 60);
    // The far corner of the 5 x 3 picture gets a colour of its own, so flipped rows or a wrong row
    // length would show in the second pixel check below.
    data_files::setPixel(picture, 4, 2, 200, 150, 100);
    data_files::savePicture(dir, "gfx/picture.png", picture);
    SDL_FreeSurface(picture);
    const testing_support::WorkingDir inScratch(dir.path());

    SDL_Surface* loaded = loadImage("gfx/picture.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 5);
    EXPECT_EQ(loaded->h, 3);
    // Not converted to the display format: the frames keep what the file has.
    EXPECT_EQ(loaded->format->BitsPerPixel, 24);
    EXPECT_EQ(testing_support::pixelAt(loaded, 0, 0), (Rgb{20, 40, 60}));
    EXPECT_EQ(testing_support::pixelAt(loaded, 4, 2), (Rgb{200, 150, 100}));
    SDL_FreeSurface(loaded);
}

struct MissingCase {
    const char* name;
    std::string file;
};

void PrintTo(const MissingCase& missing, std::ostream* out)
{
    *out << missing.name;
}

void loadInChild(const std::string& file)
{
    child_process::limitRunTime();
    const testing_support::ScratchDir& dir = child_process::childScratch();
    dir.write("gfx/notAPicture.png", "these bytes are no picture at all");
    const testing_support::WorkingDir inScratch(dir.path());
    SDL_Surface* loaded = loadImage(file.c_str());
    // Reached only if loadImage returns. The child then ends with code 0 instead of the expected
    // 1, and the text tells whether a surface came back.
    child_process::finishChild("returned " + std::to_string(loaded != nullptr));
}

const MissingCase missingCases[] = {
    {"AbsentFile", "gfx/nothere.png"},
    {"AbsentFolder", "nowhere/at/all.png"},
    {"NotAPicture", "gfx/notAPicture.png"},
    {"EmptyName", ""},
    // 150 characters, longer than any name the game uses: the message must
    // carry it whole.
    {"LongName", "gfx/" + std::string(142, 'n') + ".png"},
};

class LoadImageFailure : public testing::TestWithParam<MissingCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(LoadImageFailure, EndsTheProgramNamingTheFile)
{
    const std::string& file = GetParam().file;
    // EXPECT_EXIT accepts a match anywhere in the child's stderr, so the anchors at both ends are
    // what rule out extra output.
    EXPECT_EXIT(loadInChild(file), testing::ExitedWithCode(1),
                "^" + child_process::loadFailureLines(file) + "$");
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadImageFailure, testing::ValuesIn(missingCases),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
