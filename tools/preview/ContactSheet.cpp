// One picture of everything the generators made, drawn by the game itself:
// every frame set loaded and colour-keyed by the game's loader, jeeps with
// their guns and flashes placed by the game's vehicles, the battlefield as
// the game composes it with a wave in progress on it, the screen of that
// wave with its panel, the title and closing screens as the game draws them,
// and the font with lines set by the game's own text code. Anything wrong in
// how the game puts the art together shows here as it would in play.
//
//   contact_sheet SHEET.png   (run in the game folder)
//
// Beside it goes SHEET-deuteranopia.png, the same page as a player without
// green-sensitive cones sees it (the commonest red-green colour blindness),
// to check that the three kinds of vehicle and the shells still tell apart.
//
// Runs on SDL's dummy video and audio drivers; the labels are set in the
// game's font.

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "input/KeyEvent.h"
#include "shell/Entry.h"
#include "text/Font.h"
#include "vehicles/Enemy.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int sheetWidth = 1680;
constexpr int sheetHeight = 6000;
constexpr int margin = 20;
constexpr int gap = 10;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "contact_sheet: %s\n", message.c_str());
    std::exit(1);
}

// 32-bit surfaces in the layout Cairo's RGB24 uses, so the finished sheet
// goes to PNG row by row.
SurfacePtr canvas(int w, int h)
{
    SurfacePtr s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    if (!s) {
        fail(std::string("no surface: ") + SDL_GetError());
    }
    return s;
}

void fill(SDL_Surface* target, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect area = rectAt(x, y, w, h);
    SDL_FillRect(target, &area, SDL_MapRGB(target->format, r, g, b));
}

// The grass tile repeated over an area, as the battlefield repeats it.
void grassUnder(SDL_Surface* target, SDL_Surface* grass, int x, int y, int w, int h)
{
    SDL_Rect clip = rectAt(x, y, w, h);
    SDL_SetClipRect(target, &clip);
    for (int ty = y; ty < y + h; ty += grass->h) {
        for (int tx = x; tx < x + w; tx += grass->w) {
            blitAt(grass, target, tx, ty);
        }
    }
    SDL_SetClipRect(target, nullptr);
}

// Every sprite is shown twice: on grass, as in play, and on white, where a
// stray pixel or a fringe round the colour key stands out.
void lay(SDL_Surface* target, SDL_Surface* grass, bool onGrass)
{
    if (onGrass) {
        grassUnder(target, grass, 0, 0, target->w, target->h);
    } else {
        fill(target, 0, 0, target->w, target->h, 255, 255, 255);
    }
}

void readRgb(SDL_Surface* s, int x, int y, Uint8* rgb)
{
    const int bytes = s->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes,
                static_cast<std::size_t>(bytes));
    SDL_GetRGB(value, s->format, &rgb[0], &rgb[1], &rgb[2]);
}

// Nearest-neighbour enlargement: every game pixel stays a crisp square.
SurfacePtr magnified(SDL_Surface* source, int factor)
{
    SurfacePtr out = canvas(source->w * factor, source->h * factor);
    SDL_LockSurface(source);
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            Uint8 rgb[3];
            readRgb(source, x / factor, y / factor, rgb);
            row[x] = static_cast<Uint32>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        }
    }
    SDL_UnlockSurface(source);
    return out;
}

// Half size, each pixel the mean of four.
SurfacePtr halved(SDL_Surface* source)
{
    SurfacePtr out = canvas(source->w / 2, source->h / 2);
    SDL_LockSurface(source);
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                Uint8 rgb[3];
                readRgb(source, 2 * x + k % 2, 2 * y + k / 2, rgb);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += rgb[c];
                }
            }
            row[x] = static_cast<Uint32>((sum[0] / 4) << 16 | (sum[1] / 4) << 8 | (sum[2] / 4));
        }
    }
    SDL_UnlockSurface(source);
    return out;
}

SurfacePtr copyOf(SDL_Surface* source)
{
    SurfacePtr out = canvas(source->w, source->h);
    SDL_BlitSurface(source, nullptr, out.get(), nullptr);
    return out;
}

// The key that ends a wait on the title or closing screen.
void pushKeyPress()
{
    SDL_Event press = keyEvent(SDLK_RETURN, true);
    SDL_PushEvent(&press);
}

// Deuteranopia as Machado, Oliveira and Fernandes (2009) model it, at full
// severity: a matrix on linear RGB.
void simulateDeuteranopia(SDL_Surface* page)
{
    constexpr double m[3][3] = {{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}};
    std::array<double, 256> linear{};
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        linear[static_cast<std::size_t>(i)] =
            c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    auto encoded = [](double c) {
        c = std::clamp(c, 0.0, 1.0);
        const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return static_cast<Uint32>(std::lround(v * 255));
    };
    for (int y = 0; y < page->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + y * page->pitch);
        for (int x = 0; x < page->w; ++x) {
            const double in[3] = {linear[row[x] >> 16 & 0xFF], linear[row[x] >> 8 & 0xFF],
                                  linear[row[x] & 0xFF]};
            Uint32 out = 0;
            for (const auto& weights : m) {
                out = out << 8 |
                      encoded(weights[0] * in[0] + weights[1] * in[1] + weights[2] * in[2]);
            }
            row[x] = out;
        }
    }
}

class Sheet {
public:
    explicit Sheet(SDL_Surface* grassTile)
        : page(canvas(sheetWidth, sheetHeight)),
          labels(gameFiles::fontDirectory, 0.92f, 0.92f, 0.92f, 1.0f),
          grass(grassTile)
    {
        fill(page.get(), 0, 0, sheetWidth, sheetHeight, 40, 42, 46);
    }

    void label(const std::string& text)
    {
        labels.drawText(page.get(), margin, y, text.c_str());
        y += labels.cellSize + 4;
    }

    // Puts a picture at the left margin, or `x` further right, without
    // moving down; `advance` then moves below the tallest picture put.
    void put(SDL_Surface* picture, int x = 0)
    {
        blitAt(picture, page.get(), margin + x, y);
        rowHeight = std::max(rowHeight, picture->h);
    }

    void advance()
    {
        y += rowHeight + gap;
        rowHeight = 0;
    }

    // A strip of cells, first on grass and then on white, each filled by
    // `draw(strip, cellX, cellY, index)`, magnified by `scale`.
    template <typename Draw> void strips(int count, int cellW, int cellH, int scale, Draw draw)
    {
        for (int background = 0; background < 2; ++background) {
            SurfacePtr strip = canvas(count * cellW, cellH);
            lay(strip.get(), grass, background == 0);
            for (int i = 0; i < count; ++i) {
                draw(strip.get(), i * cellW, 0, i);
            }
            put(scale == 1 ? strip.get() : magnified(strip.get(), scale).get());
            advance();
        }
        y += gap;
    }

    // A frame set in the order given, each frame centred in its cell.
    void frameSet(const std::string& title, SDL_Surface* const* frames,
                  const std::vector<int>& order, int scale)
    {
        label(title);
        const int cellW = frames[0]->w + 4;
        const int cellH = frames[0]->h + 4;
        strips(static_cast<int>(order.size()), cellW, cellH, scale,
               [&](SDL_Surface* strip, int x, int cy, int i) {
                   blitAt(frames[order[static_cast<std::size_t>(i)]], strip, x + 2, cy + 2);
               });
    }

    // Writes the used part of the page.
    void save(const std::string& path)
    {
        const int height = std::min(sheetHeight, y + margin);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetWidth, height);
        cairo_surface_flush(out);
        unsigned char* data = cairo_image_surface_get_data(out);
        const int stride = cairo_image_surface_get_stride(out);
        for (int row = 0; row < height; ++row) {
            std::memcpy(data + row * stride,
                        static_cast<const Uint8*>(page->pixels) + row * page->pitch,
                        static_cast<std::size_t>(sheetWidth) * 4);
        }
        cairo_surface_mark_dirty(out);
        const cairo_status_t status = cairo_surface_write_to_png(out, path.c_str());
        cairo_surface_destroy(out);
        if (status != CAIRO_STATUS_SUCCESS) {
            fail("cannot write " + path + ": " + cairo_status_to_string(status));
        }
    }

    SurfacePtr page;
    Font labels;
    SDL_Surface* grass;
    int y = margin;
    int rowHeight = 0;
};

std::vector<int> upTo(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A jeep drawn by the game's own vehicle code: body frame k, gun turned to
// d, firing.
void drawJeep(SDL_Surface* ground, int x, int y, int k, int d)
{
    Enemy jeep(ground, Jeep);
    jeep.place(rectAt(x, y), valuesOf(Jeep).headings);
    jeep.heading = jeep.frame = k;
    jeep.gunDirection = d;
    jeep.muzzleFlash = 1;
    jeep.draw();
}

// A second of wave 2 with the controls held as a player would hold them:
// forward and firing throughout, turning right for a quarter of a second, so
// the view has scrolled and bullets are out.
void playSomeFrames(Battle& battle)
{
    for (int frame = 0; frame < 60; ++frame) {
        battle.throttle = Battle::forwardThrottle;
        battle.turn = frame >= 10 && frame < 25 ? 1 : 0;
        battle.fire = true;
        if (battle.step() == 0 || battle.isOver()) {
            break;
        }
    }
}

// Every frame of a set in order, titled with the frames it shows.
void wholeSet(Sheet& sheet, const char* what, const gameFiles::FrameSet& set, int scale)
{
    sheet.frameSet(std::string(what) + " 0.." + std::to_string(set.count - 1) + " (x" +
                       std::to_string(scale) + ")",
                   framesOf(set), upTo(set.count), scale);
}

// Every frame set as the game's loader keyed it.
void showFrameSets(Sheet& sheet)
{
    wholeSet(sheet, "player", gameFiles::playerSet, 2);
    wholeSet(sheet, "enemy tank", gameFiles::tankSet, 2);
    wholeSet(sheet, "jeep", gameFiles::jeepSet, 2);
    wholeSet(sheet, "jeep gun", gameFiles::jeepGunSet, 4);
    sheet.frameSet("explosion in play order 7 to 1; frame 0 is never shown (x2)", explosionFrames,
                   {7, 6, 5, 4, 3, 2, 1, 0}, 2);
}

void showFiringJeeps(Sheet& sheet)
{
    sheet.label("jeeps drawn by the game, gun at d = k and d = k + 3, firing (x2)");
    const int jeepCell = jeepFrames[0]->w + 4;
    sheet.strips(16, jeepCell, jeepCell, 2, [](SDL_Surface* strip, int x, int y, int i) {
        const int k = i / 2;
        drawJeep(strip, x + 2, y + 2, k, i % 2 == 0 ? k : (k + 3) % 8);
    });
}

void showBullets(Sheet& sheet)
{
    sheet.label("tank shell, jeep round, muzzle flash (x6)");
    // Keyed as a bullet pool keys them when it is armed; the flash never is.
    setWhiteColourKey(tankBulletImage);
    setWhiteColourKey(jeepBulletImage);
    SDL_Surface* const bullets[] = {tankBulletImage, jeepBulletImage, muzzleFlashImage};
    sheet.strips(3, 12, 12, 6, [&](SDL_Surface* strip, int x, int y, int i) {
        SDL_Surface* image = bullets[i];
        blitAt(image, strip, x + 6 - image->w / 2, y + 6 - image->h / 2);
    });
}

void showTiles(Sheet& sheet, SDL_Surface* grass)
{
    sheet.label("tiles on grass and on white: road x3, craters, wire x8, guard house; guard house "
                "and wire x2");
    const SurfacePtr road(loadImage(gameFiles::road));
    const SurfacePtr large(loadImage(gameFiles::largeCrater));
    const SurfacePtr small(loadImage(gameFiles::smallCrater));
    const SurfacePtr wire(loadImage(gameFiles::barbedWire));
    const SurfacePtr house(loadImage(gameFiles::guardHouse));
    const int w = 800;
    const int h = 3 * road->h - 40;
    for (int background = 0; background < 2; ++background) {
        SurfacePtr box = canvas(w, h);
        lay(box.get(), grass, background == 0);
        for (int i = 0; i < 3; ++i) {
            blitAt(road.get(), box.get(), 10, i * road->h - 40);
        }
        blitAt(large.get(), box.get(), 130, 10);
        blitAt(small.get(), box.get(), 250, 10);
        for (int i = 0; i < 8; ++i) {
            blitAt(wire.get(), box.get(), 130 + i * wire->w, 110);
        }
        blitAt(house.get(), box.get(), 130, 150);
        SurfacePtr pair = canvas(house->w + 4 + wire->w, house->h);
        lay(pair.get(), grass, background == 0);
        blitAt(house.get(), pair.get(), 0, 0);
        blitAt(wire.get(), pair.get(), house->w + 4, 0);
        blitAt(magnified(pair.get(), 2).get(), box.get(), 420, 20);
        sheet.put(box.get(), background * (w + gap));
    }
    sheet.advance();
}

// The steel plate along the bottom of the screen, as the entry draws it
// before the first wave.
void drawPlate(SDL_Surface* screen)
{
    const SurfacePtr plate(loadImage(gameFiles::steelPlate));
    plateHeight = plate->h;
    blitAt(plate.get(), screen, 0, screen->h - plateHeight);
}

// Wave 2 a second in, with health and score the bar and the counter can show
// at a glance.
void playIntoAWave(Battle& battle)
{
    enemyCount = 15;
    battle.startWave();
    playSomeFrames(battle);
    battle.score = 123456;
    battle.player->health = std::min(battle.playerHealth(), 65);
    battle.step();
}

void showPictures(Sheet& sheet, SDL_Surface* titleScreen)
{
    sheet.label("title as shown, victory, defeat (x1/2)");
    const SurfacePtr win(loadImage(gameFiles::win));
    const SurfacePtr lose(loadImage(gameFiles::lose));
    int x = 0;
    for (SDL_Surface* picture : {titleScreen, win.get(), lose.get()}) {
        sheet.put(halved(picture).get(), x);
        x += picture->w / 2 + gap;
    }
    sheet.advance();
}

void showWave(Sheet& sheet, SDL_Surface* waveScreen, SDL_Surface* closingScreen,
              SDL_Surface* battlefield)
{
    sheet.label("a wave of 15 after a second of play, score and armour set; the closing screen "
                "after a quit (x1)");
    sheet.put(waveScreen);
    sheet.put(closingScreen, waveScreen->w + gap);
    sheet.advance();

    sheet.label("the whole battlefield at that moment (x1)");
    sheet.put(battlefield);
    sheet.advance();
}

void showFont(Sheet& sheet, const Font& titleFont)
{
    sheet.label("glyph sheet, and lines set as the game sets them");
    const Font solid(gameFiles::fontDirectory, 1, 1, 1, 1);
    SurfacePtr glyphs = canvas(solid.sheetSize, solid.sheetSize);
    fill(glyphs.get(), 0, 0, glyphs->w, glyphs->h, 0, 0, 0);
    SDL_BlitSurface(solid.sheet, nullptr, glyphs.get(), nullptr);
    sheet.put(glyphs.get());
    SurfacePtr lines = canvas(900, 140);
    fill(lines.get(), 0, 0, lines->w, lines->h, 0, 0, 0);
    // The longest line a closing screen can show, then the whole alphabet.
    titleFont.drawText(lines.get(), 10, 10, "Your Rank:  General of the Army");
    solid.drawText(lines.get(), 10, 50, "The quick brown fox jumps over 12 lazy dogs.");
    solid.drawText(lines.get(), 10, 90, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 !?%");
    sheet.put(lines.get(), solid.sheetSize + gap);
    sheet.advance();
}

// Writes the page, then the same page as a player with deuteranopia sees it;
// returns the second one's path.
std::string saveBothViews(Sheet& sheet, const std::string& output)
{
    sheet.save(output);
    simulateDeuteranopia(sheet.page.get());
    const std::string simulated =
        std::filesystem::path(output).replace_extension().string() + "-deuteranopia.png";
    sheet.save(simulated);
    return simulated;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SHEET.png   (run in the game folder)\n", argv[0]);
        return 2;
    }
    const std::string output = std::filesystem::absolute(argv[1]).string();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game's own start: its window format, its audio and music.
    SDL_Surface* screen = startUp();

    const SurfacePtr grass(loadImage(gameFiles::grass));
    Sheet sheet(grass.get());

    loadSpriteSets();
    showFrameSets(sheet);
    showFiringJeeps(sheet);
    showBullets(sheet);
    showTiles(sheet, grass.get());

    // The title screen as the game shows it; the key pushed first is the
    // one that would start the battle.
    pushKeyPress();
    const std::unique_ptr<Font> titleFont = showTitle(screen);
    const SurfacePtr titleScreen = copyOf(screen);

    // A wave as it looks in play, the way the game starts it after the title.
    drawPlate(screen);
    std::srand(20240611u);
    Battle battle(screen, rectAt(0, 0, screenWidth, screenHeight - panelStrip));
    playIntoAWave(battle);
    const SurfacePtr waveScreen = copyOf(screen);
    const SurfacePtr battlefield = copyOf(battle.battlefield);

    // The closing screen after a quit (no outcome picture); the key pushed
    // first is the one that would end the program.
    pushKeyPress();
    showClosing(screen, *titleFont, battle, true);
    const SurfacePtr closingScreen = copyOf(screen);

    showPictures(sheet, titleScreen.get());
    showWave(sheet, waveScreen.get(), closingScreen.get(), battlefield.get());
    showFont(sheet, *titleFont);

    const std::string simulated = saveBothViews(sheet, output);
    battle.teardown();
    std::printf("wrote %s and %s\n", output.c_str(), simulated.c_str());
    return 0;
}
