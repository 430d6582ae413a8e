/*
 * Reads the finished pictures and font back from disk and composes them into one tall PNG for
 * checking by eye. A cursor, Sheet::y, runs down the page: each section draws at it and then moves
 * it on, so sections appear in the order they are called. Sprites holds the keyed vehicle frames
 * that several sections share, and Font holds the raw glyph data for text set by the game's rules.
 * The page is drawn on an over-tall canvas and cropped to the final cursor before it is written.
 * An input that cannot be loaded throws before that write.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "assets/GameFiles.h"

#include "GameGeometry.h"
#include "Palette.h"
#include "Raster.h"

namespace {

constexpr int sheetWidth = 1480;
constexpr int margin = 20;

SurfacePtr loadPng(const std::string& path)
{
    // Cairo reports a failed read through the status of the surface it returns, not through a null
    // pointer, so the status has to be checked before use.
    SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot read " + path);
    }
    return s;
}

// A colour-keyed frame with its white made see-through, as the game shows it.
SurfacePtr loadKeyed(const std::string& path)
{
    SurfacePtr file = loadPng(path);
    Raster r = toRaster(file.get());
    for (Rgba& p : r.pixels) {
        if (isKeyWhite(p)) {
            p = {0, 0, 0, 0};
        }
    }
    return toSurface(r);
}

int widthOf(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
int heightOf(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

// Draws s with its top-left corner at (x, y). The save and restore keep the shift, scale and
// source from leaking into the caller's later drawing.
void blit(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale = 1.0)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // Nearest-neighbour keeps enlarged pixels as hard squares for inspection, while shrunk
    // pictures keep Cairo's default smoothing. The filter belongs to the current source pattern,
    // so it must be set after the source.
    if (scale >= 1.0) {
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

// The glyph sheet is a square of 16 by 16 cells, one for each character code. Coverage has one
// byte a pixel, row by row, and widths one byte a code.
struct Font {
    int sheetSize = 0;
    int cellSize = 0;
    std::vector<unsigned char> coverage;
    std::vector<unsigned char> widths;
};

// A missing file needs no check of its own: an unread size stays 0 and an unread table stays
// empty, and both fail the test at the end.
Font readFont(const std::string& dir)
{
    Font f;
    std::ifstream ini(dir + "/" + gameFiles::fontIni);
    ini >> f.sheetSize;
    f.cellSize = f.sheetSize / 16;
    std::ifstream raw(dir + "/" + gameFiles::fontRaw, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, where formatted reading would skip those
    // that look like white space.
    f.coverage.assign(std::istreambuf_iterator<char>(raw), {});
    std::ifstream dat(dir + "/" + gameFiles::fontDat, std::ios::binary);
    f.widths.assign(std::istreambuf_iterator<char>(dat), {});
    // The sign test comes first, so a negative size never reaches the unsigned product. A size of
    // 256 calls for 65536 coverage bytes and gives cells of 16 pixels.
    if (f.sheetSize <= 0 || f.coverage.size() != static_cast<size_t>(f.sheetSize) * f.sheetSize ||
        f.widths.size() != 256) {
        throw std::runtime_error("font files in " + dir + " are incomplete");
    }
    return f;
}

// Makes a tinted copy of the whole glyph sheet: the colour is the same in every pixel and the
// coverage becomes the alpha. At an alphaScale of 0.5, full coverage of 255 is cut to 127.
SurfacePtr fontSurface(const Font& f, Colour colour, double alphaScale)
{
    Raster r(f.sheetSize, f.sheetSize);
    for (size_t i = 0; i < r.pixels.size(); ++i) {
        r.pixels[i] = {static_cast<std::uint8_t>(colour.r * 255), static_cast<std::uint8_t>(colour.g * 255),
                       static_cast<std::uint8_t>(colour.b * 255),
                       static_cast<std::uint8_t>(f.coverage[i] * alphaScale)};
    }
    return toSurface(r);
}

// Sets a line exactly as the game's drawText does: a (w + 2) x cell copy per
// glyph from x = cell/2 - w/2 inside its cell, then w + 3 further on.
void gameText(cairo_t* cr, const Font& f, cairo_surface_t* glyphs, int x, int y, const std::string& text)
{
    int pen = 0;
    // Unsigned, so that codes above 127 index the width table from its start and not with a
    // negative number.
    for (unsigned char c : text) {
        const int w = f.widths[c];
        const int s = f.cellSize;
        // With 32-pixel cells and a width of 10, 'A' (65) sits in column 1, row 4: sx = 32 + 16 -
        // 5 = 43 and sy = 128.
        const int sx = (c % 16) * s + (s / 2 - w / 2);
        const int sy = (c / 16) * s;
        // A clip can only shrink, so each glyph needs its own save and restore; otherwise the
        // second glyph would be cut to the first one's box.
        cairo_save(cr);
        cairo_rectangle(cr, x + pen, y, w + 2, s);
        cairo_clip(cr);
        // Shifts the whole sheet so that its point (sx, sy) lands on the pen position; the clip
        // hides the other glyphs.
        cairo_set_source_surface(cr, glyphs, x + pen - sx, y - sy);
        cairo_paint(cr);
        cairo_restore(cr);
        pen += w + 3;
    }
}

// Must advance by the same w + 3 as gameText, or centred text drifts. The sum includes the gap
// after the last glyph: widths 10 and 8 give 24.
int gameTextWidth(const Font& f, const std::string& text)
{
    int total = 0;
    for (unsigned char c : text) {
        total += f.widths[c] + 3;
    }
    return total;
}

// The page's layout state. label and frameSet move y on by what they drew; the two box methods
// leave it alone, so their callers must advance it. The lettering is held by reference and must
// outlive the sheet.
class Sheet {
public:
    Sheet(const std::string& gameDir, const FontFace& lettering)
        : root(gameDir + "/"), face(lettering), grass(loadPng(root + gameFiles::grass))
    {
    }

    void label(cairo_t* cr, const std::string& text)
    {
        cairo_set_font_face(cr, face.cairoFace());
        cairo_set_font_size(cr, 16);
        setSource(cr, rgb(230, 230, 230));
        cairo_move_to(cr, margin, y + 16);
        cairo_show_text(cr, text.c_str());
        y += 24;
    }

    // The tile repeats from the origin of the page and not from the box's corner, so boxes at
    // different heights show different parts of it.
    void grassBox(cairo_t* cr, double x, double top, double w, double h)
    {
        PatternPtr p(cairo_pattern_create_for_surface(grass.get()));
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p.get());
        cairo_rectangle(cr, x, top, w, h);
        cairo_fill(cr);
    }

    void whiteBox(cairo_t* cr, double x, double top, double w, double h)
    {
        setSource(cr, rgb(255, 255, 255));
        cairo_rectangle(cr, x, top, w, h);
        cairo_fill(cr);
    }

    // A frame set in a row, on grass and then on white.
    void frameSet(cairo_t* cr, const std::string& title, const gameFiles::FrameSet& set, const std::vector<int>& order,
                  double scale)
    {
        label(cr, title);
        std::vector<SurfacePtr> frames;
        for (int i : order) {
            frames.push_back(loadKeyed(root + gameFiles::frameFile(set, i)));
        }
        // The first frame sets the cell for the whole row, so order must not be empty. The extra 8
        // leaves 4 pixels on each side: a 32-pixel frame at scale 2 takes 72.
        const double cell = widthOf(frames[0].get()) * scale + 8;
        const double rowHeight = heightOf(frames[0].get()) * scale + 8;
        for (int background = 0; background < 2; ++background) {
            if (background == 0) {
                grassBox(cr, margin, y, cell * frames.size(), rowHeight);
            } else {
                whiteBox(cr, margin, y, cell * frames.size(), rowHeight);
            }
            for (size_t i = 0; i < frames.size(); ++i) {
                blit(cr, frames[i].get(), margin + i * cell + 4, y + 4, scale);
            }
            y += rowHeight + 4;
        }
        y += 8;
    }

    // Declared before grass because members are initialised in this order and grass is loaded from
    // a path built on root.
    std::string root; // the game folder, with a slash at the end
    const FontFace& face;
    SurfacePtr grass;
    double y = margin;
};

// Loads every vehicle, shot and explosion picture once. The root passed in must already end in a
// slash, as file names are appended directly.
struct Sprites {
    explicit Sprites(const std::string& root)
    {
        for (int i = 0; i < 16; ++i) {
            player[static_cast<size_t>(i)] = loadKeyed(root + gameFiles::frameFile(gameFiles::playerSet, i));
        }
        for (int i = 0; i < 8; ++i) {
            const auto n = static_cast<size_t>(i);
            tank[n] = loadKeyed(root + gameFiles::frameFile(gameFiles::tankSet, i));
            jeep[n] = loadKeyed(root + gameFiles::frameFile(gameFiles::jeepSet, i));
            gun[n] = loadKeyed(root + gameFiles::frameFile(gameFiles::jeepGunSet, i));
            explosion[n] = loadKeyed(root + gameFiles::frameFile(gameFiles::explosionSet, i));
        }
        shell = loadKeyed(root + gameFiles::tankBullet);
        round = loadKeyed(root + gameFiles::jeepBullet);
        // The flash carries its own soft alpha, so it is loaded as it is, without the white key.
        flash = loadPng(root + gameFiles::muzzleFlash);
    }

    // A jeep with its gun (and flash) placed the way the game places them.
    void drawJeep(cairo_t* cr, int x, int y, int k, int d, bool firing, double scale = 1.0) const
    {
        // k picks the body frame and the gun's mount on it; d picks the gun frame and the flash
        // step, so the gun can turn independently of the body.
        const MountPoint m = jeepGunMounts[static_cast<size_t>(k)];
        cairo_surface_t* g = gun[static_cast<size_t>(d)].get();
        cairo_surface_t* g0 = gun[0].get();
        blit(cr, jeep[static_cast<size_t>(k)].get(), x, y, scale);
        // Centres the gun on the mount. Halves are taken in unscaled pixels and then scaled: a
        // mount at x = 20 with a gun 16 wide at scale 2 gives x + 24.
        blit(cr, g, x + (m.x - widthOf(g) / 2) * scale, y + (m.y - heightOf(g) / 2) * scale, scale);
        if (firing) {
            // Half the size of gun frame 0 is the step unit for every direction, whatever the size
            // of frame d. The resulting point is the flash's top-left corner, not its middle.
            const int hw = widthOf(g0) / 2;
            const int hh = heightOf(g0) / 2;
            const MountPoint step = flashSteps[static_cast<size_t>(d)];
            blit(cr, flash.get(), x + (m.x + step.x * hw) * scale, y + (m.y + step.y * hh) * scale, scale);
        }
    }

    std::array<SurfacePtr, 16> player;
    std::array<SurfacePtr, 8> tank;
    std::array<SurfacePtr, 8> jeep;
    std::array<SurfacePtr, 8> gun;
    std::array<SurfacePtr, 8> explosion;
    SurfacePtr shell;
    SurfacePtr round;
    SurfacePtr flash;
};

// The battlefield as the game composes it at a wave start.
SurfacePtr composeBattlefield(const std::string& root)
{
    constexpr int w = 1280;
    constexpr int h = 640;
    // Later pictures cover earlier ones, so the order is ground, road, craters, wire and last the
    // guard house.
    SurfacePtr field(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    ContextPtr context(cairo_create(field.get()));
    cairo_t* cr = context.get();
    auto tile = [&](const char* name, int x, int y) {
        SurfacePtr t = loadPng(root + name);
        blit(cr, t.get(), x, y);
    };
    SurfacePtr grass = loadPng(root + gameFiles::grass);
    for (int y = 0; y < h; y += heightOf(grass.get())) {
        for (int x = 0; x < w; x += widthOf(grass.get())) {
            blit(cr, grass.get(), x, y);
        }
    }
    SurfacePtr road = loadPng(root + gameFiles::road);
    for (int y = 0; y < h; y += heightOf(road.get())) {
        blit(cr, road.get(), 800, y);
    }
    tile(gameFiles::largeCrater, 320, 400);
    for (const auto& [x, y] : {std::pair<int, int>{1060, 200}, {810, 450}, {960, 390}}) {
        tile(gameFiles::smallCrater, x, y);
    }
    SurfacePtr wire = loadPng(root + gameFiles::barbedWire);
    const int ww = widthOf(wire.get());
    for (int x = 0; x < w - ww; x += ww) {
        // Skips the pieces whose left edge falls in 795..887, which leaves an opening in the wire
        // where the road and guard house stand.
        if (x < 795 || x > 887) {
            blit(cr, wire.get(), x, 11);
        }
    }
    tile(gameFiles::guardHouse, 795, 0);
    return field;
}

} // namespace

void writeContactSheet(const std::string& gameDir, const std::string& sheetPath, const FontFace& lettering)
{
    Sheet sheet(gameDir, lettering);
    const Sprites sprites(sheet.root);
    const Font font = readFont(sheet.root + gameFiles::fontDirectory);

    // A working height only: the page is cropped at the end, but anything drawn below this line is
    // lost, so new sections may need it raised.
    constexpr int sheetHeight = 5200;
    Canvas canvas(sheetWidth, sheetHeight);
    cairo_t* cr = canvas.cr();
    setSource(cr, rgb(40, 42, 46));
    cairo_paint(cr);

    std::vector<int> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back(i);
    }
    const std::vector<int> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    sheet.frameSet(cr, "player 0..15 (x2)", gameFiles::playerSet, sixteen, 2);
    sheet.frameSet(cr, "enemy tank 0..7 (x2)", gameFiles::tankSet, eight, 2);
    sheet.frameSet(cr, "jeep 0..7 (x2)", gameFiles::jeepSet, eight, 2);
    sheet.frameSet(cr, "jeep gun 0..7 (x4)", gameFiles::jeepGunSet, eight, 4);
    sheet.frameSet(cr, "explosion in play order 7, 6, ..., 1, then 0 (x2)", gameFiles::explosionSet, {7, 6, 5, 4, 3, 2, 1, 0},
                   2);

    sheet.label(cr, "jeeps with gun d = k and d = k + 3, firing (x2); bullets and flash (x6)");
    for (int background = 0; background < 2; ++background) {
        const double top = sheet.y;
        if (background == 0) {
            // 16 * 96 is 1536, so the width comes out as 1440, the same as the white box.
            sheet.grassBox(cr, margin, top, 16 * 96 > 1400 ? 1440 : 16 * 96, 100);
        } else {
            sheet.whiteBox(cr, margin, top, 1440, 100);
        }
        for (int k = 0; k < 8; ++k) {
            sprites.drawJeep(cr, margin + 4 + k * 2 * 92, static_cast<int>(top) + 6, k, k, true, 2);
            // Each k takes two slots of 92 pixels, so the last pair starts at 1312 and 1404,
            // inside the box's right edge at 1460. The remainder wraps the gun direction: k = 6
            // gives d = 1.
            sprites.drawJeep(cr, margin + 4 + k * 2 * 92 + 92, static_cast<int>(top) + 6, k, (k + 3) % 8, true, 2);
        }
        sheet.y += 104;
    }
    for (int background = 0; background < 2; ++background) {
        const double top = sheet.y;
        if (background == 0) {
            sheet.grassBox(cr, margin, top, 200, 60);
        } else {
            sheet.whiteBox(cr, margin, top, 200, 60);
        }
        blit(cr, sprites.shell.get(), margin + 10, top + 10, 6);
        blit(cr, sprites.round.get(), margin + 60, top + 10, 6);
        blit(cr, sprites.flash.get(), margin + 110, top + 6, 6);
        sheet.y += 64;
    }
    sheet.y += 8;

    sheet.label(cr, "tiles: grass 2x2 (seams at the middle), then road x3 down, craters, wire x8, guard house (x1 and x2)");
    {
        SurfacePtr grass = loadPng(sheet.root + gameFiles::grass);
        const int gw = widthOf(grass.get());
        const int gh = heightOf(grass.get());
        // Four copies of a large tile would run off the sheet: shrink them to fit.
        const double scale = std::min(1.0, (sheetWidth - 2.0 * margin) / (2.0 * gw));
        // A tile 1200 pixels wide gives a scale of 1440 / 2400 = 0.6; one 400 wide stays at 1. The
        // copies touch, so any seam shows.
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                blit(cr, grass.get(), margin + i * gw * scale, sheet.y + j * gh * scale, scale);
            }
        }
        sheet.y += 2 * gh * scale + 10;
    }
    {
        const double top = sheet.y;
        const double x = margin;
        const double w = sheetWidth - 2 * margin;
        for (int background = 0; background < 2; ++background) {
            const double boxTop = top + background * 250;
            if (background == 0) {
                sheet.grassBox(cr, x, boxTop, w, 240);
            } else {
                sheet.whiteBox(cr, x, boxTop, w, 240);
            }
            SurfacePtr road = loadPng(sheet.root + gameFiles::road);
            // The road copies start 40 pixels above the box and can run past its bottom, so they
            // are clipped to it. The restore lifts the clip before the other tiles are drawn.
            cairo_save(cr);
            cairo_rectangle(cr, x, boxTop, w, 240);
            cairo_clip(cr);
            for (int i = 0; i < 3; ++i) {
                blit(cr, road.get(), x + 10, boxTop + i * heightOf(road.get()) - 40);
            }
            cairo_restore(cr);
            // The temporary surface lives until the end of the full statement, which is long
            // enough for blit to paint it.
            blit(cr, loadPng(sheet.root + gameFiles::largeCrater).get(), x + 120, boxTop + 10);
            blit(cr, loadPng(sheet.root + gameFiles::smallCrater).get(), x + 240, boxTop + 10);
            SurfacePtr wire = loadPng(sheet.root + gameFiles::barbedWire);
            for (int i = 0; i < 8; ++i) {
                blit(cr, wire.get(), x + 120 + i * widthOf(wire.get()), boxTop + 100);
            }
            blit(cr, loadPng(sheet.root + gameFiles::guardHouse).get(), x + 120, boxTop + 140);
            blit(cr, loadPng(sheet.root + gameFiles::guardHouse).get(), x + 300, boxTop + 10, 2);
            blit(cr, loadPng(sheet.root + gameFiles::barbedWire).get(), x + 520, boxTop + 20, 4);
        }
        // The second box starts 250 down and is 240 high, so the pair ends at 490.
        sheet.y = top + 490 + 10;
    }

    sheet.label(cr, "title (with the game's prompt), victory, defeat (x1/2); steel plate x1 with bar at 70 and a score");
    {
        const double top = sheet.y;
        SurfacePtr white = fontSurface(font, rgb(255, 255, 255), 0.5);
        SurfacePtr black = fontSurface(font, rgb(0, 0, 0), 0.5);
        SurfacePtr title = loadPng(sheet.root + gameFiles::title);
        {
            // The prompt is drawn into the picture in memory, not the file, so both the half-size
            // copy and the full-size one further down show it. It is centred on x = 400.
            ContextPtr tc(cairo_create(title.get()));
            const std::string prompt = "Press Any Key To Begin";
            gameText(tc.get(), font, white.get(), 400 - gameTextWidth(font, prompt) / 2, 520, prompt);
        }
        blit(cr, title.get(), margin, top, 0.5);
        blit(cr, loadPng(sheet.root + gameFiles::win).get(), margin + 420, top, 0.5);
        blit(cr, loadPng(sheet.root + gameFiles::lose).get(), margin + 840, top, 0.5);
        sheet.y = top + 310;

        SurfacePtr plate = loadPng(sheet.root + gameFiles::steelPlate);
        {
            ContextPtr pc(cairo_create(plate.get()));
            cairo_t* p = pc.get();
            // The full bar is 200 wide and the red then covers its left 60, leaving 140, or 70 per
            // cent, in the first colour.
            cairo_set_source_rgb(p, 50 / 255.0, 0, 1);
            cairo_rectangle(p, 170, 30, 200, 15);
            cairo_fill(p);
            cairo_set_source_rgb(p, 1, 0, 0);
            cairo_rectangle(p, 170, 30, 60, 15);
            cairo_fill(p);
            gameText(p, font, black.get(), 650, 19, "12345678");
        }
        blit(cr, plate.get(), margin, sheet.y);
        sheet.y += 70;
        blit(cr, title.get(), margin, sheet.y);
        sheet.y += 610;
    }

    sheet.label(cr, "glyph sheet and lines set as the game sets them");
    {
        const double top = sheet.y;
        // The glyphs are white, so they need a dark ground to show. The text panel starts 400 to
        // the right, which leaves that much width for the glyph sheet.
        setSource(cr, rgb(0, 0, 0));
        cairo_rectangle(cr, margin, top, font.sheetSize, font.sheetSize);
        cairo_fill(cr);
        SurfacePtr solid = fontSurface(font, rgb(255, 255, 255), 1.0);
        SurfacePtr white = fontSurface(font, rgb(255, 255, 255), 0.5);
        blit(cr, solid.get(), margin, top);
        setSource(cr, rgb(0, 0, 0));
        cairo_rectangle(cr, margin + 400, top, 900, 200);
        cairo_fill(cr);
        const std::string rank = "Your Rank:  General of the Army";
        const std::string score = "Your Score:  123456";
        gameText(cr, font, white.get(), margin + 410, static_cast<int>(top) + 10, score);
        gameText(cr, font, white.get(), margin + 410, static_cast<int>(top) + 50, rank);
        gameText(cr, font, solid.get(), margin + 410, static_cast<int>(top) + 90,
                 "The quick brown fox jumps over 12 lazy dogs.");
        gameText(cr, font, solid.get(), margin + 410, static_cast<int>(top) + 130,
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 !?%");
        sheet.y = top + font.sheetSize + 20;
    }

    sheet.label(cr, "battlefield x1, composed like the game, x 400..1280 y 0..640, with vehicles");
    {
        // The vehicles are painted onto the field in its own coordinates first; only then is the
        // finished field copied to the page.
        SurfacePtr field = composeBattlefield(sheet.root);
        ContextPtr fc(cairo_create(field.get()));
        cairo_t* f = fc.get();
        blit(f, sprites.player[0].get(), 824, 200);
        blit(f, sprites.player[3].get(), 700, 300);
        blit(f, sprites.player[13].get(), 560, 140);
        blit(f, sprites.shell.get(), 844 + 20, 160);
        blit(f, sprites.tank[3].get(), 1000, 120);
        blit(f, sprites.tank[6].get(), 620, 420);
        blit(f, sprites.tank[1].get(), 840, 380);
        sprites.drawJeep(f, 1100, 300, 5, 7, true);
        sprites.drawJeep(f, 960, 500, 2, 1, false);
        sprites.drawJeep(f, 480, 250, 0, 3, true);
        blit(f, sprites.round.get(), 1060, 296);
        blit(f, sprites.explosion[5].get(), 1150, 480);
        blit(f, sprites.explosion[3].get(), 700, 540);
        cairo_save(cr);
        // Shifting the field by 400 puts its column 400 at the margin, and the clip hides the
        // columns to the left of that. The 880 is 1280 - 400.
        cairo_rectangle(cr, margin, sheet.y, 880, 640);
        cairo_clip(cr);
        blit(cr, field.get(), margin - 400, sheet.y);
        cairo_restore(cr);
        sheet.y += 650;
    }

    const Raster finished = toRaster(canvas.surface());
    // Keeps one margin below the last section: a cursor at 4300 gives a height of 4320. The
    // minimum stops the copy from reading past the canvas.
    Raster cropped(sheetWidth, std::min(sheetHeight, static_cast<int>(sheet.y) + margin));
    for (int y = 0; y < cropped.height; ++y) {
        for (int x = 0; x < sheetWidth; ++x) {
            cropped.at(x, y) = finished.at(x, y);
        }
    }
    SurfacePtr out = toSurface(cropped);
    if (cairo_surface_write_to_png(out.get(), sheetPath.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + sheetPath);
    }
}
