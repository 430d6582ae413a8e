// The end-to-end tests' eye: renders what the screens of the game must look
// like, from the game's own data files and font code but laid out by the
// numbers the screens are meant to have (not by the game's screen code, whose
// faults the tests are there to catch), and finds things in screen captures.
//
// Runs on SDL's dummy drivers in the game folder given first. Pictures go in
// and out as binary PPM (P6), the format the harness reads without help.
//
//   probe DIR title OUT.ppm              the title screen
//   probe DIR picture NAME OUT.ppm       a picture as the entry shows it
//   probe DIR panel SCORE HEALTH OUT.ppm black screen with the steel plate,
//                                        health bar and score of a wave
//   probe DIR closing CAPTURE.ppm        reads a closing screen: prints
//                                        "score N rank TITLE mismatched M"
//   probe DIR locate CAPTURE.ppm         finds the shown part of the
//                                        battlefield: prints "x y mismatch"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "battlefield/Viewport.h"
#include "shell/HallOfFameScreen.h"
#include "text/Font.h"

#include <SDL.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int screenW = 800;
constexpr int screenH = 600;
constexpr int viewW = 800;
constexpr int viewH = 540;
constexpr int fieldW = 1280;
constexpr int fieldH = 640;

// The score can only grow by whole hundreds.
constexpr int scoreStep = 100;
constexpr int scoreLimit = 5000000;

constexpr const char* rankTitles[] = {
    "Second Lieutenant",
    "First Lieutenant",
    "Captain",
    "Major",
    "Lieutenant Colonel",
    "Colonel",
    "Brigadier General",
    "Major General",
    "Lieutenant General",
    "General",
    "General of the Army",
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int x, int y) const
    {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "probe: %s\n", message.c_str());
    std::exit(2);
}

Picture readPicture(SDL_Surface* surface)
{
    Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.rgb.resize(static_cast<std::size_t>(surface->w) * surface->h * 3);
    SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 value = 0;
            std::memcpy(&value, row + x * bytes, bytes == 2 ? 2 : 4);
            if (bytes == 2) {
                value &= 0xFFFF;
            }
            std::uint8_t* out = &picture.rgb[(static_cast<std::size_t>(y) * surface->w + x) * 3];
            SDL_GetRGB(value, surface->format, &out[0], &out[1], &out[2]);
        }
    }
    SDL_UnlockSurface(surface);
    return picture;
}

void writePpm(const Picture& picture, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()),
              static_cast<std::streamsize>(picture.rgb.size()));
    if (!out) {
        fail(std::string("cannot write ") + path);
    }
}

Picture readPpm(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255) {
        fail(std::string("not a P6 picture: ") + path);
    }
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
    if (!in) {
        fail(std::string("short picture: ") + path);
    }
    return picture;
}

SDL_Surface* startScreen()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fail(SDL_GetError());
    }
    std::atexit(SDL_Quit);
    // The same request as the game's, so the surfaces get the same format.
    SDL_Surface* screen = SDL_SetVideoMode(screenW, screenH, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        fail(SDL_GetError());
    }
    return screen;
}

void fill(SDL_Surface* target, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, r, g, b));
}

void fillRect(SDL_Surface* target, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    SDL_FillRect(target, &rect, SDL_MapRGB(target->format, r, g, b));
}

// Every line of the title and closing screens: centred on the screen's
// width, both halvings truncating.
void drawCentred(SDL_Surface* target, const Font& font, int y, const char* text)
{
    font.drawText(target, screenW / 2 - font.textWidth(text) / 2, y, text);
}

SDL_Surface* blankLike(SDL_Surface* screen, int w, int h)
{
    const SDL_PixelFormat* f = screen->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                f->Amask);
}

std::size_t countMismatches(const Picture& a, const Picture& b, int top, int rows)
{
    std::size_t mismatched = 0;
    for (int y = top; y < top + rows; ++y) {
        if (std::memcmp(a.at(0, y), b.at(0, y), static_cast<std::size_t>(a.width) * 3) == 0) {
            continue;
        }
        for (int x = 0; x < a.width; ++x) {
            if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) {
                ++mismatched;
            }
        }
    }
    return mismatched;
}

int title(SDL_Surface* screen, const char* out)
{
    SDL_Surface* picture = loadImage(gameFiles::title);
    SDL_BlitSurface(picture, nullptr, screen, nullptr);
    SDL_FreeSurface(picture);
    const Font font(gameFiles::fontDirectory, 1, 1, 1, 0.5f);
    drawCentred(screen, font, 520, "Press Any Key To Begin");
    writePpm(readPicture(screen), out);
    return 0;
}

int picture(SDL_Surface* screen, const char* name, const char* out)
{
    fill(screen, 0, 0, 0);
    SDL_Surface* image = loadImage(name);
    SDL_BlitSurface(image, nullptr, screen, nullptr);
    SDL_FreeSurface(image);
    writePpm(readPicture(screen), out);
    return 0;
}

int panel(SDL_Surface* screen, int score, int health, const char* out)
{
    fill(screen, 0, 0, 0);
    SDL_Surface* plate = loadImage(gameFiles::steelPlate);
    const int h = plate->h;
    blitAt(plate, screen, 0, screenH - h);
    SDL_FreeSurface(plate);
    // The score area is kept in a 16-bit copy of the plate and put back from
    // it every frame, so on the screen it shows the plate at 16-bit depth.
    SDL_Rect area;
    area.x = 600;
    area.y = static_cast<Sint16>(screenH - h + 3);
    area.w = 200;
    area.h = static_cast<Uint16>(h);
    SDL_Surface* saved = SDL_CreateRGBSurface(SDL_SWSURFACE, 200, h, 16, 0, 0, 0, 0);
    SDL_BlitSurface(screen, &area, saved, nullptr);
    SDL_BlitSurface(saved, nullptr, screen, &area);
    SDL_FreeSurface(saved);
    const int barY = screenH - static_cast<int>(h * 0.5);
    const int barH = static_cast<int>(h * 0.25);
    fillRect(screen, 170, barY, 200, barH, 50, 0, 255);
    const Font font(gameFiles::fontDirectory, 0, 0, 0, 0.5f);
    const std::string digits = std::to_string(score);
    font.drawText(screen, 650, screenH - static_cast<int>(h * 0.69), digits.c_str());
    const int damage = 200 - 2 * health;
    if (damage > 0) {
        fillRect(screen, 170, barY, damage, barH, 255, 0, 0);
    }
    writePpm(readPicture(screen), out);
    return 0;
}

// Renders one centred line on black and tells whether the capture shows the
// same pixels in those rows.
bool lineMatches(SDL_Surface* strip, const Font& font, const Picture& capture, int y,
                 const std::string& text)
{
    fill(strip, 0, 0, 0);
    drawCentred(strip, font, 0, text.c_str());
    const Picture drawn = readPicture(strip);
    for (int row = 0; row < strip->h && y + row < capture.height; ++row) {
        if (std::memcmp(drawn.at(0, row), capture.at(0, y + row),
                        static_cast<std::size_t>(capture.width) * 3) != 0) {
            return false;
        }
    }
    return true;
}

int closing(SDL_Surface* screen, const char* capturePath)
{
    const Picture capture = readPpm(capturePath);
    if (capture.width != screenW || capture.height != screenH) {
        fail("the capture is not 800 by 600");
    }
    const Font font(gameFiles::fontDirectory, 1, 1, 1, 0.5f);
    SDL_Surface* strip = blankLike(screen, screenW, font.cellSize);

    // Anything else on the screen (the battle still, a picture) is told at
    // once by the last line, before the long search for the score.
    if (!lineMatches(strip, font, capture, 550, "Press Any Key To Quit")) {
        SDL_FreeSurface(strip);
        std::printf("score none rank none mismatched %d\n", screenW * screenH);
        return 0;
    }
    int score = -1;
    for (int candidate = 0; candidate <= scoreLimit; candidate += scoreStep) {
        if (lineMatches(strip, font, capture, 100, "Your Score:  " + std::to_string(candidate))) {
            score = candidate;
            break;
        }
    }
    const char* rank = nullptr;
    for (const char* candidate : rankTitles) {
        if (lineMatches(strip, font, capture, 200, std::string("Your Rank:  ") + candidate)) {
            rank = candidate;
            break;
        }
    }
    SDL_FreeSurface(strip);

    fill(screen, 0, 0, 0);
    if (score >= 0) {
        drawCentred(screen, font, 100, ("Your Score:  " + std::to_string(score)).c_str());
    }
    if (rank != nullptr) {
        drawCentred(screen, font, 200, (std::string("Your Rank:  ") + rank).c_str());
    }
    drawCentred(screen, font, 550, "Press Any Key To Quit");
    const std::size_t mismatched = countMismatches(readPicture(screen), capture, 0, screenH);
    std::printf("score %s rank %s mismatched %zu\n",
                score >= 0 ? std::to_string(score).c_str() : "none", rank ? rank : "none",
                mismatched);
    return 0;
}

// The battlefield as the game paints it at a wave start, in the screen's
// colours: the 16-bit surface the battle draws on, converted as show()
// converts it.
Picture composedBattlefield(SDL_Surface* screen)
{
    SDL_Surface* field = SDL_CreateRGBSurface(SDL_HWSURFACE, fieldW, fieldH, 16, 0, 0, 0, 0);
    SDL_Rect area;
    area.x = 0;
    area.y = 0;
    area.w = viewW;
    area.h = viewH;
    Viewport view;
    view.reset(screen, field, area);
    SDL_Surface* converted = blankLike(screen, fieldW, fieldH);
    SDL_BlitSurface(field, nullptr, converted, nullptr);
    Picture picture = readPicture(converted);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(field);
    return picture;
}

int locate(SDL_Surface* screen, const char* capturePath)
{
    const Picture capture = readPpm(capturePath);
    const Picture field = composedBattlefield(screen);
    // A sparse grid is plenty to tell the places apart, and the vehicles
    // and bullets on it only add a few mismatches at the right place.
    constexpr int gridStep = 4;
    std::vector<std::pair<int, int>> samples;
    for (int y = 0; y < viewH; y += gridStep) {
        for (int x = 0; x < viewW; x += gridStep) {
            samples.emplace_back(x, y);
        }
    }
    std::size_t best = std::numeric_limits<std::size_t>::max();
    int bestX = -1;
    int bestY = -1;
    for (int vy = 0; vy <= fieldH - viewH; ++vy) {
        for (int vx = 0; vx <= fieldW - viewW; ++vx) {
            std::size_t mismatched = 0;
            for (const auto& [x, y] : samples) {
                if (std::memcmp(capture.at(x, y), field.at(vx + x, vy + y), 3) != 0 &&
                    ++mismatched >= best) {
                    break;
                }
            }
            if (mismatched < best) {
                best = mismatched;
                bestX = vx;
                bestY = vy;
            }
        }
    }
    std::printf("%d %d %.4f\n", bestX, bestY,
                static_cast<double>(best) / static_cast<double>(samples.size()));
    return 0;
}

void usage()
{
    fail("usage: probe DIR title|picture|panel|closing|locate|player-name ...");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        usage();
    }
    if (chdir(argv[1]) != 0) {
        fail(std::string("no game folder ") + argv[1]);
    }
    const std::string command = argv[2];
    // The name this account's battles are kept under, by the game's own
    // rule, so the tests need not copy it.
    if (command == "player-name" && argc == 3) {
        std::printf("%s\n", battleEntry(Difficulty::standard, 1, 1, 0).name.c_str());
        return 0;
    }
    SDL_Surface* screen = startScreen();
    if (command == "title" && argc == 4) {
        return title(screen, argv[3]);
    }
    if (command == "picture" && argc == 5) {
        return picture(screen, argv[3], argv[4]);
    }
    if (command == "panel" && argc == 6) {
        return panel(screen, std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    }
    if (command == "closing" && argc == 4) {
        return closing(screen, argv[3]);
    }
    if (command == "locate" && argc == 4) {
        return locate(screen, argv[3]);
    }
    usage();
}
