// Replays the fuzzer's corpus through the same driver, compiled with the
// project's own compiler, so every `make test` re-checks the inputs the
// fuzzer found interesting without needing libFuzzer.

#include "FontFuzzDriver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using testing_support::ScratchDir;
using testing_support::startVideo;

namespace {

// Takes the regular files directly inside the corpus folder, not those in subfolders, and sorts
// them because a directory iterator gives no fixed order; failures then come in a repeatable
// order.
std::vector<fs::path> corpusFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(VORTHANE_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads through stream buffer iterators, which keep the whitespace bytes that formatted reading
// would skip. A file that cannot be opened comes back as an empty vector.
std::vector<std::uint8_t> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the layout that the driver's split() takes apart. The length of `ini` has one byte, so at
// most 255 fits, and that of `raw` has two, so at most 65535; `dat` needs no length because it is
// whatever remains.
std::vector<std::uint8_t> input(unsigned flags, const std::string& ini, const std::string& raw,
                                const std::string& dat)
{
    // Low byte first: a `raw` of 300 bytes is stored as 44 then 1, since 300 = 1 * 256 + 44.
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(ini.size()),
        static_cast<std::uint8_t>(raw.size() & 0xFF), static_cast<std::uint8_t>(raw.size() >> 8)};
    bytes.insert(bytes.end(), ini.begin(), ini.end());
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    bytes.insert(bytes.end(), dat.begin(), dat.end());
    return bytes;
}

} // namespace

TEST(FontCorpus, EveryCorpusInputLoadsDrawsAndMeasuresAsPromised)
{
    ASSERT_NE(startVideo(), nullptr);
    const ScratchDir folder;
    const std::vector<fs::path> files = corpusFiles();
    // With no files the loop below would pass without testing anything.
    ASSERT_FALSE(files.empty()) << "no corpus in " << VORTHANE_FUZZ_CORPUS;
    // The runs share one folder: the driver rewrites or removes its three files before it builds a
    // font, so one input leaves nothing behind for the next.
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> bytes = readAll(file);
        EXPECT_EQ(font_fuzz::exercise(folder.path(), bytes.data(), bytes.size()), "")
            << file.filename();
    }
}

// Damaged font folders a player could end up with, named so a failure says
// which; the fuzzer roams around these, the table pins them down.
TEST(FontCorpus, DamagedFontFoldersNeitherCrashNorOverRead)
{
    ASSERT_NE(startVideo(), nullptr);
    const ScratchDir folder;
    // A width of 8 for each of the 256 codes. The raw data covers just the first 100 pixels of a
    // sheet, and the driver expects the rest to read as 255.
    const std::string goodDat(256, '\x08');
    const std::string shortRaw(100, '\xC8');
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty input, every file empty", {}},
        {"font.ini not a number", input(0, "abc", shortRaw, goodDat)},
        {"font.ini zero", input(0, "0", shortRaw, goodDat)},
        {"font.ini negative", input(1, "-16", shortRaw, goodDat)},
        {"font.ini past the largest sheet", input(0, "4097", shortRaw, goodDat)},
        {"font.ini far past int", input(0, "99999999999999999999", shortRaw, goodDat)},
        {"font.ini the largest sheet, raw short", input(1, "4096", shortRaw, goodDat)},
        {"sheet smaller than one cell", input(0, "15", shortRaw, goodDat)},
        {"sheet of one pixel", input(2, "1", "", "")},
        {"font.raw empty, font.dat empty", input(0, "256", "", "")},
        {"font.dat short", input(0, "64", shortRaw, "\x01\x02\x03")},
        {"widths far wider than a cell", input(3, "32", shortRaw, std::string(256, '\xFF'))},
        {"font.ini missing", input(1u << 2, "256", shortRaw, goodDat)},
        {"font.raw missing", input(1u << 3, "256", shortRaw, goodDat)},
        {"font.dat missing", input(1u << 4, "256", shortRaw, goodDat)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font_fuzz::exercise(folder.path(), c.bytes.data(), c.bytes.size()), "") << c.name;
    }
}
