#include "Song.h"

#include "Instruments.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int rowsPerBeat = 4;
constexpr int rowsPerBar = 16;

// Channel layout. Drums each get their own channel so a hit never cuts
// another drum's ring; the pad alternates between two channels so that one
// chord can fade out while the next fades in.
constexpr int kickChannel = 0;
constexpr int snareChannel = 1;
constexpr int hatChannel = 2;
constexpr int tomChannel = 3;
constexpr int crashChannel = 4;
constexpr int warDrumChannel = 5;
constexpr int bassChannel = 6;
constexpr int leadChannel = 7;
constexpr int hornChannel = 8;
constexpr int pluckChannel = 9;
constexpr int padChannels[2] = {10, 11};

constexpr std::uint8_t effectPositionJump = 0x0B;
constexpr std::uint8_t effectExtended = 0x0E;
constexpr std::uint8_t extendedRetrigger = 0x90;

// The whole band sits this far under its written levels, so that the
// game's explosions and shots, at their fixed volumes, stand well clear of
// it and eight of them on its loudest bar still fit under full scale.
constexpr int bandLevelPercent = 45;

// Mix: volume-column levels (0..64) that balance the band.
constexpr int kickVolume = 46;
constexpr int snareVolume = 48;
constexpr int hatVolume = 44;
constexpr int crashVolume = 52;
constexpr int tomVolume = 42;
constexpr int warDrumVolume = 46;
constexpr int bassVolume = 40;
constexpr int leadVolume = 64;
constexpr int hornVolume = 46;
constexpr int harmonyVolume = 38;
constexpr int pluckVolume = 13;
constexpr int padVolume = 30;

// ---- notes and chords -----------------------------------------------------

// "C#4", "Bb3", "E5" -> XM note number.
int parseNote(const std::string& name)
{
    static constexpr int letterOffsets[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    assert(name.size() >= 2 && name[0] >= 'A' && name[0] <= 'G');
    int semitone = letterOffsets[name[0] - 'A'];
    std::size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    const int octave = name[pos] - '0';
    return 1 + octave * 12 + semitone;
}

struct Chord {
    int root; // pitch class, 0 = C
    bool minor;
};

// "Dm", "Bb", "C#", "Ebm" -> chord.
Chord parseChord(const std::string& name)
{
    const int note = parseNote(
        name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1) + "4");
    return {(note - 1) % 12, name.back() == 'm'};
}

// A chord for each row of a pattern, from "Dm:4 Bb:4 Gm:2 A:2 Dm:4"
// (lengths in beats).
std::vector<Chord> chordsPerRow(const std::string& progression)
{
    std::vector<Chord> rows;
    std::istringstream in(progression);
    std::string token;
    while (in >> token) {
        const std::size_t colon = token.find(':');
        const Chord chord = parseChord(token.substr(0, colon));
        const int beats = std::atoi(token.c_str() + colon + 1);
        rows.insert(rows.end(), static_cast<std::size_t>(beats * rowsPerBeat), chord);
    }
    assert(rows.size() == songPatternRows);
    return rows;
}

bool sameChord(Chord a, Chord b)
{
    return a.root == b.root && a.minor == b.minor;
}

// The chord's notes as pitch classes: root, third, fifth.
std::vector<int> chordTones(Chord chord)
{
    return {chord.root, (chord.root + (chord.minor ? 3 : 4)) % 12, (chord.root + 7) % 12};
}

// ---- writing into a pattern -----------------------------------------------

std::uint8_t volumeColumn(int volume)
{
    assert(volume >= 0 && volume <= 64);
    return static_cast<std::uint8_t>(0x10 + volume);
}

void putNote(XmPattern& pattern, int row, int channel, int note, Instrument instrument, int volume)
{
    XmCell& cell = pattern.at(row, channel);
    cell.note = static_cast<std::uint8_t>(note);
    cell.instrument = static_cast<std::uint8_t>(instrument);
    cell.volume = volumeColumn(volume);
}

void putKeyOff(XmPattern& pattern, int row, int channel)
{
    XmCell& cell = pattern.at(row, channel);
    cell.note = xmKeyOff;
    cell.instrument = 0;
    cell.volume = 0;
}

struct LineNote {
    int row;
    int length;
    std::optional<int> note; // empty: a rest
};

// "D4:3 D4:1 -:2 A4:8": notes and rests with lengths in rows.
std::vector<LineNote> parseLine(const std::string& line)
{
    std::vector<LineNote> notes;
    std::istringstream in(line);
    std::string token;
    int row = 0;
    while (in >> token) {
        const std::size_t colon = token.find(':');
        const std::string pitch = token.substr(0, colon);
        const int length = std::atoi(token.c_str() + colon + 1);
        notes.push_back(
            {row, length, pitch == "-" ? std::nullopt : std::optional<int>(parseNote(pitch))});
        row += length;
    }
    assert(row == songPatternRows);
    return notes;
}

// A melodic line. Notes are legato into the next note; a rest releases the
// note before it (key off), so the envelope's release is heard.
void playLine(XmPattern& pattern, int channel, Instrument instrument,
              const std::vector<LineNote>& line, int volume, int transpose = 0)
{
    for (const LineNote& n : line) {
        if (n.note) {
            putNote(pattern, n.row, channel, *n.note + transpose, instrument, volume);
        } else {
            putKeyOff(pattern, n.row, channel);
        }
    }
}

// A second voice under the melody, same rhythm: for each melody note the
// highest tone of the sounding chord at least a minor third below it. It can
// never clash with the harmony, whatever the melody does.
void playHarmony(XmPattern& pattern, int channel, Instrument instrument,
                 const std::vector<LineNote>& melody, const std::vector<Chord>& chords, int volume)
{
    for (const LineNote& n : melody) {
        if (!n.note) {
            putKeyOff(pattern, n.row, channel);
            continue;
        }
        const std::vector<int> tones = chordTones(chords[static_cast<std::size_t>(n.row)]);
        int below = *n.note - 3;
        while (std::find(tones.begin(), tones.end(), (below - 1) % 12) == tones.end()) {
            --below;
        }
        putNote(pattern, n.row, channel, below, instrument, volume);
    }
}

// A drum part from a grid, one character per row, repeated to fill the
// pattern: '.' nothing, 'X' accent, 'x' normal hit, 'o' ghost note,
// 'r' a roll (the note retriggered every 3 ticks: 32nd notes).
void playDrum(XmPattern& pattern, int channel, Instrument instrument, int note,
              const std::string& grid, int volume, int firstRow = 0, int lastRow = songPatternRows)
{
    assert(!grid.empty());
    for (int row = firstRow; row < lastRow; ++row) {
        const char hit = grid[static_cast<std::size_t>(row - firstRow) % grid.size()];
        int level = 0;
        switch (hit) {
        case 'X':
            level = std::min(64, volume * 5 / 4);
            break;
        case 'x':
            level = volume;
            break;
        case 'o':
            level = volume / 2;
            break;
        case 'r':
            level = volume * 3 / 4;
            break;
        default:
            continue;
        }
        putNote(pattern, row, channel, note, instrument, level);
        if (hit == 'r') {
            XmCell& cell = pattern.at(row, channel);
            cell.effect = effectExtended;
            cell.param = extendedRetrigger | 3;
        }
    }
}

// A snare roll swelling from one level to another over a span of rows.
void snareRoll(XmPattern& pattern, int firstRow, int rows, int fromVolume, int toVolume)
{
    for (int i = 0; i < rows; ++i) {
        const int row = firstRow + i;
        const int level = fromVolume + (toVolume - fromVolume) * i / std::max(1, rows - 1);
        putNote(pattern, row, snareChannel, middleC, Instrument::snare, level);
        XmCell& cell = pattern.at(row, snareChannel);
        cell.effect = effectExtended;
        cell.param = extendedRetrigger | 3;
    }
}

void clearRows(XmPattern& pattern, int channel, int firstRow, int lastRow)
{
    for (int row = firstRow; row < lastRow; ++row) {
        pattern.at(row, channel) = XmCell{};
    }
}

// Bass notes sit between G-1 and F#2: low enough to drive, high enough to
// still be heard on small speakers through their harmonics.
int bassRoot(Chord chord)
{
    const int octave = chord.root >= 7 ? 1 : 2;
    return 1 + octave * 12 + chord.root;
}

enum class BassStyle { pedal, gallop, octaves, halfTime };

void playBass(XmPattern& pattern, const std::vector<Chord>& chords, BassStyle style)
{
    for (int beat = 0; beat < songPatternRows / rowsPerBeat; ++beat) {
        const int row = beat * rowsPerBeat;
        const int root = bassRoot(chords[static_cast<std::size_t>(row)]);
        switch (style) {
        case BassStyle::pedal:
            // Eighths on one note, the last beat of each bar pushing up an octave.
            putNote(pattern, row, bassChannel, root, Instrument::bass, bassVolume);
            putNote(pattern, row + 2, bassChannel, beat % 4 == 3 ? root + 12 : root,
                    Instrument::bass, bassVolume - 10);
            break;
        case BassStyle::gallop:
            // Eighth and two sixteenths: the cavalry rhythm.
            putNote(pattern, row, bassChannel, root, Instrument::bass, bassVolume);
            putNote(pattern, row + 2, bassChannel, root, Instrument::bass, bassVolume - 12);
            putNote(pattern, row + 3, bassChannel, beat % 4 == 3 ? root + 12 : root,
                    Instrument::bass, bassVolume - 8);
            break;
        case BassStyle::octaves:
            putNote(pattern, row, bassChannel, root, Instrument::bass, bassVolume);
            putNote(pattern, row + 2, bassChannel, root + 12, Instrument::bass, bassVolume - 10);
            break;
        case BassStyle::halfTime:
            // Long notes for the bridge, with a kick-up into the third beat.
            if (beat % 4 == 0) {
                putNote(pattern, row, bassChannel, root, Instrument::bass, bassVolume);
            } else if (beat % 4 == 1) {
                putNote(pattern, row + 2, bassChannel, root, Instrument::bass, bassVolume - 14);
            } else if (beat % 4 == 2) {
                putNote(pattern, row, bassChannel, root, Instrument::bass, bassVolume - 4);
            } else {
                putNote(pattern, row + 2, bassChannel, root + 12, Instrument::bass,
                        bassVolume - 12);
            }
            break;
        }
    }
}

// Sixteenth-note arpeggios over root, fifth, octave and upper third,
// accented on the beat.
void playArpeggio(XmPattern& pattern, const std::vector<Chord>& chords)
{
    static constexpr int shape[rowsPerBar] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 2, 1};
    for (int row = 0; row < songPatternRows; ++row) {
        const Chord chord = chords[static_cast<std::size_t>(row)];
        const int root = 1 + 4 * 12 + chord.root;
        const int tones[4] = {root, root + 7, root + 12, root + 12 + (chord.minor ? 3 : 4)};
        const int volume = row % rowsPerBeat == 0 ? pluckVolume + 6 : pluckVolume;
        putNote(pattern, row, pluckChannel, tones[shape[row % rowsPerBar]], Instrument::pluck,
                volume);
    }
}

// The pad follows the chords across patterns, so it keeps its state here.
struct PadState {
    int channel = 0; // index into padChannels of the sounding chord
    bool sounding = false;
    Chord chord{0, false};
};

// Pad chords are voiced from A-3 to G#4 so that changes move little.
int padNote(Chord chord)
{
    const int octave = chord.root >= 9 ? 3 : 4;
    return 1 + octave * 12 + chord.root;
}

void playPads(XmPattern& pattern, const std::vector<Chord>& chords, PadState& pad)
{
    for (int row = 0; row < songPatternRows; ++row) {
        const Chord chord = chords[static_cast<std::size_t>(row)];
        if (pad.sounding && sameChord(pad.chord, chord)) {
            continue;
        }
        const int next = pad.sounding ? 1 - pad.channel : pad.channel;
        if (pad.sounding) {
            putKeyOff(pattern, row, padChannels[pad.channel]);
        }
        putNote(pattern, row, padChannels[next], padNote(chord),
                chord.minor ? Instrument::padMinor : Instrument::padMajor, padVolume);
        pad.channel = next;
        pad.sounding = true;
        pad.chord = chord;
    }
}

void releasePads(XmPattern& pattern, int row, PadState& pad)
{
    putKeyOff(pattern, row, padChannels[0]);
    putKeyOff(pattern, row, padChannels[1]);
    pad.sounding = false;
}

// ---- drum styles ----------------------------------------------------------

enum class DrumStyle { march, groove, drive, warDrums, warBuild };
enum class Fill { none, snare, toms, roll };

constexpr int highTom = middleC - 12;   // C-3
constexpr int middleTom = middleC - 17; // G-2
constexpr int floorTom = middleC - 22;  // D-2

void playDrums(XmPattern& pattern, DrumStyle style, const std::vector<Chord>& chords)
{
    switch (style) {
    case DrumStyle::march:
        playDrum(pattern, kickChannel, Instrument::kick, middleC, "X.......X.......", kickVolume);
        playDrum(pattern, snareChannel, Instrument::snare, middleC, "X.xxx.x.X.xxX.x.",
                 snareVolume - 8);
        break;
    case DrumStyle::groove:
        playDrum(pattern, kickChannel, Instrument::kick, middleC, "X.....x.X.x.....", kickVolume);
        playDrum(pattern, snareChannel, Instrument::snare, middleC, "....X.......X..o",
                 snareVolume);
        playDrum(pattern, hatChannel, Instrument::closedHat, middleC, "x.o.x.o.x.o.x.o.",
                 hatVolume);
        break;
    case DrumStyle::drive:
        playDrum(pattern, kickChannel, Instrument::kick, middleC, "X.....x.X.....x.", kickVolume);
        playDrum(pattern, snareChannel, Instrument::snare, middleC, "....X..o....X...",
                 snareVolume);
        playDrum(pattern, hatChannel, Instrument::closedHat, middleC, "xoooxoooxoooxooo",
                 hatVolume);
        break;
    case DrumStyle::warDrums:
    case DrumStyle::warBuild:
        playDrum(pattern, kickChannel, Instrument::kick, middleC, "X.......X.......",
                 kickVolume - 6);
        playDrum(pattern, tomChannel, Instrument::tom, middleTom, "......x.....x.x.", tomVolume);
        if (style == DrumStyle::warBuild) {
            playDrum(pattern, hatChannel, Instrument::closedHat, middleC, "x.x.x.x.x.x.x.x.",
                     hatVolume - 4);
        }
        break;
    }
    // The war drum marks the roots of the chords on beats one and three in
    // every section but the plain grooves, where it would muddy the bass.
    if (style == DrumStyle::march || style == DrumStyle::warDrums || style == DrumStyle::warBuild) {
        for (int row = 0; row < songPatternRows; row += rowsPerBar / 2) {
            const int root = bassRoot(chords[static_cast<std::size_t>(row)]);
            putNote(pattern, row, warDrumChannel, root, Instrument::warDrum,
                    row % rowsPerBar == 0 ? warDrumVolume : warDrumVolume - 12);
        }
    }
}

void playFill(XmPattern& pattern, Fill fill)
{
    constexpr int lastBeat = songPatternRows - rowsPerBeat;
    constexpr int lastBar = songPatternRows - rowsPerBar;
    switch (fill) {
    case Fill::none:
        break;
    case Fill::snare:
        clearRows(pattern, snareChannel, lastBeat - 4, songPatternRows);
        playDrum(pattern, snareChannel, Instrument::snare, middleC, "x.xxxxXX", snareVolume,
                 lastBeat - 4);
        break;
    case Fill::toms:
        clearRows(pattern, snareChannel, lastBeat - 4, songPatternRows);
        clearRows(pattern, hatChannel, lastBeat - 4, songPatternRows);
        playDrum(pattern, tomChannel, Instrument::tom, highTom, "X.x.", tomVolume, lastBeat - 4,
                 lastBeat);
        playDrum(pattern, tomChannel, Instrument::tom, middleTom, "Xx", tomVolume, lastBeat,
                 lastBeat + 2);
        playDrum(pattern, tomChannel, Instrument::tom, floorTom, "XX", tomVolume, lastBeat + 2,
                 songPatternRows);
        break;
    case Fill::roll:
        clearRows(pattern, snareChannel, lastBar, songPatternRows);
        snareRoll(pattern, lastBar, rowsPerBar, 12, 60);
        break;
    }
}

// ---- the score ------------------------------------------------------------

// The main theme, a fanfare in two four-bar halves; the second half has an
// open ending (on A, the dominant) and a closed one (home on D).
constexpr char themeA1[] = "D4:3 D4:1 D4:2 F4:2 A4:8  G4:3 F4:1 G4:4 D4:8  "
                           "F4:3 F4:1 F4:2 A4:2 C5:8  Bb4:3 A4:1 G4:4 E4:6 -:2";
constexpr char themeA2Open[] = "A4:3 A4:1 D5:4 C5:2 A4:2 F4:4  G4:3 A4:1 Bb4:4 D5:8  "
                               "C5:3 Bb4:1 A4:2 G4:2 Bb4:8  A4:8 G4:2 F4:2 E4:2 C#4:2";
constexpr char themeA2Closed[] = "A4:3 A4:1 D5:4 C5:2 A4:2 F4:4  G4:3 A4:1 Bb4:4 D5:8  "
                                 "Bb4:3 A4:1 G4:4 A4:4 C#5:4  D5:12 -:4";
constexpr char chordsA1[] = "Dm:4 Bb:4 F:4 C:4";
constexpr char chordsA2Open[] = "Dm:4 Bb:4 Gm:4 A:4";
constexpr char chordsA2Closed[] = "Dm:4 Bb:4 Gm:2 A:2 Dm:4";

// B: the theme's answer in the relative major, soaring higher.
constexpr char themeB1[] = "D5:6 C5:2 Bb4:4 D5:4  C5:12 A4:4  G4:2 A4:2 Bb4:2 C5:2 E5:8  D5:12 -:4";
constexpr char themeB2[] =
    "Bb4:4 D5:4 F5:8  E5:2 F5:2 E5:4 C5:8  D5:6 Bb4:2 G4:4 Bb4:4  A4:8 C#5:4 E5:4";
constexpr char hornB1[] = "F4:12 D4:4  C4:8 F4:8  E4:8 G4:8  F4:12 -:4";
constexpr char hornB2[] = "D4:16  C4:16  D4:8 Bb3:8  C#4:8 E4:8";
constexpr char chordsB1[] = "Bb:4 F:4 C:4 Dm:4";
constexpr char chordsB2[] = "Bb:4 F:4 Gm:4 A:4";

// Bridge: darker, over the Neapolitan E flat, the horn alone and then the
// brass climbing back to the theme.
constexpr char hornC1[] = "G4:6 A4:2 Bb4:8  A4:6 F4:2 D4:8  Eb4:6 F4:2 G4:4 Bb4:4  F4:12 -:4";
constexpr char leadC2[] =
    "D5:6 C5:2 Bb4:8  A4:6 Bb4:2 A4:4 F4:4  G4:6 Bb4:2 Eb5:8  E5:8 C#5:4 A4:4";
constexpr char hornC2[] = "G4:16  F4:16  G4:16  E4:16";
constexpr char chordsC1[] = "Gm:4 Dm:4 Eb:4 Bb:4";
constexpr char chordsC2[] = "Gm:4 Dm:4 Eb:4 A:4";

constexpr char hornIntro[] = "-:32 F4:16 E4:14 -:2";
constexpr char chordsIntro[] = "Dm:8 Bb:4 C:4";
constexpr char silence[] = "-:64";

enum class HornPart { none, line, harmony };

struct Section {
    const char* chords;
    const char* lead;
    const char* horn;
    HornPart hornPart;
    BassStyle bass;
    DrumStyle drums;
    Fill fill;
    bool arpeggio;
    bool crash;
    int level; // percent of the mix levels: the piece's dynamics, section by section
};

constexpr Section score[] = {
    // intro
    {chordsIntro, silence, hornIntro, HornPart::line, BassStyle::pedal, DrumStyle::march,
     Fill::roll, false, false, 85},
    // A A
    {chordsA1, themeA1, silence, HornPart::none, BassStyle::gallop, DrumStyle::groove, Fill::snare,
     false, true, 90},
    {chordsA2Open, themeA2Open, silence, HornPart::none, BassStyle::gallop, DrumStyle::groove,
     Fill::toms, false, false, 90},
    // A A with arpeggios
    {chordsA1, themeA1, silence, HornPart::none, BassStyle::gallop, DrumStyle::groove, Fill::snare,
     true, true, 95},
    {chordsA2Closed, themeA2Closed, silence, HornPart::none, BassStyle::gallop, DrumStyle::groove,
     Fill::toms, true, false, 95},
    // B B
    {chordsB1, themeB1, hornB1, HornPart::line, BassStyle::octaves, DrumStyle::drive, Fill::snare,
     true, true, 100},
    {chordsB2, themeB2, hornB2, HornPart::line, BassStyle::octaves, DrumStyle::drive, Fill::toms,
     true, false, 100},
    // bridge
    {chordsC1, silence, hornC1, HornPart::line, BassStyle::halfTime, DrumStyle::warDrums,
     Fill::toms, false, true, 78},
    {chordsC2, leadC2, hornC2, HornPart::line, BassStyle::halfTime, DrumStyle::warBuild, Fill::roll,
     false, false, 92},
    // the theme in full: brass with the horn in harmony
    {chordsA1, themeA1, nullptr, HornPart::harmony, BassStyle::gallop, DrumStyle::groove,
     Fill::snare, true, true, 100},
    {chordsA2Open, themeA2Open, nullptr, HornPart::harmony, BassStyle::gallop, DrumStyle::groove,
     Fill::toms, true, false, 100},
    {chordsB1, themeB1, hornB1, HornPart::line, BassStyle::octaves, DrumStyle::drive, Fill::snare,
     true, true, 100},
    {chordsB2, themeB2, hornB2, HornPart::line, BassStyle::octaves, DrumStyle::drive, Fill::toms,
     true, false, 100},
    {chordsA2Closed, themeA2Closed, nullptr, HornPart::harmony, BassStyle::gallop,
     DrumStyle::groove, Fill::toms, true, false, 100},
};

void scaleVolumes(XmPattern& pattern, int percent)
{
    for (XmCell& cell : pattern.cells) {
        if (cell.volume >= 0x10 && cell.volume <= 0x50) {
            cell.volume = volumeColumn((cell.volume - 0x10) * percent / 100);
        }
    }
}

XmPattern writeSection(const Section& section, PadState& pad, bool last)
{
    XmPattern pattern(songPatternRows, songChannels);
    const std::vector<Chord> chords = chordsPerRow(section.chords);
    const std::vector<LineNote> lead = parseLine(section.lead);

    playLine(pattern, leadChannel, Instrument::brass, lead, leadVolume);
    switch (section.hornPart) {
    case HornPart::none:
        putKeyOff(pattern, 0, hornChannel);
        break;
    case HornPart::line:
        playLine(pattern, hornChannel, Instrument::horn, parseLine(section.horn), hornVolume);
        break;
    case HornPart::harmony:
        playHarmony(pattern, hornChannel, Instrument::horn, lead, chords, harmonyVolume);
        break;
    }
    playBass(pattern, chords, section.bass);
    playDrums(pattern, section.drums, chords);
    playFill(pattern, section.fill);
    if (section.crash) {
        putNote(pattern, 0, crashChannel, middleC, Instrument::crash, crashVolume);
    }
    if (section.arpeggio) {
        playArpeggio(pattern, chords);
    } else {
        putKeyOff(pattern, 0, pluckChannel);
    }
    playPads(pattern, chords, pad);

    scaleVolumes(pattern, section.level * bandLevelPercent / 100);

    if (last) {
        // The pads breathe out over the final fill, and the intro starts
        // them again, so the loop point sounds like a new verse.
        releasePads(pattern, songPatternRows - rowsPerBeat * 2, pad);
        // SDL_mixer restarts a finished song by itself, but the jump makes
        // the loop part of the piece, for any player and without a gap.
        XmCell& jump = pattern.at(songPatternRows - 1, kickChannel);
        jump.effect = effectPositionJump;
        jump.param = 0;
    }
    return pattern;
}

} // namespace

XmModule makeSong()
{
    XmModule module;
    module.name = "Oranges";
    module.trackerName = "Vorthane soundgen";
    module.channels = songChannels;
    module.speed = songSpeed;
    module.bpm = songBpm;
    module.linearFrequencies = true;
    module.restartPosition = 0;
    module.instruments = makeInstruments();

    PadState pad;
    constexpr int sectionCount = static_cast<int>(sizeof(score) / sizeof(score[0]));
    for (int i = 0; i < sectionCount; ++i) {
        module.patterns.push_back(writeSection(score[i], pad, i == sectionCount - 1));
        module.order.push_back(static_cast<std::uint8_t>(i));
    }
    return module;
}
