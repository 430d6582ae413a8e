/*
 * Keeps a ranked table for each difficulty in memory and turns the tables into text and back.
 * Finished battles and lines read from text both go in through enter(), so the order, the length
 * limit and the cleaning of names are settled in one place. Reading checks each line strictly
 * before entering it, while the other text methods only format rows that are already held.
 */
#include "shell/HallOfFame.h"

#include "shell/RankTitle.h"
#include "text/PlainLetters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The first line of the file: what it is, and which layout its lines have.
constexpr const char* fileHeading = "# vorthane scores 1";
// Nothing escapes a tab inside a field: one there would add a field and have the line refused on
// reading.
constexpr char separator = '\t';
// No score the game can reach comes near this; a longer number is damage.
constexpr std::size_t longestScore = 9;

// These words are stored in the text and must match those in readDifficulty, or lines already kept
// would be refused.
const char* difficultyName(Difficulty difficulty)
{
    return difficulty == Difficulty::recruit ? "recruit" : "standard";
}

std::size_t indexOf(Difficulty difficulty)
{
    return difficulty == Difficulty::recruit ? 1 : 0;
}

bool readDifficulty(const std::string& text, Difficulty& difficulty)
{
    if (text == "standard") {
        difficulty = Difficulty::standard;
        return true;
    }
    if (text == "recruit") {
        difficulty = Difficulty::recruit;
        return true;
    }
    return false;
}

// Stricter than atoi, which would take signs, spaces and trailing text. The length limit also
// keeps the number within an int: nine digits reach 999999999 at most.
bool allDigits(const std::string& text, std::size_t longest)
{
    if (text.empty() || text.size() > longest) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// YYYY-MM-DD with a month and day that exist in some year.
bool readDate(const std::string& text)
{
    // The length is tested first, so the fixed positions used below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    if (!allDigits(text.substr(0, 4), 4) || !allDigits(text.substr(5, 2), 2) ||
        !allDigits(text.substr(8, 2), 2)) {
        return false;
    }
    const int month = std::atoi(text.substr(5, 2).c_str());
    const int day = std::atoi(text.substr(8, 2).c_str());
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Four tabs give five fields, and two tabs in a row or one at the end give an empty field, so a
// missing value is not mistaken for a shorter line.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A line as write() makes it, or false.
bool readEntry(const std::string& line, HallEntry& entry)
{
    const std::vector<std::string> fields = fieldsOf(line);
    // The count comes first because the other tests index the fields. On a refusal the entry may
    // already be partly filled and must not be used.
    if (fields.size() != 5 || !readDifficulty(fields[0], entry.difficulty) ||
        !allDigits(fields[1], longestScore) || !allDigits(fields[2], 1) || !readDate(fields[3])) {
        return false;
    }
    entry.score = std::atoi(fields[1].c_str());
    entry.wave = fields[2][0] - '0';
    entry.date = fields[3];
    entry.name = fields[4];
    // The name must already be in its cleaned form: one with a leading space or more than twenty
    // characters is refused, not repaired.
    return entry.score > 0 && entry.wave >= 1 && entry.wave <= HallEntry::victoryWave &&
           !entry.name.empty() && HallOfFame::cleanName(entry.name) == entry.name;
}

} // namespace

bool HallOfFame::qualifies(const HallEntry& entry) const
{
    const std::vector<HallEntry>& rows = tables[indexOf(entry.difficulty)];
    if (entry.score <= 0) {
        return false;
    }
    // The size test must come first, since an empty table has no last row to compare with.
    return rows.size() < places || entry.score > rows.back().score;
}

int HallOfFame::enter(const HallEntry& entry)
{
    if (!qualifies(entry)) {
        return -1;
    }
    std::vector<HallEntry>& rows = tables[indexOf(entry.difficulty)];
    std::size_t place = 0;
    // Equal scores are passed over too: a 700 entering 900, 700, 500 stops at place 2, below the
    // older 700.
    while (place < rows.size() && rows[place].score >= entry.score) {
        ++place;
    }
    HallEntry kept = entry;
    kept.name = cleanName(entry.name);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place), kept);
    // The row dropped is never the new one: a full table takes only a score above its last, so the
    // place found above stays right.
    if (rows.size() > places) {
        rows.pop_back();
    }
    return static_cast<int>(place);
}

// Adds to what the tables already hold and does not clear them, so reading the same text twice
// would enter its battles twice.
std::size_t HallOfFame::read(const std::string& text)
{
    std::size_t refused = 0;
    std::size_t start = 0;
    const std::size_t end = std::min(text.size(), largestText);
    bool first = true;
    while (start < end) {
        std::size_t stop = text.find('\n', start);
        // A last line cut short by the read limit is damage, not an entry.
        const bool cut = stop == std::string::npos || stop >= end;
        if (cut) {
            stop = end;
        }
        const std::string line = text.substr(start, stop - start);
        // After a last line without a newline this passes the end and stops the loop.
        start = stop + 1;
        // The heading is optional and accepted only as the first line; further down it counts as
        // refused.
        if (first && line == fileHeading) {
            first = false;
            continue;
        }
        first = false;
        HallEntry entry;
        // A last line that merely lacks its newline is also marked cut, but is still read as an
        // entry; it is refused only when the text goes on past the limit.
        if (cut && text.size() > end) {
            ++refused;
        } else if (line.empty()) {
            continue;
        } else if (readEntry(line, entry)) {
            // A good line below ten better ones is simply not kept.
            enter(entry);
        } else {
            ++refused;
        }
    }
    return refused;
}

// Standard rows come first because indexOf gives them index 0. Rows go out best first, so reading
// them back keeps the order of ties.
std::string HallOfFame::write() const
{
    std::string text = std::string(fileHeading) + "\n";
    for (const std::vector<HallEntry>& rows : tables) {
        for (const HallEntry& entry : rows) {
            text += difficultyName(entry.difficulty);
            text += separator;
            text += std::to_string(entry.score);
            text += separator;
            text += std::to_string(entry.wave);
            text += separator;
            text += entry.date;
            text += separator;
            text += entry.name;
            text += '\n';
        }
    }
    return text;
}

std::string HallOfFame::describe(Difficulty difficulty) const
{
    std::string text =
        difficulty == Difficulty::recruit ? "Hall of Fame (Recruit)\n" : "Hall of Fame\n";
    const std::vector<HallEntry>& rows = table(difficulty);
    if (rows.empty()) {
        return text + "  No battles yet.\n";
    }
    for (std::size_t place = 0; place < rows.size(); ++place) {
        text += row(place, rows[place]) + "\n";
    }
    return text;
}

// Refers to the live table, so a later enter() changes what the caller sees and can invalidate its
// iterators.
const std::vector<HallEntry>& HallOfFame::table(Difficulty difficulty) const
{
    return tables[indexOf(difficulty)];
}

std::string HallOfFame::cleanName(const std::string& name)
{
    std::string clean = plainLetters(name);
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    // Leading spaces go before the cut, so they use up none of the twenty characters. Trailing
    // ones go after it, because the cut can leave a space at the end: nineteen letters, a space
    // and more text end up as the nineteen letters.
    clean = clean.substr(first, HallEntry::nameLength);
    return clean.substr(0, clean.find_last_not_of(' ') + 1);
}

std::string HallOfFame::accountName(const std::string& comment, const std::string& login)
{
    PlainCount count;
    // Without a comma find() gives npos, and the whole comment is taken.
    const std::string full = plainLetters(comment.substr(0, comment.find(',')), &count);
    const bool hasLetter = std::any_of(full.begin(), full.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    // Half a name is someone else's name: "Li" of a name mostly in Han
    // characters would not be the player's.
    if (hasLetter && count.dropped <= count.kept / 2) {
        // The halving is in whole numbers: with 5 kept, 2 dropped are accepted and 3 are not. A
        // full name without a letter, an empty one included, falls through to the login.
        return cleanName(full);
    }
    return cleanName(login);
}

// Place counts from 0 and is shown from 1. The widths line up the columns, and snprintf cuts a
// line that would outgrow the buffer.
std::string HallOfFame::row(std::size_t place, const HallEntry& entry)
{
    char line[128];
    std::snprintf(line, sizeof line, "%2zu. %7d  %-19s  %-7s  %s  %s", place + 1,
                  static_cast<int>(entry.score), rankTitle(static_cast<std::uint32_t>(entry.score)),
                  waveText(entry.wave).c_str(), entry.date.c_str(), entry.name.c_str());
    return line;
}

// Not for read(): the rank is worked out from the score and the wave is in words. An empty table
// gives an empty text, with no heading.
std::string HallOfFame::fields(Difficulty difficulty) const
{
    std::string text;
    for (const HallEntry& entry : table(difficulty)) {
        text += std::to_string(entry.score);
        text += separator;
        text += rankTitle(static_cast<std::uint32_t>(entry.score));
        text += separator;
        text += waveText(entry.wave);
        text += separator;
        text += entry.date;
        text += separator;
        text += entry.name;
        text += '\n';
    }
    return text;
}

// With victoryWave at 6, a 5 gives "wave 5" and a 6 gives "victory".
std::string HallOfFame::waveText(int wave)
{
    return wave >= HallEntry::victoryWave ? "victory" : "wave " + std::to_string(wave);
}
