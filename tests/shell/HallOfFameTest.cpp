// The hall of fame's rules: who enters and where, the text it keeps, and
// what a damaged text leaves of it.

#include "shell/HallOfFame.h"
#include "shell/HallOfFameScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds a row from just what a case varies. The date is fixed and in the layout the reader
// accepts, and the default wave lies in its range, so a row made here can be written out and read
// back without being refused.
HallEntry entry(std::int32_t score, const std::string& name,
                Difficulty difficulty = Difficulty::standard, int wave = 2)
{
    HallEntry e;
    e.difficulty = difficulty;
    e.score = score;
    e.wave = wave;
    e.date = "2026-12-31";
    e.name = name;
    return e;
}

// The ten scores 1000, 900, ... 100 named t1 to t10.
std::vector<HallEntry> fullTable()
{
    std::vector<HallEntry> rows;
    // Runs from i = 0, score 1000 and "t1", to i = 9, score 100 and "t10". The scores fall
    // strictly, so entering the rows in this order puts each one below the last and none is turned
    // away.
    for (int i = 0; i < 10; ++i) {
        rows.push_back(entry(1000 - 100 * i, "t" + std::to_string(i + 1)));
    }
    return rows;
}

// Keeps the table's own order, so comparing the result with a list of names checks in one step who
// is in the table and at which place.
std::vector<std::string> names(const HallOfFame& table, Difficulty difficulty)
{
    std::vector<std::string> result;
    for (const HallEntry& e : table.table(difficulty)) {
        result.push_back(e.name);
    }
    return result;
}

struct EnterCase {
    const char* name;
    std::vector<HallEntry> before; // entered in this order
    HallEntry battle;
    // Counted from 0 for the best place; -1 when the battle doesn't enter, which is also what
    // qualifies() is checked against.
    int place;
    std::vector<std::string> after; // the standard table's names, best first
};

// GoogleTest finds this by the type's namespace and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const EnterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Has to stay above enterCases, whose initialisers copy it: both are built at program start, in
// the order they are written, so the other way round the copies would be taken from a vector that
// doesn't exist yet.
const std::vector<std::string> fullNames = {"t1", "t2", "t3", "t4", "t5",
                                            "t6", "t7", "t8", "t9", "t10"};

// The limits of a full table lie around t10's 100 points: a new 100 is a tie and stays out, while
// 101 takes place 9 and pushes t10 off the end. In a short table a tie gets in, one place below
// the older row: 300 against 500, 300, 100 lands at place 2.
const EnterCase enterCases[] = {
    {"FirstBattleOfAnEmptyTable", {}, entry(100, "new"), 0, {"new"}},
    {"ScoreZeroNeverEnters", {}, entry(0, "new"), -1, {}},
    {"NegativeScoreNeverEnters", {}, entry(-300, "new"), -1, {}},
    {"AboveTheBest", {entry(500, "a"), entry(300, "b")}, entry(600, "new"), 0, {"new", "a", "b"}},
    {"BetweenTwo", {entry(500, "a"), entry(300, "b")}, entry(400, "new"), 1, {"a", "new", "b"}},
    {"BelowTheLastOfAShortTable",
     {entry(500, "a"), entry(300, "b")},
     entry(1, "new"),
     2,
     {"a", "b", "new"}},
    {"TieGoesBelowTheOlder",
     {entry(500, "a"), entry(300, "b"), entry(100, "c")},
     entry(300, "new"),
     2,
     {"a", "b", "new", "c"}},
    {"TieWithTheBest", {entry(500, "a")}, entry(500, "new"), 1, {"a", "new"}},
    {"QuitInWaveOneEntersLikeAnyEnd",
     {entry(500, "a")},
     entry(200, "new", Difficulty::standard, 1),
     1,
     {"a", "new"}},
    {"FullTableBelowTheTenth", fullTable(), entry(50, "new"), -1, fullNames},
    {"FullTableTieWithTheTenthKeepsTheOlder", fullTable(), entry(100, "new"), -1, fullNames},
    {"FullTableTheEleventhDropsOut",
     fullTable(),
     entry(101, "new"),
     9,
     {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "new"}},
    {"FullTableNewBest",
     fullTable(),
     entry(5000, "new"),
     0,
     {"new", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}},
    {"RecruitBattleLeavesTheStandardTable", fullTable(), entry(50, "new", Difficulty::recruit), 0,
     fullNames},
};

class HallOfFameEnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(HallOfFameEnterTest, EntersAtItsPlace)
{
    const EnterCase& c = GetParam();
    HallOfFame table;
    for (const HallEntry& e : c.before) {
        // A row that failed to enter here would make the expected place and names meaningless, so
        // the test ends at once and names the row.
        ASSERT_GE(table.enter(e), 0) << e.name;
    }
    // Asked before enter(), since entering changes the answer: once 101 has taken the tenth place
    // of the full table, another 101 would only tie with it and be refused.
    EXPECT_EQ(table.qualifies(c.battle), c.place >= 0);
    EXPECT_EQ(table.enter(c.battle), c.place);
    EXPECT_EQ(names(table, Difficulty::standard), c.after);
    // The one recruit case scores 50, too little for the full standard table, yet takes place 0 in
    // its own empty one. That shows the two tables don't compete for places; the other cases check
    // that the recruit table stays empty.
    if (c.battle.difficulty == Difficulty::recruit) {
        EXPECT_EQ(names(table, Difficulty::recruit), std::vector<std::string>{"new"});
    } else {
        EXPECT_TRUE(table.table(Difficulty::recruit).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HallOfFameEnterTest, ::testing::ValuesIn(enterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HallOfFameText, WrittenTextReadsBackTheSameTables)
{
    HallOfFame table;
    for (const HallEntry& e : fullTable()) {
        table.enter(e);
    }
    // t4 has 1000 - 300 = 700 points, so this row ties with it, goes in just below at index 4 and
    // drops t10. It is also the row that carries the victory wave through the text.
    table.enter(entry(700, "tie of t4", Difficulty::standard, HallEntry::victoryWave));
    // Two equal scores in the other table, so that the order in which they were entered has to
    // survive the writing and reading as well.
    table.enter(entry(42, "Recruit One", Difficulty::recruit, 5));
    table.enter(entry(42, "Recruit Two", Difficulty::recruit, 1));

    HallOfFame again;
    // read() returns the number of lines it refused, so 0 means that it accepted all that write()
    // produced.
    EXPECT_EQ(again.read(table.write()), 0u);
    // Comparing the two texts covers the fields that the name lists below don't show, such as
    // scores, waves and dates.
    EXPECT_EQ(again.write(), table.write());
    EXPECT_EQ(names(again, Difficulty::standard),
              (std::vector<std::string>{"t1", "t2", "t3", "t4", "tie of t4", "t5", "t6", "t7", "t8",
                                        "t9"}));
    EXPECT_EQ(names(again, Difficulty::recruit),
              (std::vector<std::string>{"Recruit One", "Recruit Two"}));
    EXPECT_EQ(again.table(Difficulty::standard)[4].wave, HallEntry::victoryWave);
    EXPECT_EQ(again.table(Difficulty::standard)[4].date, "2026-12-31");
}

TEST(HallOfFameText, ReadKeepsTheFileOrderOfTiesAndSortsTheRest)
{
    // There is no heading here and nothing is refused, so a text may start straight with its rows.
    // The lowest score comes first in the text and must end up last, while the two rows of 300
    // keep their order; if reading swapped ties, they would change places each time a table was
    // saved and loaded.
    HallOfFame table;
    EXPECT_EQ(table.read("standard\t100\t1\t2026-01-01\tlow\n"
                         "standard\t300\t2\t2026-01-02\tolder\n"
                         "standard\t300\t3\t2026-01-03\tnewer\n"),
              0u);
    EXPECT_EQ(names(table, Difficulty::standard),
              (std::vector<std::string>{"older", "newer", "low"}));
}

// The line is held without its line end, which the test adds when it puts the line between the
// good ones.
struct LineCase {
    const char* name;
    const char* line;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each damaged line between two good ones: it alone is refused.
const LineCase damagedLines[] = {
    {"TooFewFields", "standard\t100\t1\t2026-01-01"},
    {"TooManyFields", "standard\t100\t1\t2026-01-01\tname\textra"},
    {"UnknownDifficulty", "veteran\t100\t1\t2026-01-01\tname"},
    {"SignedScore", "standard\t+100\t1\t2026-01-01\tname"},
    {"NegativeScore", "standard\t-100\t1\t2026-01-01\tname"},
    {"ScoreZero", "standard\t0\t1\t2026-01-01\tname"},
    {"ScoreBeyondAnyBattle", "standard\t12345678901\t1\t2026-01-01\tname"},
    {"ScoreWithLetters", "standard\t1e5\t1\t2026-01-01\tname"},
    {"WaveZero", "standard\t100\t0\t2026-01-01\tname"},
    {"WaveSeven", "standard\t100\t7\t2026-01-01\tname"},
    {"WaveTwoDigits", "standard\t100\t10\t2026-01-01\tname"},
    {"DateInAnotherLayout", "standard\t100\t1\t01/02/2026\tname"},
    {"MonthThirteen", "standard\t100\t1\t2026-13-01\tname"},
    {"DayZero", "standard\t100\t1\t2026-01-00\tname"},
    {"EmptyName", "standard\t100\t1\t2026-01-01\t"},
    {"NameOfSpaces", "standard\t100\t1\t2026-01-01\t   "},
    {"NameWithAControlCharacter", "standard\t100\t1\t2026-01-01\tna\x07me"},
    {"NameTooLong", "standard\t100\t1\t2026-01-01\tabcdefghijklmnopqrstu"},
    {"WindowsLineEnd", "standard\t100\t1\t2026-01-01\tname\r"},
    {"NameNotAscii", "standard\t100\t1\t2026-01-01\tJ\xc3\xbcrgen"},
    {"HeadingNotFirst", "# vorthane scores 1"},
    {"ForeignText", "<html><body>not a table</body></html>"},
    {"SpacesForTabs", "standard 100 1 2026-01-01 name"},
};

class HallOfFameDamagedLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HallOfFameDamagedLineTest, RefusesTheLineAndKeepsTheOthers)
{
    HallOfFame table;
    // The good lines go to different tables, so each can be checked by itself: "before" shows that
    // earlier rows are kept, "after" that reading goes on past the damage. The last line also has
    // wave 6, the neighbour of the refused wave 7.
    const std::string text = std::string("# vorthane scores 1\n"
                                         "standard\t500\t3\t2026-01-01\tbefore\n") +
                             GetParam().line + "\nrecruit\t400\t6\t2026-01-02\tafter\n";
    // Exactly one: neither the heading in first place nor the two good lines count as refused.
    EXPECT_EQ(table.read(text), 1u);
    EXPECT_EQ(names(table, Difficulty::standard), std::vector<std::string>{"before"});
    EXPECT_EQ(names(table, Difficulty::recruit), std::vector<std::string>{"after"});
}

INSTANTIATE_TEST_SUITE_P(Lines, HallOfFameDamagedLineTest, ::testing::ValuesIn(damagedLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HallOfFameText, MoreThanTenGoodLinesKeepTheTenBest)
{
    std::string text;
    // The scores rise from 10 to 120, so the best rows come last. A reader that stopped after ten
    // rows would end with 100 at the top; the right result drops p1 and p2 and leaves 30 as the
    // lowest.
    for (int i = 1; i <= 12; ++i) {
        text +=
            "standard\t" + std::to_string(i * 10) + "\t1\t2026-01-01\tp" + std::to_string(i) + "\n";
    }
    HallOfFame table;
    // Good lines, so none is refused; the two lowest are just not kept.
    EXPECT_EQ(table.read(text), 0u);
    // Ends the test if the size is wrong, because front() and back() below must not be called on
    // an empty table.
    ASSERT_EQ(table.table(Difficulty::standard).size(), HallOfFame::places);
    EXPECT_EQ(table.table(Difficulty::standard).front().score, 120);
    EXPECT_EQ(table.table(Difficulty::standard).back().score, 30);
}

TEST(HallOfFameText, AHugeTextIsReadOnlyToItsLimit)
{
    // One character longer than the lines after it, so the limit cuts one.
    const std::string good = "standard\t100\t1\t2026-01-01\tfirst!\n";
    // Ten megabytes after it: the first limit's worth is looked at (the
    // line the limit cuts refused), and a line past it would be the best.
    std::string text = good;
    // The first line has 33 bytes and the repeated ones 32, so lines end one byte past a multiple
    // of 32, and a limit that is such a multiple falls inside a line. Filling to at least seven
    // bytes past the limit makes sure that it cuts one of these rows and not the block of x after
    // them.
    while (text.size() < HallOfFame::largestText + 7) {
        text += "standard\t200\t1\t2026-01-01\tlater\n";
    }
    text += std::string(10u * 1024 * 1024, 'x') + "\nstandard\t900\t1\t2026-01-01\tpast\n";
    HallOfFame table;
    // Only the cut line is counted. The block of x and the row after it lie past the limit and add
    // nothing to the number.
    EXPECT_EQ(table.read(text), 1u);
    ASSERT_EQ(table.table(Difficulty::standard).size(), HallOfFame::places);
    // Ten rows of 200 push out the "first!" row with its 100. Had the text been read to its end,
    // "past" with 900 would stand here.
    EXPECT_EQ(table.table(Difficulty::standard).front().name, "later");
    EXPECT_LE(table.write().size(), HallOfFame::largestText);
}

TEST(HallOfFameText, BinaryJunkLeavesAnEmptyTable)
{
    // The seed is fixed and the standard defines this generator's output, so the same junk is
    // tested on each run.
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 3000; ++i) {
        junk += static_cast<char>(random() % 256);
    }
    HallOfFame table;
    EXPECT_GT(table.read(junk), 0u);
    EXPECT_TRUE(table.table(Difficulty::standard).empty());
    EXPECT_TRUE(table.table(Difficulty::recruit).empty());
}

// Whatever a mangled text leaves must still be a table the rules could make.
void expectSoundTable(const HallOfFame& table)
{
    // The ASSERT below leaves only this function, not the test that called it, so a caller that
    // loops has to look for failures itself.
    for (const Difficulty difficulty : {Difficulty::standard, Difficulty::recruit}) {
        const std::vector<HallEntry>& rows = table.table(difficulty);
        ASSERT_LE(rows.size(), HallOfFame::places);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_GT(rows[i].score, 0);
            EXPECT_GE(rows[i].wave, 1);
            EXPECT_LE(rows[i].wave, HallEntry::victoryWave);
            EXPECT_FALSE(rows[i].name.empty());
            // Cleaning a kept name again must change nothing; otherwise a name could alter each
            // time its table was saved and read.
            EXPECT_EQ(HallOfFame::cleanName(rows[i].name), rows[i].name);
            EXPECT_EQ(rows[i].difficulty, difficulty);
            if (i > 0) {
                EXPECT_GE(rows[i - 1].score, rows[i].score);
            }
        }
    }
}

TEST(HallOfFameText, FuzzedTextsNeverLeaveABrokenTable)
{
    HallOfFame source;
    for (const HallEntry& e : fullTable()) {
        source.enter(e);
        // Gives the recruit table ten rows too, with scores from 1005 down to 105 and names such
        // as "t1r", so the damage can hit rows of both tables or turn one kind into the other.
        source.enter(entry(e.score + 5, e.name + "r", Difficulty::recruit, 4));
    }
    const std::string good = source.write();
    std::mt19937 random(2027);
    for (int round = 0; round < 2000; ++round) {
        // Each round starts from the undamaged text, so damage doesn't pile up from one round to
        // the next; a round makes 1 to 8 changes.
        std::string text = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) {
            // Needs a text that isn't empty, since the remainder by a size of 0 is undefined; the
            // check after the switch keeps that true for the next change.
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(random() % 256));
                break;
            case 2:
                // Removes 1 to 12 characters, enough to take out a tab or a line end and join two
                // fields or rows. Near the end of the text, erase() simply stops at the last
                // character.
                text.erase(at, 1 + random() % 12);
                break;
            default:
                text.resize(at);
                break;
            }
            // Cutting the text at position 0, or erasing all that was left of it, ends up here.
            if (text.empty()) {
                text = "\n";
            }
        }
        HallOfFame table;
        // The number of refused lines isn't checked, as it depends on the damage: a changed letter
        // in a name can leave a perfectly good row.
        table.read(text);
        expectSoundTable(table);
        // What it keeps is a text that reads back whole.
        HallOfFame again;
        EXPECT_EQ(again.read(table.write()), 0u) << "round " << round;
        EXPECT_EQ(again.write(), table.write()) << "round " << round;
        // Stops at the first bad round, including one found by expectSoundTable, so that one fault
        // isn't reported up to 2000 times. With the fixed seed, the round printed fails again on
        // the next run.
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(HallOfFameNames, CleanedToWhatTheFontDrawsAndTheFileHolds)
{
    // Names hold at most 20 characters. The long one with accents has exactly 20 before cleaning,
    // but its sharp s becomes "ss" and makes 21, so the final n is cut. Its literal is split in
    // two because a hex escape takes in all the hex digits that follow, and the next letter is an
    // e.
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"  Ann Lee  ", "Ann Lee"},
        {"Tab\tand\nnewline", "Tabandnewline"},
        {"J\xc3\xbcrgen", "Jurgen"},
        // Cut after the plain letters are spelt out, not before.
        {"\xc3\x85ngstr\xc3\xb6m Stra\xc3\x9f"
         "enbahn",
         "Angstrom Strassenbah"},
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd Lee", "Lee"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
        // Cut to length, then no space left hanging at the end.
        {"abcdefghijklmnopqrs tuvw", "abcdefghijklmnopqrs"},
        {"\x01\x02", ""},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases) {
        EXPECT_EQ(HallOfFame::cleanName(raw), clean) << raw;
    }
    HallOfFame table;
    // Enters a raw name to show that enter() does the cleaning itself: the spaces at the ends and
    // the tab are gone from the stored row.
    ASSERT_EQ(table.enter(entry(10, "  padded\tname  ")), 0);
    EXPECT_EQ(table.table(Difficulty::standard)[0].name, "paddedname");
}

TEST(HallOfFameNames, TheAccountsFullNameUnlessLittleOfItIsLeft)
{
    struct AccountCase {
        const char* comment;
        const char* login;
        const char* kept;
    };
    // What counts is how much of the name survives. With three characters lost and two letters
    // left, the login is taken; with one lost and eight letters left, the name stays. Plain
    // characters without a letter, as in "-- 42 --", aren't a name either, and when both fields
    // are empty the result is empty too.
    const AccountCase cases[] = {
        {"J\xc3\xbcrgen M\xc3\xbcller", "jm", "Jurgen Muller"},
        // The comment field's other parts (room, telephones) are not a name.
        {"Ann Lee,Room 12,555-0100,", "ann", "Ann Lee"},
        {"", "ann", "ann"},
        {"   ,Room 12", "ann", "ann"},
        // A name in another script keeps none or little of itself.
        {"\xd0\xae\xd1\x80\xd0\xb8\xd0\xb9", "yuri", "yuri"},
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd I", "ivan", "ivan"},
        {"\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x8d Li", "bruce", "bruce"},
        {"-- 42 --", "ann", "ann"},
        // Mostly plain: what it lost is small beside what it kept.
        {"\xe6\x9d\x8e Bruce Lee", "bruce", "Bruce Lee"},
        {"\xc3\x98ystein Fj\xc3\xa6r", "oy", "Oystein Fjaer"},
        {"Bartholomew Featherstonehaugh", "bf", "Bartholomew Feathers"},
        {"", "", ""},
    };
    for (const AccountCase& c : cases) {
        EXPECT_EQ(HallOfFame::accountName(c.comment, c.login), c.kept) << c.comment;
    }
}

TEST(HallOfFameNames, ANameTooWideForItsColumnEndsInDots)
{
    // A font of 10 pixels a character, and 18 for a W.
    const auto measure = [](const char* text) {
        int width = 0;
        for (const char* c = text; *c != '\0'; ++c) {
            width += *c == 'W' ? 18 : 10;
        }
        return width;
    };
    struct FitCase {
        const char* name;
        int width;
        const char* shown;
    };
    // The dots take 30 pixels of the column. "Ann Leeds" needs 90, so at 80 there are 50 left for
    // "Ann L". Three W and the dots take 84, while a fourth W would make 102, over the 100
    // allowed. "Bo" needs 20 and gets 19, where not even the dots fit, so nothing is shown.
    const FitCase cases[] = {
        {"Ann Lee", 70, "Ann Lee"},
        {"Ann Lee", 200, "Ann Lee"},
        {"Ann Leeds", 80, "Ann L..."},
        {"Ann Leeds", 60, "Ann..."},
        // No space left hanging before the dots.
        {"Nguyen Van Duc", 130, "Nguyen Van..."},
        {"WWWWWWWWWW", 100, "WWW..."},
        {"Bo", 19, ""},
        {"Bob", 30, "Bob"},
        {"Bobby", 30, "..."},
        {"", 0, ""},
    };
    for (const FitCase& c : cases) {
        const std::string shown = fittedName(c.name, c.width, measure);
        EXPECT_EQ(shown, c.shown) << c.name << " in " << c.width;
        // Checks the fitted text against the column apart from the expected strings, so a mistake
        // in the table above can't hide a name that is too wide.
        EXPECT_LE(measure(shown.c_str()), c.width) << c.name << " in " << c.width;
    }
}

TEST(HallOfFameDescribe, RowsAndTheEmptyTable)
{
    HallOfFame table;
    // Asked while the table is still empty. The standard heading carries no difficulty, while the
    // recruit one names it in brackets.
    EXPECT_EQ(table.describe(Difficulty::standard), "Hall of Fame\n  No battles yet.\n");
    table.enter(entry(523400, "Ann", Difficulty::recruit, HallEntry::victoryWave));
    table.enter(entry(4200, "Bo", Difficulty::recruit, 3));
    // Places are printed from 1, though enter() counts them from 0. Scores are aligned on the
    // right, and the rank and the wave are padded so that dates and names line up; the victory
    // wave is shown as a word and not as a number.
    EXPECT_EQ(table.describe(Difficulty::recruit),
              "Hall of Fame (Recruit)\n"
              " 1.  523400  General of the Army  victory  2026-12-31  Ann\n"
              " 2.    4200  Second Lieutenant    wave 3   2026-12-31  Bo\n");
}

} // namespace
