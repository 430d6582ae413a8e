/*
 * Runs the sound generator and turns WAV and XM bytes into plain structs that the tests can
 * inspect. Both parsers walk the bytes with a Reader: a length is checked with has(), the reads
 * then advance without checks, and seek() skips fields nobody needs. parseXm passes one Reader
 * through the patterns and then the instruments, so each stage must leave it exactly where the
 * next section begins. Parsing stops at the first problem and returns it as text. songSeconds
 * works on the finished Xm alone, so it needs a module that parsed without error.
 */
#include "SoundFiles.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>

// A file that cannot be opened gives an empty vector, not an error, so the parsers then report it
// as too short.
std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

std::string soundgenPath()
{
    return SOUNDGEN_EXECUTABLE;
}

int runSoundgen(const std::string& arguments)
{
    // The quotes keep a path with spaces in one piece. The arguments stay unquoted so that the
    // shell splits them into words. Error output is dropped to keep the test log readable.
    std::string const command = "'" + soundgenPath() + "' " + arguments + " 2>/dev/null";
    // system() returns a wait status, not the exit code itself: on Linux an exit code of 3 arrives
    // as 768, hence the macros below.
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// ---- little-endian reading --------------------------------------------------

namespace {

// A forward cursor over little-endian data. The reads do no bounds checks, so a has() covering
// them must come first; one check may cover a whole run of fields.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& data, std::size_t start = 0)
        : bytes(data),
          pos(start)
    {
    }

    bool has(std::size_t count) const { return pos + count <= bytes.size(); }
    std::size_t position() const { return pos; }
    // The target may lie past the end; the next has() then fails, even for a count of 0.
    void seek(std::size_t to) { pos = to; }

    std::uint8_t u8() { return bytes[pos++]; }
    std::uint16_t u16()
    {
        // The low byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 0x22 0x56 give 0x5622, which is 22050.
        std::uint16_t const lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32()
    {
        std::uint32_t const lo = u16();
        // The cast comes before the shift because a uint16_t would be promoted to a signed int,
        // and a high half of 0x8000 or more would not fit in it.
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }
    std::string text(std::size_t count)
    {
        std::string s(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + count));
        pos += count;
        return s;
    }

private:
    // Only a reference is kept, so the vector must outlive the Reader.
    const std::vector<std::uint8_t>& bytes;
    std::size_t pos;
};

std::string trimmed(std::string s)
{
    // Names sit in fixed-width fields padded with zeros or spaces. Only the padding at the end
    // goes; such characters inside a name stay.
    while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

} // namespace

// ---- WAV ------------------------------------------------------------------

double Wav::seconds() const
{
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
}

std::size_t Wav::frames() const
{
    // Counts frames, not single values: 10 stereo samples are 5 frames. A Wav that was never
    // filled has 0 channels and gives 0 rather than a division by zero.
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

// Fields are stored as they are read and samples are appended, so out must start fresh, and after
// an error it may be partly filled.
std::string parseWav(const std::vector<std::uint8_t>& bytes, Wav& out)
{
    Reader in(bytes);
    if (!in.has(12)) {
        return "shorter than a RIFF header";
    }
    if (in.text(4) != "RIFF") {
        return "no RIFF id";
    }
    std::uint32_t const riffSize = in.u32();
    // The RIFF size leaves out the 8 bytes of the id and the size field: a 1044-byte file must say
    // 1036. Demanding an exact match catches both a cut file and extra bytes at the end.
    if (riffSize + 8 != bytes.size()) {
        return "RIFF size " + std::to_string(riffSize) + " does not match the file";
    }
    if (in.text(4) != "WAVE") {
        return "no WAVE id";
    }
    bool haveFormat = false;
    bool haveData = false;
    while (in.has(8)) {
        std::string const id = in.text(4);
        std::uint32_t const size = in.u32();
        if (!in.has(size)) {
            return "chunk '" + id + "' runs past the end";
        }
        // Worked out before the body is read, since reading moves the position. Chunks are padded
        // to an even length, so a size of 5 advances by 6.
        std::size_t const next = in.position() + size + (size & 1);
        if (id == "fmt ") {
            if (size < 16) {
                return "fmt chunk too small";
            }
            out.format = in.u16();
            out.channels = in.u16();
            out.sampleRate = static_cast<int>(in.u32());
            std::uint32_t const byteRate = in.u32();
            std::uint16_t const blockAlign = in.u16();
            out.bitsPerSample = in.u16();
            // Both fields follow from the others: 16-bit stereo at 22050 Hz needs a block align of
            // 4 and a byte rate of 88200.
            if (blockAlign != out.channels * out.bitsPerSample / 8 ||
                byteRate != static_cast<std::uint32_t>(out.sampleRate) * blockAlign) {
                return "inconsistent block align or byte rate";
            }
            haveFormat = true;
        } else if (id == "data") {
            // The channel count and sample width must be known before the data can be split into
            // frames, so fmt has to come first.
            if (!haveFormat || out.bitsPerSample != 16) {
                return "data before fmt, or not 16-bit";
            }
            if (size % static_cast<std::uint32_t>(2 * out.channels) != 0) {
                return "data is not a whole number of frames";
            }
            for (std::uint32_t i = 0; i < size / 2; ++i) {
                out.samples.push_back(static_cast<std::int16_t>(in.u16()));
            }
            haveData = true;
        }
        // Skips chunks with other ids, any fmt bytes beyond the 16 read above, and the pad byte.
        in.seek(next);
    }
    if (!haveFormat || !haveData) {
        return "missing fmt or data chunk";
    }
    return "";
}

// ---- XM -------------------------------------------------------------------

namespace {

std::string parsePatterns(Reader& in, Xm& out, int patternCount)
{
    for (int p = 0; p < patternCount; ++p) {
        std::string const where = "pattern " + std::to_string(p) + ": ";
        if (!in.has(9)) {
            return where + "header truncated";
        }
        std::size_t const start = in.position();
        std::uint32_t const headerSize = in.u32();
        const int packing = in.u8();
        const int rows = in.u16();
        std::uint16_t const packedSize = in.u16();
        // The 9 bytes are the header's own fields: 4 for the size, 1 for packing, 2 for rows and 2
        // for the packed size.
        if (headerSize < 9 || packing != 0 || rows < 1 || rows > 256) {
            return where + "bad header";
        }
        // The header size counts from the start of the header, its own field included, so a longer
        // header is skipped correctly.
        in.seek(start + headerSize);
        if (!in.has(packedSize)) {
            return where + "data truncated";
        }
        // Cells are checked against this limit and not the end of the file; otherwise a damaged
        // cell could eat into the next pattern's header.
        std::size_t const end = in.position() + packedSize;
        XmPatternData pattern;
        pattern.rows = rows;
        while (in.position() < end) {
            XmCellData cell;
            std::uint8_t const first = in.u8();
            // The order matters: index n is both the field selected by bit n of the packing byte
            // and its place in the stored cell.
            int* fields[5] = {&cell.note, &cell.instrument, &cell.volume, &cell.effect,
                              &cell.param};
            // With the top bit set, the low five bits tell which fields follow: 0x83 means note
            // and instrument, and 0x80 alone is an empty cell. Fields left out stay 0.
            if (first & 0x80) {
                for (int bit = 0; bit < 5; ++bit) {
                    if (first & (1 << bit)) {
                        if (in.position() >= end) {
                            return where + "cell runs past the packed data";
                        }
                        *fields[bit] = in.u8();
                    }
                }
            } else {
                // Without the top bit, the first byte is the note itself and the other four fields
                // all follow, 5 bytes in total.
                if (in.position() + 4 > end) {
                    return where + "cell runs past the packed data";
                }
                cell.note = first;
                for (int bit = 1; bit < 5; ++bit) {
                    *fields[bit] = in.u8();
                }
            }
            pattern.cells.push_back(cell);
        }
        // Nothing in the packed data marks the end of a row, so the total is the check: 64 rows of
        // 8 channels need 512 cells.
        if (pattern.cells.size() != static_cast<std::size_t>(rows * out.channels)) {
            return where + std::to_string(pattern.cells.size()) + " cells for " +
                   std::to_string(rows) + " rows of " + std::to_string(out.channels) + " channels";
        }
        out.patterns.push_back(std::move(pattern));
    }
    return "";
}

XmEnvelopeData readEnvelopePoints(Reader& in)
{
    XmEnvelopeData envelope;
    // The file always stores 12 points, used or not, so all 48 bytes must be read to stay in step.
    // The caller cuts the list to the real count.
    for (int i = 0; i < 12; ++i) {
        const int x = in.u16();
        const int y = in.u16();
        envelope.points.emplace_back(x, y);
    }
    return envelope;
}

std::string parseInstruments(Reader& in, Xm& out, int instrumentCount, std::size_t fileSize)
{
    for (int i = 0; i < instrumentCount; ++i) {
        std::string const where = "instrument " + std::to_string(i + 1) + ": ";
        if (!in.has(29)) {
            return where + "header truncated";
        }
        std::size_t const start = in.position();
        std::uint32_t const headerSize = in.u32();
        XmInstrumentData instrument;
        instrument.name = trimmed(in.text(22));
        in.u8();
        const int sampleCount = in.u16();
        // This one check covers every unchecked read up to the sample headers: those fields end
        // 234 bytes into the header, within the required 243.
        if (start + headerSize > fileSize || (sampleCount > 0 && headerSize < 243)) {
            return where + "bad header size";
        }
        // An instrument without samples has no further fields to read, but is still added so that
        // instrument numbers keep matching list positions.
        if (sampleCount == 0) {
            in.seek(start + headerSize);
            out.instruments.push_back(std::move(instrument));
            continue;
        }
        std::uint32_t const sampleHeaderSize = in.u32();
        for (int n = 0; n < 96; ++n) {
            instrument.sampleForNote.push_back(in.u8());
        }
        instrument.volumeEnvelope = readEnvelopePoints(in);
        readEnvelopePoints(in); // panning
        const int volumePoints = in.u8();
        in.u8();
        instrument.volumeEnvelope.sustainPoint = in.u8();
        in.u8();
        in.u8();
        in.u8();
        in.u8();
        in.u8();
        const int volumeType = in.u8();
        if (volumePoints > 12) {
            return where + "more than 12 envelope points";
        }
        // The count was limited to 12 above, so this only drops unused points and never adds
        // made-up ones.
        instrument.volumeEnvelope.points.resize(static_cast<std::size_t>(volumePoints));
        instrument.volumeEnvelope.on = (volumeType & 1) != 0;
        instrument.volumeEnvelope.sustain = (volumeType & 2) != 0;
        in.seek(start + headerSize);

        // All sample headers of an instrument come first, followed by all their data in the same
        // order, which is why there are two loops.
        for (int s = 0; s < sampleCount; ++s) {
            std::size_t const sampleStart = in.position();
            if (!in.has(sampleHeaderSize) || sampleHeaderSize < 40) {
                return where + "sample header truncated";
            }
            XmSampleData sample;
            std::uint32_t const lengthBytes = in.u32();
            std::uint32_t const loopStartBytes = in.u32();
            std::uint32_t const loopLengthBytes = in.u32();
            sample.volume = in.u8();
            sample.finetune = static_cast<std::int8_t>(in.u8());
            const int type = in.u8();
            // The low two bits are the loop type and 0x10 marks 16-bit data: 0x11 is a 16-bit
            // sample with loop type 1.
            sample.loopType = type & 3;
            sample.sixteenBit = (type & 0x10) != 0;
            in.u8(); // panning
            sample.relativeNote = static_cast<std::int8_t>(in.u8());
            const int bytesPerFrame = sample.sixteenBit ? 2 : 1;
            if (lengthBytes % static_cast<std::uint32_t>(bytesPerFrame) != 0) {
                return where + "odd byte length for a 16-bit sample";
            }
            // The file gives lengths in bytes, the struct in frames: 1000 bytes of 16-bit data are
            // 500 frames.
            sample.length = lengthBytes / static_cast<std::uint32_t>(bytesPerFrame);
            sample.loopStart = loopStartBytes / static_cast<std::uint32_t>(bytesPerFrame);
            sample.loopLength = loopLengthBytes / static_cast<std::uint32_t>(bytesPerFrame);
            in.seek(sampleStart + sampleHeaderSize);
            instrument.samples.push_back(sample);
        }
        for (XmSampleData& sample : instrument.samples) {
            std::size_t const bytes = sample.length * (sample.sixteenBit ? 2u : 1u);
            if (!in.has(bytes)) {
                return where + "sample data truncated";
            }
            // Samples are stored as differences from the previous value, starting at 0 for each
            // sample. The sum must wrap at the sample's width: in 8 bits, 100 plus a difference of
            // 50 becomes -106.
            int previous = 0;
            for (std::uint32_t f = 0; f < sample.length; ++f) {
                if (sample.sixteenBit) {
                    previous =
                        static_cast<std::int16_t>(static_cast<std::uint16_t>(previous + in.u16()));
                    sample.data.push_back(static_cast<std::int16_t>(previous));
                } else {
                    previous =
                        static_cast<std::int8_t>(static_cast<std::uint8_t>(previous + in.u8()));
                    // Scaling by 256 puts 8-bit samples in the 16-bit range, so -106 is stored as
                    // -27136. The running value itself stays unscaled for the next difference.
                    sample.data.push_back(static_cast<std::int16_t>(previous * 256));
                }
            }
        }
        out.instruments.push_back(std::move(instrument));
    }
    return "";
}

} // namespace

std::string parseXm(const std::vector<std::uint8_t>& bytes, Xm& out)
{
    Reader in(bytes);
    // The fields up to the BPM take 80 bytes and the order table up to 256 more, so this check
    // covers every read before the patterns.
    if (!in.has(80 + 256)) {
        return "shorter than an XM header";
    }
    out.id = in.text(17);
    out.name = trimmed(in.text(20));
    if (in.u8() != 0x1A) {
        return "no 0x1A after the module name";
    }
    in.text(20); // tracker name
    out.version = in.u16();
    // The header size counts from its own field at offset 60: a size of 276 puts the patterns at
    // 336.
    std::size_t const headerStart = in.position();
    std::uint32_t const headerSize = in.u32();
    out.songLength = in.u16();
    out.restartPosition = in.u16();
    out.channels = in.u16();
    const int patternCount = in.u16();
    const int instrumentCount = in.u16();
    out.flags = in.u16();
    out.speed = in.u16();
    out.bpm = in.u16();
    if (out.songLength < 1 || out.songLength > 256 || out.channels < 1 || out.channels > 32 ||
        patternCount > 256 || instrumentCount > 128) {
        return "header counts out of range";
    }
    // Only the entries in use are kept; the seek below skips the rest of the table.
    for (int i = 0; i < out.songLength; ++i) {
        out.order.push_back(in.u8());
    }
    in.seek(headerStart + headerSize);
    if (std::string const error = parsePatterns(in, out, patternCount); !error.empty()) {
        return error;
    }
    if (std::string const error = parseInstruments(in, out, instrumentCount, bytes.size());
        !error.empty()) {
        return error;
    }
    // Bytes after the last section are counted, not treated as an error, so the caller can judge
    // them.
    out.trailingBytes = bytes.size() - in.position();
    return "";
}

double songSeconds(const Xm& xm, int& loopTarget)
{
    // Speed and BPM carry over from pattern to pattern until a cell changes them.
    int speed = xm.speed;
    int bpm = xm.bpm;
    double seconds = 0.0;
    int position = 0;
    int row = 0;
    std::set<std::pair<int, int>> seen;
    loopTarget = xm.restartPosition;
    while (position < static_cast<int>(xm.order.size())) {
        if (!seen.insert({position, row}).second) {
            return seconds; // a forward jump that still came round: stop
        }
        // An order entry that names a pattern the module does not have makes at() throw
        // std::out_of_range.
        const XmPatternData& pattern =
            xm.patterns.at(static_cast<std::size_t>(xm.order[static_cast<std::size_t>(position)]));
        // Jumps are only noted while the row is scanned, because the row still plays to its end.
        // If several channels jump, the last one wins.
        int jumpTo = -1;
        int breakTo = -1;
        for (int channel = 0; channel < xm.channels; ++channel) {
            const XmCellData& cell =
                pattern.cells.at(static_cast<std::size_t>(row * xm.channels + channel));
            if (cell.effect == 0x0F && cell.param != 0) {
                // One effect sets two things, split at 0x20: a parameter of 6 sets the speed, 0x7D
                // sets 125 BPM. Zero changes neither.
                if (cell.param < 0x20) {
                    speed = cell.param;
                } else {
                    bpm = cell.param;
                }
            } else if (cell.effect == 0x0B) {
                jumpTo = cell.param;
            } else if (cell.effect == 0x0D) {
                // The parameter holds two decimal digits, one in each half: 0x12 means row 12, not
                // 18.
                breakTo = (cell.param >> 4) * 10 + (cell.param & 0x0F);
            }
        }
        // Added after the scan, so a tempo change counts for its own row. Speed 6 at 125 BPM gives
        // 0.12 s, or 7.68 s for 64 rows.
        seconds += speed * 2.5 / bpm;
        if (jumpTo >= 0) {
            if (jumpTo <= position) {
                loopTarget = jumpTo;
                return seconds;
            }
            position = jumpTo;
            // With both effects on one row, the jump picks the position and the break picks the
            // row within it.
            row = breakTo >= 0 ? breakTo : 0;
        } else if (breakTo >= 0) {
            // A break at the last position moves past the list, which ends the pass with the
            // restart position as loop target.
            ++position;
            row = breakTo;
        } else if (++row >= pattern.rows) {
            ++position;
            row = 0;
        }
    }
    return seconds;
}
