#include "shell/HallOfFameScreen.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "input/KeyWait.h"
#include "input/PlayerInput.h"
#include "platform/Host.h"
#include "shell/Entry.h"
#include "shell/RankTitle.h"
#include "text/Font.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The screen's places. The shade starts under the title's lettering, so the
// game's name stays above the table as on the title screen.
constexpr int shadeTop = 205;
constexpr Uint8 shadeOpacity = 215;
constexpr int headingY = 214;
constexpr int firstRowY = 254;
constexpr int rowStep = 29;
// Column edges: place and score end at theirs, name and rank start at
// theirs, the wave ends at the right edge. Wide enough for "10.", seven
// digits, "General of the Army" and "victory" in the title font.
constexpr int placeRight = 52;
constexpr int scoreRight = 170;
constexpr int nameLeft = 190;
constexpr int nameRight = 396;
constexpr int rankLeft = 406;
constexpr int waveRight = 786;
// The marked row: yellow at full opacity over a lighter strip (the font
// takes each colour component as all or nothing).
constexpr float markRed = 1.0f;
constexpr float markGreen = 1.0f;
constexpr float markBlue = 0.0f;
constexpr Uint8 stripLevel = 90;
constexpr Uint8 stripOpacity = 120;

void reportRefused(std::size_t refused)
{
    if (refused != 0) {
        std::fprintf(stderr, "Left out %zu damaged line%s of the scores\n", refused,
                     refused == 1 ? "" : "s");
    }
}

void drawRight(SDL_Surface* screen, const Font& font, int right, int y, const std::string& text)
{
    font.drawText(screen, right - font.textWidth(text.c_str()), y, text.c_str());
}

void shade(SDL_Surface* screen, int top, int height, Uint8 level, Uint8 opacity)
{
    const SurfacePtr layer(SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, height, 32, 0, 0, 0, 0));
    if (!layer) {
        return;
    }
    SDL_FillRect(layer.get(), nullptr, SDL_MapRGB(layer->format, level, level, level));
    SDL_SetAlpha(layer.get(), SDL_SRCALPHA, opacity);
    blitAt(layer.get(), screen, 0, top);
}

void drawRow(SDL_Surface* screen, const Font& font, int y, std::size_t place,
             const HallEntry& entry)
{
    drawRight(screen, font, placeRight, y, std::to_string(place + 1) + ".");
    drawRight(screen, font, scoreRight, y, std::to_string(entry.score));
    const std::string name = fittedName(entry.name, nameRight - nameLeft,
                                        [&font](const char* text) { return font.textWidth(text); });
    font.drawText(screen, nameLeft, y, name.c_str());
    font.drawText(screen, rankLeft, y, rankTitle(static_cast<std::uint32_t>(entry.score)));
    drawRight(screen, font, waveRight, y, HallOfFame::waveText(entry.wave));
}

void drawCentred(SDL_Surface* screen, const Font& font, int y, const char* text)
{
    font.drawText(screen, screen->w / 2 - font.textWidth(text) / 2, y, text);
}

} // namespace

std::string fittedName(const std::string& name, int width,
                       const std::function<int(const char*)>& measure)
{
    if (measure(name.c_str()) <= width) {
        return name;
    }
    // A name cut bare ("Nguyen Van Du") reads as someone else's; the dots
    // say there is more of it.
    std::string cut = name;
    while (!cut.empty()) {
        cut.pop_back();
        const std::string shown = cut.substr(0, cut.find_last_not_of(' ') + 1) + "...";
        if (measure(shown.c_str()) <= width) {
            return shown;
        }
    }
    return "";
}

HallEntry battleEntry(Difficulty difficulty, std::int32_t score, int wave, std::time_t now)
{
    HallEntry entry;
    entry.difficulty = difficulty;
    entry.score = score;
    entry.wave = wave;
    char date[16] = "1970-01-01";
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    }
    entry.date = date;
    const PlayerNames names = playerNames();
    entry.name = HallOfFame::accountName(names.comment, names.login);
    if (entry.name.empty()) {
        entry.name = "Player";
    }
    return entry;
}

int keepBattle(const HallEntry& entry, HallOfFame& table)
{
    int place = -1;
    const bool kept = updateScores(HallOfFame::largestText, [&](const std::string& text) {
        table = HallOfFame{};
        reportRefused(table.read(text));
        place = table.enter(entry);
        return place < 0 ? std::string() : table.write();
    });
    return kept ? place : -1;
}

HallOfFame keptHallOfFame()
{
    HallOfFame table;
    reportRefused(table.read(readScores(HallOfFame::largestText)));
    return table;
}

void showHallOfFame(SDL_Surface* screen, const Font& titleFont, const HallOfFame& table,
                    Difficulty difficulty, int place)
{
    const SurfacePtr title(loadImage(gameFiles::title));
    SDL_BlitSurface(title.get(), nullptr, screen, nullptr);
    shade(screen, shadeTop, screen->h - shadeTop, 0, shadeOpacity);
    drawCentred(screen, titleFont, headingY,
                difficulty == Difficulty::recruit ? "Hall of Fame  -  Recruit" : "Hall of Fame");

    const Font markFont(gameFiles::fontDirectory, markRed, markGreen, markBlue, 1.0f);
    const std::vector<HallEntry>& rows = table.table(difficulty);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = firstRowY + static_cast<int>(i) * rowStep;
        const bool marked = static_cast<int>(i) == place;
        if (marked) {
            shade(screen, y - 3, rowStep - 2, stripLevel, stripOpacity);
        }
        drawRow(screen, marked ? markFont : titleFont, y, i, rows[i]);
    }
    drawCentred(screen, titleFont, quitPromptY, quitPrompt);
    SDL_Flip(screen);

    // As the closing screen: the first key read goes on, whatever it is.
    SDL_Event event{};
    pollPlayerEvent(event);
    if (event.type == SDL_QUIT) {
        endProgram(1);
    }
    waitForKey(event);
}

int printScores()
{
    const HallOfFame table = keptHallOfFame();
    std::fputs(table.describe(Difficulty::standard).c_str(), stdout);
    if (!table.table(Difficulty::recruit).empty()) {
        std::fputs("\n", stdout);
        std::fputs(table.describe(Difficulty::recruit).c_str(), stdout);
    }
    return 0;
}
