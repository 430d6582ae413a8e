// Names typed in any Latin alphabet reach the ASCII-only font as their plain
// letters; what has no plain form is dropped and counted, never garbled.

#include "text/PlainLetters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlainCase {
    const char* utf8;
    const char* plain;
    std::size_t kept;
    std::size_t dropped;
};

TEST(PlainLetters, LatinLettersLoseOnlyTheirMarks)
{
    const PlainCase cases[] = {
        {"J\xc3\xbcrgen", "Jurgen", 6, 0},
        {"Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m", "Zoe Angstrom", 11, 0},
        {"Fran\xc3\xa7ois Lef\xc3\xa8vre", "Francois Lefevre", 15, 0},
        // Letters no mark makes take their usual spelling, longer than one.
        {"Stra\xc3\x9f"
         "e",
         "Strasse", 6, 0},
        {"S\xc3\xb8ren \xc3\x86r\xc3\xb8", "Soren AEro", 8, 0},
        {"\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87", "Lukasz Zolc", 10, 0},
        {"\xc5\x92uvre \xc3\x9e\xc3\xb3ra", "OEuvre Thora", 9, 0},
        // Romanian comma-below and Vietnamese stacked marks.
        {"\xc8\x98tefan \xc8\x9a\xc4\x83ran", "Stefan Taran", 11, 0},
        {"Nguy\xe1\xbb\x85n V\xc4\x83n \xc4\x90\xe1\xbb\xa9"
         "c",
         "Nguyen Van Duc", 12, 0},
        {"O\xe2\x80\x99"
         "Brien \xe2\x80\x93 Jr",
         "O'Brien - Jr", 10, 0},
        // A no-break space is a gap, like a space.
        {"Ann\xc2\xa0Lee", "Ann Lee", 6, 0},
        {"", "", 0, 0},
    };
    for (const PlainCase& c : cases) {
        PlainCount count;
        EXPECT_EQ(plainLetters(c.utf8, &count), c.plain) << c.utf8;
        EXPECT_EQ(count.kept, c.kept) << c.utf8;
        EXPECT_EQ(count.dropped, c.dropped) << c.utf8;
    }
}

TEST(PlainLetters, WhatHasNoPlainFormIsDroppedAndCounted)
{
    const PlainCase cases[] = {
        // Cyrillic, Greek and Han letters: no guessed spelling.
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "", 0, 4},
        {"\xce\xa3\xce\xb1\xce\xbc", "", 0, 3},
        {"\xe6\x9d\x8e Bruce", " Bruce", 5, 1},
        {"a\xf0\x9f\x98\x80"
         "b",
         "ab", 2, 1},
        // Controls are not letters either.
        {"Tab\tand\nbell\x07", "Tabandbell", 10, 3},
        // Not UTF-8: a Latin-1 byte, a stray continuation, a sequence cut
        // short at the end, an overlong slash, a surrogate, past U+10FFFF.
        {"J\xfcrgen", "Jrgen", 5, 1},
        {"a\x80"
         "b",
         "ab", 2, 1},
        {"ab\xc3", "ab", 2, 1},
        {"a\xc0\xaf"
         "b",
         "ab", 2, 2},
        {"a\xed\xa0\x80"
         "b",
         "ab", 2, 3},
        {"a\xf4\x90\x80\x80"
         "b",
         "ab", 2, 4},
        // A cut sequence does not swallow the letter after it.
        {"\xc3"
         "A",
         "A", 1, 1},
    };
    for (const PlainCase& c : cases) {
        PlainCount count;
        EXPECT_EQ(plainLetters(c.utf8, &count), c.plain) << c.utf8;
        EXPECT_EQ(count.kept, c.kept) << c.utf8;
        EXPECT_EQ(count.dropped, c.dropped) << c.utf8;
    }
}

TEST(PlainLetters, EveryMappedCharacterBecomesPrintableAscii)
{
    // Every code the look-up could answer for, from U+0080 to the end of the
    // Latin and punctuation blocks, encoded and read back: whatever it gives
    // is for the font to draw.
    for (std::uint32_t code = 0x80; code < 0x2100; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        std::string utf8;
        if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
        } else {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
        PlainCount count;
        const std::string plain = plainLetters(utf8, &count);
        EXPECT_EQ(count.kept + count.dropped, plain == " " ? 0u : 1u) << std::hex << code;
        for (const char c : plain) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << std::hex << code;
        }
    }
}

} // namespace
