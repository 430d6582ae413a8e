#pragma once

#include <cstddef>
#include <string>

// How many characters of a text plainLetters kept, as themselves or as their
// plain form, and how many it dropped. Spaces count in neither, so a name's
// share of lost characters is not hidden by the gaps between its words.
struct PlainCount {
    std::size_t kept = 0;
    std::size_t dropped = 0;
};

// A UTF-8 text in the letters the game's font draws (printable ASCII): each
// Latin letter with a diacritic becomes its plain letter (u with diaeresis
// "u", sharp s "ss", L with stroke "L"), typographic quotes and dashes their
// plain ones. A character with no plain form (another
// script, a control, a byte that is not UTF-8, an overlong or cut-short
// sequence) is dropped, never guessed. `count`, when given, says how much
// survived.
std::string plainLetters(const std::string& utf8, PlainCount* count = nullptr);
