// The key tables a player reads (the README, the manual page, the browser's
// page) against the game's own key table: every key they name does what
// their row says, and every action and comfort the game has is on a row. A
// key moved, dropped or given another action in input/KeyTable.h fails here
// until the three are told; a second key for an action already described
// may be left out of them.

#include "input/KeyTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// One row of a document's key table: the keys as it writes them, and what
// it says they do.
struct DocRow {
    std::vector<std::string> keys;
    std::string says;
};

std::vector<std::string> splitKeys(std::string cell)
{
    // "(main keyboard or keypad)" and the like say where, not which.
    cell = std::regex_replace(cell, std::regex(R"(\(.*\))"), "");
    std::vector<std::string> keys;
    std::stringstream parts(std::regex_replace(cell, std::regex(R"( / |, )"), "\n"));
    for (std::string key; std::getline(parts, key);) {
        if (!trim(key).empty()) {
            keys.push_back(trim(key));
        }
    }
    return keys;
}

// The README's tables headed "| key |" (the pad's table is another).
std::vector<DocRow> readmeRows(const std::string& text)
{
    std::vector<DocRow> rows;
    std::stringstream lines(text);
    bool inKeyTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| key |", 0) == 0) {
            inKeyTable = true;
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            inKeyTable = false;
            continue;
        }
        std::smatch cells;
        if (inKeyTable && std::regex_match(line, cells, std::regex(R"(\|([^|]*)\|([^|]*)\|)")) &&
            cells[1].str().find("---") == std::string::npos) {
            rows.push_back({splitKeys(cells[1].str()), cells[2].str()});
        }
    }
    return rows;
}

// The manual's KEYS section: each ".TP" item, its keys on the next line.
std::vector<DocRow> manualRows(const std::string& text)
{
    const auto start = text.find(".SH KEYS");
    const auto end = text.find(".SH", start + 1);
    std::stringstream lines(text.substr(start, end - start));
    std::vector<DocRow> rows;
    bool keysNext = false;
    bool inItem = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == ".TP") {
            keysNext = true;
            continue;
        }
        if (line.rfind(".PP", 0) == 0 || line.rfind(".SH", 0) == 0) {
            keysNext = false;
            inItem = false;
            continue;
        }
        if (keysNext) {
            std::string keys = std::regex_replace(line, std::regex(R"(^\.BR? |\\f[RBI]|")"), "");
            keys = std::regex_replace(keys, std::regex(R"(\\-)"), "-");
            rows.push_back({splitKeys(keys), ""});
            keysNext = false;
            inItem = true;
        } else if (inItem && line.rfind(".", 0) != 0) {
            rows.back().says += line + " ";
        }
    }
    return rows;
}

// The page's table: a row's <kbd>s, "Alt</kbd>+<kbd>Enter" as one key.
std::vector<DocRow> pageRows(const std::string& text)
{
    std::vector<DocRow> rows;
    const std::regex row(R"(<tr><td>(.*?)</td><td>(.*?)</td></tr>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
         it != std::sregex_iterator(); ++it) {
        const std::string cell =
            std::regex_replace((*it)[1].str(), std::regex(R"(</kbd>\+<kbd>)"), "+");
        DocRow doc{{}, (*it)[2].str()};
        const std::regex kbd(R"(<kbd>(.*?)</kbd>)");
        for (auto k = std::sregex_iterator(cell.begin(), cell.end(), kbd);
             k != std::sregex_iterator(); ++k) {
            doc.keys.push_back((*k)[1].str());
        }
        rows.push_back(doc);
    }
    return rows;
}

// How the documents write a key, and the key (with its modifier) it is.
struct KeyName {
    const char* name;
    SDLKey key;
    SDLMod with;
};

const KeyName keyNames[] = {
    {"up", SDLK_UP, KMOD_NONE},
    {"\u2191", SDLK_UP, KMOD_NONE},
    {"down", SDLK_DOWN, KMOD_NONE},
    {"\u2193", SDLK_DOWN, KMOD_NONE},
    {"left", SDLK_LEFT, KMOD_NONE},
    {"\u2190", SDLK_LEFT, KMOD_NONE},
    {"right", SDLK_RIGHT, KMOD_NONE},
    {"\u2192", SDLK_RIGHT, KMOD_NONE},
    {"space", SDLK_SPACE, KMOD_NONE},
    {"s", SDLK_s, KMOD_NONE},
    {"pause", SDLK_PAUSE, KMOD_NONE},
    {"escape", SDLK_ESCAPE, KMOD_NONE},
    {"esc", SDLK_ESCAPE, KMOD_NONE},
    {"f11", SDLK_F11, KMOD_NONE},
    {"alt+enter", SDLK_RETURN, KMOD_LALT},
    {"m", SDLK_m, KMOD_NONE},
    {"-", SDLK_MINUS, KMOD_NONE},
    {"\u2212", SDLK_MINUS, KMOD_NONE},
    {"+", SDLK_PLUS, KMOD_NONE},
};

// What the game does for each, as a row's words say it.
const struct {
    KeyAction action;
    const char* words;
} actionWords[] = {
    {KeyAction::quit, "end the battle"},   {KeyAction::forward, "forward"},
    {KeyAction::reverse, "reverse"},       {KeyAction::turnRight, "turn"},
    {KeyAction::turnLeft, "turn"},         {KeyAction::fire, "fire"},
    {KeyAction::screenshot, "screenshot"}, {KeyAction::pause, "hold the game"},
};

const struct {
    Comfort comfort;
    const char* words;
} comfortWords[] = {
    {Comfort::fullscreen, "full screen"},
    {Comfort::mute, "sound off"},
    {Comfort::quieter, "quieter"},
    {Comfort::louder, "louder"},
};

struct DocCase {
    const char* name;
    const char* path; // from the source folder
    std::vector<DocRow> (*rows)(const std::string&);
};

void PrintTo(const DocCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyDocsTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(KeyDocsTest, SaysWhatTheKeyTableDoes)
{
    const DocCase& c = GetParam();
    const std::string text = readFile(std::string(VORTHANE_SOURCE_DIR) + "/" + c.path);
    ASSERT_FALSE(text.empty()) << c.path << " is missing";
    const std::vector<DocRow> rows = c.rows(text);
    ASSERT_FALSE(rows.empty()) << "no key table found in " << c.path;

    std::set<KeyAction> actionsShown;
    std::set<Comfort> comfortsShown;
    for (const DocRow& row : rows) {
        const std::string says = lower(row.says);
        for (const std::string& written : row.keys) {
            const auto name =
                std::find_if(std::begin(keyNames), std::end(keyNames),
                             [&](const KeyName& k) { return lower(written) == k.name; });
            ASSERT_NE(name, std::end(keyNames))
                << c.path << " names a key this test cannot read: \"" << written << "\"";
            const KeyAction action = actionOf(name->key);
            const Comfort comfort = comfortOf(name->key, name->with);
            EXPECT_TRUE(action != KeyAction::none || comfort != Comfort::none)
                << c.path << " names " << written << ", which the game does not answer";
            for (const auto& a : actionWords) {
                if (a.action == action) {
                    EXPECT_NE(says.find(a.words), std::string::npos)
                        << c.path << ": " << written << " is said to do \"" << row.says
                        << "\"; the key table has it \"" << a.words << "\"";
                    actionsShown.insert(action);
                }
            }
            for (const auto& f : comfortWords) {
                if (f.comfort == comfort) {
                    EXPECT_NE(says.find(f.words), std::string::npos)
                        << c.path << ": " << written << " is said to do \"" << row.says
                        << "\"; the key table has it \"" << f.words << "\"";
                    comfortsShown.insert(comfort);
                }
            }
        }
    }
    for (const KeyBinding& binding : battleKeys) {
        EXPECT_EQ(actionsShown.count(binding.action), 1u)
            << c.path << " shows no key for what key " << binding.key << " does";
    }
    for (const ComfortBinding& binding : comfortKeys) {
        EXPECT_EQ(comfortsShown.count(binding.comfort), 1u)
            << c.path << " shows no key for the comfort of key " << binding.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, KeyDocsTest,
                         ::testing::Values(DocCase{"readme", "README.md", readmeRows},
                                           DocCase{"manual", "packaging/vorthane.6", manualRows},
                                           DocCase{"page", "web/site/index.html", pageRows}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
