#include "DataFolder.h"

#include "assets/GameFiles.h"
#include "assets/ScreenGeometry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using gameFiles::fontFile;
using gameFiles::frameFile;

namespace reliability {

namespace {

// Appends the value most significant byte first, the order PNG and zlib use: 640 becomes 00 00 02
// 80.
void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Appends the lowest `bytes` bytes, least significant first, and drops the rest: 1000 in two bytes
// becomes E8 03. `bytes` must not exceed 4, because shifting a 32-bit value by 32 or more is
// undefined.
void putLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Works bit by bit without a table. The register starts with all bits set and is inverted at the
// end, as PNG requires of its chunk checksums.
std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The bracket is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// Since `a` starts at 1, empty input gives 1, and the single byte 97 gives a = b = 98, so
// 0x00620062. Taking the remainder at each step keeps both sums within their 16 bits of the
// result.
std::uint32_t adler32(const std::string& bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// The length counts the data alone while the CRC covers type and data, which is why the two are
// joined first. `type` must hold at least four characters. An empty chunk such as IEND still gets
// its zero length and its CRC.
void putChunk(std::string& png, const char* type, const std::string& data)
{
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    put32(png, crc32(typed));
}

// Deflate's "stored" blocks: no compression, so no zlib needed to write.
std::string zlibStored(const std::string& raw)
{
    std::string out = "\x78\x01";
    // The largest length that fits the two-byte field of a stored block.
    constexpr std::size_t blockLimit = 65535;
    std::size_t at = 0;
    // The body runs at least once, so empty input still yields the final block a decoder needs.
    // 70000 bytes make blocks of 65535 and 4465, and only the second is flagged as last.
    do {
        const std::size_t n = std::min(blockLimit, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        putLittle(out, static_cast<std::uint32_t>(n), 2);
        // The length is repeated as its one's complement, which lets a decoder detect a damaged
        // block header.
        putLittle(out, static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    put32(out, adler32(raw));
    return out;
}

Rgba white()
{
    return Rgba{255, 255, 255, 255};
}

// A frame like the game's: white (keyed away) around a coloured body.
std::function<Rgba(int, int)> body(int w, int h, Rgba colour, int inset)
{
    // Captured by value, because the returned function outlives the parameters. A 40-pixel frame
    // with inset 3 is coloured from 3 to 36 in both directions.
    return [=](int x, int y) {
        const bool inside = x >= inset && y >= inset && x < w - inset && y < h - inset;
        return inside ? colour : white();
    };
}

std::function<Rgba(int, int)> stripes(Rgba a, Rgba b, int period)
{
    // The bands run diagonally, as the colour depends on x + y: with period 50, sums 0 to 49 give
    // `a` and 50 to 99 give `b`.
    return [=](int x, int y) { return ((x + y) / period) % 2 == 0 ? a : b; };
}

void picture(const fs::path& root, const std::string& name, int w, int h,
             const std::function<Rgba(int, int)>& colour, bool alpha = false)
{
    writeFile((root / name).string(), pngFile(w, h, alpha, colour));
}

// How one frame set's stand-ins look. Frame i of a set is shaded by i; the
// frame count is never written here: each set gets as many frames as its row
// of gameFiles has.
struct StandIn {
    const gameFiles::FrameSet* set;
    int size;
    // A plain function pointer, so the lambdas in the table below cannot capture anything and get
    // all they need as arguments.
    std::function<Rgba(int, int)> (*look)(int size, std::uint8_t shade, int index, int count);
};
const StandIn standIns[] = {
    {&gameFiles::playerSet, 40,
     [](int size, std::uint8_t shade, int, int) {
         return body(size, size, {30, shade, 40, 255}, 3);
     }},
    {&gameFiles::tankSet, 40,
     [](int size, std::uint8_t shade, int, int) {
         return body(size, size, {shade, 60, 40, 255}, 3);
     }},
    {&gameFiles::jeepSet, 44,
     [](int size, std::uint8_t shade, int, int) {
         return body(size, size, {120, 100, shade, 255}, 6);
     }},
    {&gameFiles::jeepGunSet, 12,
     [](int size, std::uint8_t, int, int) {
         return body(size, size, {40, 40, 40, 255}, 4);
     }},
    // The burst shrinks to nothing over its frames.
    {&gameFiles::explosionSet, 32,
     [](int size, std::uint8_t shade, int index, int count) {
         return body(size, size, {250, shade, 20, 255}, count - 1 - index);
     }},
};

void writeFrameSets(const fs::path& root)
{
    for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
        const StandIn* standIn = nullptr;
        for (const StandIn& candidate : standIns) {
            if (std::string(candidate.set->directory) == set.directory) {
                standIn = &candidate;
            }
        }
        if (standIn == nullptr) {
            // Fails the running test but goes on, so the remaining sets are still written.
            ADD_FAILURE() << "no stand-in look for " << set.name;
            continue;
        }
        for (int i = 0; i < set.count; ++i) {
            // Frame 0 gets 60 and each later one 10 more. The cast keeps eight bits, so frame 19
            // gets 250 and a frame 20 would wrap round to 4.
            const auto shade = static_cast<std::uint8_t>(60 + i * 10);
            picture(root, frameFile(set, i), standIn->size, standIn->size,
                    standIn->look(standIn->size, shade, i, set.count));
        }
    }
}

void writeStandIns(const fs::path& root)
{
    using screenGeometry::height;
    using screenGeometry::width;
    picture(root, gameFiles::title, width, height,
            stripes({20, 40, 20, 255}, {40, 60, 30, 255}, 50));
    picture(root, gameFiles::win, width, height,
            stripes({200, 180, 40, 255}, {160, 140, 30, 255}, 40));
    picture(root, gameFiles::lose, width, height,
            stripes({90, 20, 20, 255}, {60, 10, 10, 255}, 40));
    picture(root, gameFiles::steelPlate, screenGeometry::platePictureWidth,
            screenGeometry::platePictureHeight,
            stripes({120, 120, 130, 255}, {100, 100, 110, 255}, 8));

    writeFrameSets(root);
    picture(root, gameFiles::tankBullet, 5, 5, body(5, 5, {20, 20, 20, 255}, 1));
    picture(root, gameFiles::jeepBullet, 4, 4, body(4, 4, {60, 40, 10, 255}, 1));
    picture(
        root, gameFiles::muzzleFlash, 8, 8,
        [](int x, int y) {
            return Rgba{255, 220, 80, static_cast<std::uint8_t>(255 - 20 * (x + y))};
        },
        true);

    picture(root, gameFiles::grass, 64, 64, stripes({40, 110, 40, 255}, {50, 120, 45, 255}, 5));
    picture(root, gameFiles::road, 73, 64, stripes({90, 80, 70, 255}, {95, 85, 75, 255}, 9));
    picture(root, gameFiles::largeCrater, 100, 80,
            stripes({70, 60, 50, 255}, {60, 50, 40, 255}, 6));
    picture(root, gameFiles::smallCrater, 40, 30, stripes({70, 60, 50, 255}, {60, 50, 40, 255}, 4));
    picture(root, gameFiles::barbedWire, 32, 11, stripes({80, 80, 80, 255}, {40, 110, 40, 255}, 3));
    picture(root, gameFiles::guardHouse, 90, 60,
            stripes({140, 120, 90, 255}, {110, 90, 70, 255}, 10));

    // A 256-pixel sheet: 16-pixel cells with a solid block per glyph.
    writeFile((root / fontFile(gameFiles::fontIni)).string(), "256\n");
    std::string raw(256 * 256, '\0');
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Each block is 8 pixels wide and 12 high, which leaves a clear margin between
            // neighbouring cells.
            if (x % 16 >= 4 && x % 16 < 12 && y % 16 >= 2 && y % 16 < 14) {
                raw[static_cast<std::size_t>(y * 256 + x)] = '\xFF';
            }
        }
    }
    writeFile((root / fontFile(gameFiles::fontRaw)).string(), raw);
    writeFile((root / fontFile(gameFiles::fontDat)).string(), std::string(256, '\x08'));

    writeFile((root / gameFiles::shotSound).string(), wavFile(3000, 880));
    writeFile((root / gameFiles::explosionSound).string(), wavFile(9000, 110));
    // The mixer recognises music by its content, so a WAV serves.
    writeFile((root / gameFiles::ownMusic).string(), wavFile(22050, 220));
}

} // namespace

bool haveGeneratedData()
{
    const fs::path game(testing_support::gameDir());
    // A few files stand for the whole set. Asking for the last player frame also rules out a
    // folder whose frames stop early.
    return fs::exists(game / frameFile(gameFiles::playerSet, gameFiles::playerSet.count - 1)) &&
           fs::exists(game / gameFiles::grass) && fs::exists(game / fontFile(gameFiles::fontRaw)) &&
           fs::exists(game / gameFiles::shotSound);
}

std::string prepareDataFolder(const std::string& folder)
{
    if (haveGeneratedData()) {
        testing_support::copyGameData(folder);
        return "generated";
    }
    writeStandIns(folder);
    return "stand-in";
}

std::string pngFile(int w, int h, bool alpha, const std::function<Rgba(int x, int y)>& colour)
{
    std::string raw;
    raw.reserve(static_cast<std::size_t>(h) * (1 + static_cast<std::size_t>(w) * 4));
    for (int y = 0; y < h; ++y) {
        // Each PNG row begins with its filter type; 0 means the pixels follow unchanged.
        raw.push_back('\0');
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
            if (alpha) {
                raw.push_back(static_cast<char>(c.a));
            }
        }
    }
    std::string header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    // Bit depth 8, then colour type 6 for RGBA or 2 for RGB.
    header += std::string("\x08", 1);
    header.push_back(alpha ? '\x06' : '\x02');
    // Compression, filter and interlace methods, all 0. The explicit length is needed because a
    // string built from the bare literal would end at its first zero byte.
    header += std::string("\0\0\0", 3);

    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(raw));
    putChunk(png, "IEND", "");
    return png;
}

std::string wavFile(int samples, int frequency)
{
    constexpr int rate = 22050;
    constexpr double pi = 3.14159265358979323846;
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double level =
            std::sin(2 * pi * frequency * t) * (1.0 - static_cast<double>(i) / samples);
        // The peak of 12000 fits 16 bits. A negative sample is sign-extended by the casts, and its
        // low two bytes are the two's complement form WAV expects.
        putLittle(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(level * 12000)), 2);
    }
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data: 3000 samples give 6036 in a file of 6044 bytes.
    putLittle(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    wav += "WAVEfmt ";
    putLittle(wav, 16, 4);
    putLittle(wav, 1, 2); // PCM
    putLittle(wav, 1, 2); // mono
    putLittle(wav, rate, 4);
    putLittle(wav, rate * 2, 4); // bytes per second
    putLittle(wav, 2, 2);        // bytes per sample frame
    putLittle(wav, 16, 2);       // bits per sample
    wav += "data";
    putLittle(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& contents)
{
    // Creates the missing folders first, since opening a stream does not. An existing file is
    // emptied and rewritten in place.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

} // namespace reliability
