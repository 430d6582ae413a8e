#pragma once

#include "battle/BattleRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One remembered battle. `wave` is the wave the battle ended in, 1 to 5, or
// victoryWave when all five were cleared; `date` is the day it ended, as
// YYYY-MM-DD; `name` is printable ASCII only, at most nameLength characters
// (the font draws nothing else, and the file keeps one entry a line).
struct HallEntry {
    static constexpr int victoryWave = 6;
    static constexpr std::size_t nameLength = 20;

    Difficulty difficulty = Difficulty::standard;
    std::int32_t score = 0;
    int wave = 1;
    std::string date;
    std::string name;
};

// The ten best battles of each difficulty (each its own table, so a gentler
// battle never pushes a hard-won one out), best first, and the rules of
// entering, reading and writing them. Pure: no file, no clock, no SDL; the
// host keeps the text (platform/Host.h).
class HallOfFame {
public:
    static constexpr std::size_t places = 10;
    // A table's text is never longer than this (ten lines of each table at
    // their longest, with room to spare); hosts read at most this much.
    static constexpr std::size_t largestText = 4096;

    // Whether a battle would enter its table: a score above 0 and above the
    // tenth entry's. An equal score does not enter: the older keeps its place.
    bool qualifies(const HallEntry& entry) const;

    // Enters the battle when it qualifies, below every entry of an equal or
    // higher score; the eleventh drops out. Returns its place (0 for the
    // best), or -1 when it did not enter and nothing changed.
    int enter(const HallEntry& entry);

    // Reads the text of a table, line by line, entering every good line in
    // the order written (so ties keep the order they had; lines beyond ten
    // better ones are not kept). Returns how many lines were refused:
    // damaged, foreign, empty names, out of range, and the line cut by the
    // limit. Nothing past largestText is read.
    std::size_t read(const std::string& text);

    // The text read() reads back: a first line naming the file, then one
    // line per entry, standard rules first.
    std::string write() const;

    // The table of one difficulty, as `vorthane --scores` prints it; "No
    // battles yet." under its heading when it is empty.
    std::string describe(Difficulty difficulty) const;

    const std::vector<HallEntry>& table(Difficulty difficulty) const;

    // A name as the table keeps it: a UTF-8 name in plain letters (a
    // letter with a diacritic as the letter, text/PlainLetters.h), without
    // what has no plain form or leading and trailing spaces, cut to
    // nameLength.
    static std::string cleanName(const std::string& name);

    // The name an account's battles are kept under: the full name of the
    // password database's comment field (up to its first comma), unless
    // little of it has a plain form (a name in another script), then the
    // login name; "" when neither leaves anything.
    static std::string accountName(const std::string& comment, const std::string& login);

    // One row as the Hall of Fame screen and the text table show it:
    // place, score, rank, wave and date, then the name.
    static std::string row(std::size_t place, const HallEntry& entry);

    // The table of one difficulty as fields for a page to lay out: a line
    // per row, best first, of score, rank, wave text, date and name,
    // separated by tabs.
    std::string fields(Difficulty difficulty) const;

    // "victory", or "wave N".
    static std::string waveText(int wave);

private:
    std::array<std::vector<HallEntry>, difficultyCount> tables;
};
