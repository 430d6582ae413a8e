/*
 * Supplies the parts from which the battle tests build a repeatable game: synthetic map tiles and
 * a font on disk, a patterned plate, queued input events and pixel comparison. SetUp writes the
 * data, enters the scratch directory and then builds the Battle and its first wave; TearDown
 * undoes this in a fixed order. The fixture shares enemyCount, plateHeight and waveStartSeconds
 * with the game code. They are not fixture members, so their values outlive a test unless set
 * again. The picture comparisons convert both sides to one 32-bit layout before looking at pixels.
 */
#include "battle/BattleFixture.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "support/Events.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using testing_support::ScratchDir;

namespace battle_testing {

namespace {

constexpr int fontSheet = 256;
// 256 / 16 = 16 pixels a side, so the sheet holds 16 x 16 cells, one for each of the 256 character
// codes.
constexpr int fontCell = fontSheet / 16;

SDL_Surface* makeRgb24(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
}

// Takes ownership of the tile and frees it after saving, so the caller must not use it again.
// SDL_SaveBMP does not create directories, hence the makeDir first.
void saveTile(const ScratchDir& dir, const char* name, SDL_Surface* tile)
{
    dir.makeDir(std::filesystem::path(name).parent_path().string());
    const std::string path = dir.path() + "/" + name;
    SDL_SaveBMP(tile, path.c_str());
    SDL_FreeSurface(tile);
}

SDL_Surface* flatTile(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* tile = makeRgb24(w, h);
    SDL_FillRect(tile, nullptr, SDL_MapRGB(tile->format, r, g, b));
    // A darker stripe so that a tile placed one pixel off shows.
    SDL_Rect stripe = rectAt(1, 1, static_cast<int>(w / 3), 2);
    SDL_FillRect(tile, &stripe, SDL_MapRGB(tile->format, r / 2, g / 2, b / 2));
    return tile;
}

void writeFont(const ScratchDir& dir)
{
    dir.write(gameFiles::fontFile(gameFiles::fontIni), std::to_string(fontSheet) + "\n");

    std::string raw(static_cast<std::size_t>(fontSheet * fontSheet), '\0');
    for (int y = 0; y < fontSheet; ++y) {
        for (int x = 0; x < fontSheet; ++x) {
            // Cells run left to right, then down. Pixel (20, 40) lies in column 1 of row 2, so its
            // code is 2 * 16 + 1 = 33; its cover is 128 + (33 * 37 + 4 * 11 + 8 * 7) % 128 = 169.
            // The remainder keeps cover within 128 to 255, so no pixel comes out blank.
            const int code = (y / fontCell) * 16 + x / fontCell;
            const int cover = 128 + (code * 37 + (x % fontCell) * 11 + (y % fontCell) * 7) % 128;
            raw[static_cast<std::size_t>(y * fontSheet + x)] = static_cast<char>(cover);
        }
    }
    dir.write(gameFiles::fontFile(gameFiles::fontRaw), raw);

    std::string widths(256, '\0');
    for (int c = 0; c < 256; ++c) {
        // Widths run from 3 to 8 and differ between neighbouring codes: '0' (48) gets 3 and '1'
        // (49) gets 4. A wrong character therefore also shifts the text after it.
        widths[static_cast<std::size_t>(c)] = static_cast<char>(3 + c % 6);
    }
    dir.write(gameFiles::fontFile(gameFiles::fontDat), widths);
}

} // namespace

void writeBattleData(const ScratchDir& dir)
{
    SDL_Surface* grass = makeRgb24(64, 48);
    testing_support::fillPattern(grass);
    saveTile(dir, gameFiles::grass, grass);
    saveTile(dir, gameFiles::road, flatTile(72, 50, 150, 140, 120));
    saveTile(dir, gameFiles::largeCrater, flatTile(60, 40, 90, 70, 40));
    saveTile(dir, gameFiles::smallCrater, flatTile(24, 20, 100, 80, 50));
    saveTile(dir, gameFiles::barbedWire, flatTile(32, 6, 200, 200, 210));
    saveTile(dir, gameFiles::guardHouse, flatTile(90, 30, 160, 60, 30));
    writeFont(dir);
}

SurfacePtr makePlate(SDL_Surface* screen, int rows)
{
    SurfacePtr plate(SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, rows, 32, screen->format->Rmask,
                                          screen->format->Gmask, screen->format->Bmask, 0));
    testing_support::fillPattern(plate.get());
    return plate;
}

void drawPlate(SDL_Surface* screen, SDL_Surface* plate)
{
    // With a 600-row screen and a 60-row plate the top edge is 540. A blit ignores the width and
    // height of the destination rectangle, so zeros do.
    SDL_Rect at = rectAt(0, screen->h - plate->h, 0, 0);
    SDL_BlitSurface(plate, nullptr, screen, &at);
}

void pushKey(SDLKey key, bool pressed)
{
    SDL_Event event = events::keyEvent(pressed ? SDL_KEYDOWN : SDL_KEYUP, key);
    SDL_PushEvent(&event);
}

void pushEvent(Uint8 type)
{
    SDL_Event event;
    // Clears the whole union, so fields that a given event type does not set hold zero and not
    // stack contents.
    std::memset(&event, 0, sizeof event);
    event.type = type;
    SDL_PushEvent(&event);
}

void pushQuit()
{
    pushEvent(SDL_QUIT);
}

void drainEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
}

bool nextEvent(SDL_Event& event)
{
    return SDL_PollEvent(&event) != 0;
}

SurfacePtr toRgb32(SDL_Surface* surface)
{
    // The 1 x 1 surface just lends its pixel format to the conversion and is freed on return.
    SurfacePtr reference(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    return SurfacePtr(SDL_ConvertSurface(surface, reference->format, SDL_SWSURFACE));
}

SurfacePtr inFormatOf(SDL_Surface* surface, SDL_Surface* formatSource)
{
    return SurfacePtr(SDL_ConvertSurface(surface, formatSource->format, SDL_SWSURFACE));
}

::testing::AssertionResult sameColoursIn(SDL_Surface* a, const SDL_Rect& area, SDL_Surface* b,
                                         int bx, int by)
{
    if (a == nullptr || b == nullptr) {
        return ::testing::AssertionFailure() << "missing surface";
    }
    // Keeps the loops below inside both pixel buffers. An area may end exactly on the edge: x 600
    // with width 200 fits a surface 800 wide.
    if (area.x < 0 || area.y < 0 || area.x + area.w > a->w || area.y + area.h > a->h || bx < 0 ||
        by < 0 || bx + area.w > b->w || by + area.h > b->h) {
        return ::testing::AssertionFailure() << "area outside a surface";
    }
    const SurfacePtr ca = toRgb32(a);
    const SurfacePtr cb = toRgb32(b);
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    Uint32 firstA = 0;
    Uint32 firstB = 0;
    for (int y = 0; y < area.h; ++y) {
        // The pitch counts bytes and may include padding, so the row address is worked out on a
        // byte pointer before the cast to 32-bit pixels.
        const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ca->pixels) +
                                                           (area.y + y) * ca->pitch);
        const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(cb->pixels) +
                                                           (by + y) * cb->pitch);
        for (int x = 0; x < area.w; ++x) {
            // The top byte is not part of the colour in this layout, so it is masked off before
            // comparing.
            const Uint32 pa = rowA[area.x + x] & 0xFFFFFFu;
            const Uint32 pb = rowB[bx + x] & 0xFFFFFFu;
            if (pa != pb) {
                if (differing == 0) {
                    firstX = x;
                    firstY = y;
                    firstA = pa;
                    firstB = pb;
                }
                ++differing;
            }
        }
    }
    // An area of zero width or height also ends here, as a match.
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    // std::hex comes after the count and the offsets, so those stay decimal and the two colours
    // print as RRGGBB. The offset is relative to the area, so add area.x and area.y to find the
    // pixel in a.
    return ::testing::AssertionFailure()
           << differing << " pixels differ; first at offset (" << firstX << ", " << firstY
           << "): " << std::hex << firstA << " against " << firstB;
}

::testing::AssertionResult sameColours(SDL_Surface* a, SDL_Surface* b)
{
    // Neither surface may be null: the sizes are read before sameColoursIn gets to its null check.
    if (a->w != b->w || a->h != b->h) {
        return ::testing::AssertionFailure()
               << "sizes " << a->w << "x" << a->h << " and " << b->w << "x" << b->h;
    }
    return sameColoursIn(a, rectAt(0, 0, a->w, a->h), b, 0, 0);
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The order matters. The data must be on disk and the working directory changed before Battle is
// built, and enemy 0 can be parked only after startWave. ASSERT_NE leaves just this function, so a
// derived SetUp has to check HasFatalFailure itself.
void BattleTest::SetUp()
{
    screen = testing_support::startVideo();
    ASSERT_NE(screen, nullptr);
    testing_support::installTestSprites();
    writeBattleData(scratch);
    inScratch = std::make_unique<testing_support::WorkingDir>(scratch.path());

    plate = makePlate(screen, plateRows);
    plateHeight = plate->h;
    drawPlate(screen, plate.get());
    std::srand(fixedSeed);
    enemyCount = 1;
    // The view takes the top 540 rows, which leaves the 60 plate rows of a 600-row screen.
    battle = std::make_unique<Battle>(screen, rectAt(0, 0, 800, 540));
    startWave(1);
    parkFirstEnemy();
    drainEvents();
}

void BattleTest::TearDown()
{
    drainEvents();
    // SetUp may have stopped before the battle existed, so both pointers are checked. The battle
    // goes before the test sprites are released and before the working directory object is
    // dropped.
    if (battle && battle->player) {
        battle->teardown();
    }
    battle.reset();
    testing_support::releaseTestSprites();
    inScratch.reset();
}

void BattleTest::startWave(int count, unsigned seed)
{
    // battle->startWave takes no arguments: the count, seed, plate and clock have to be in place
    // before the call.
    enemyCount = count;
    std::srand(seed);
    drawPlate(screen, plate.get());
    waveStartSeconds = SDL_GetTicks() / 1000;
    battle->startWave();
}

void BattleTest::moveVehicle(Vehicle& vehicle, float x, float y)
{
    // Must run while x and y still give the old place; once they change, the saved pixels would be
    // put back at the wrong spot.
    vehicle.restoreBackground(battle->viewArea);
    vehicle.x = x;
    vehicle.y = y;
    vehicle.saveBackground();
}

void BattleTest::parkFirstEnemy()
{
    // Needs a started wave with at least one enemy.
    moveVehicle(*battle->enemies[0], 1200.0f, 590.0f);
}

void BattleTest::stepFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        battle->step();
    }
}

void BattleTest::setSecondsIntoWave(unsigned t)
{
    // Stay clear of a second's end, so the hit test reads the same second.
    while (SDL_GetTicks() % 1000 > 700) {
        SDL_Delay(5);
    }
    // At 12650 ms with t = 5 the start becomes 12 - 5 = 7, so the wave appears 5 seconds old. If t
    // exceeds the clock the value wraps, but an unsigned subtraction from the clock still gives t.
    waveStartSeconds = SDL_GetTicks() / 1000 - t;
}

} // namespace battle_testing
