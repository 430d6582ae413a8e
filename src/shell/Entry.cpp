#include "shell/Entry.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "input/KeyWait.h"
#include "input/PlayerInput.h"
#include "platform/FramePacer.h"
#include "platform/Host.h"
#include "shell/CommandLine.h"
#include "shell/HallOfFameScreen.h"
#include "shell/RankTitle.h"
#include "text/Font.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

int screenWidth = screenGeometry::width;
int screenHeight = screenGeometry::height;
int screenDepth = screenGeometry::depth;

namespace {

constexpr int firstWave = 10;
constexpr int waveGrowth = 5;
constexpr int lastWave = 29;
constexpr Uint32 outcomeMilliseconds = 3000;

// The wave the last battle ended in, kept as it is played: a quit overwrites
// enemyCount.
int lastWaveNumber = 1;

void drawCentred(SDL_Surface* screen, const Font& font, int y, const char* text)
{
    font.drawText(screen, screen->w / 2 - font.textWidth(text) / 2, y, text);
}

void blitPlate(SDL_Surface* screen, SDL_Surface* plate)
{
    blitAt(plate, screen, 0, screenHeight - plateHeight);
}

void fillScreen(SDL_Surface* screen, Uint8 level)
{
    SDL_Rect whole = rectAt(0, 0, screenWidth, screenHeight);
    SDL_FillRect(screen, &whole, SDL_MapRGB(screen->format, level, level, level));
}

// A delay that keeps the music going: the fade-out before the outcome picture
// ends inside it, and the music must fade back in on time.
void holdFor(Uint32 milliseconds)
{
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < milliseconds) {
        serviceMusic();
        // Often enough for the music's restart, seldom enough to cost nothing.
        delayFor(30);
    }
}

// The screens' first poll lets any key press through; a close request is
// still honoured at once, or a window closed that early would stay open.
void firstPoll(SDL_Event& event)
{
    pollPlayerEvent(event);
    if (event.type == SDL_QUIT) {
        endProgram(1);
    }
}

} // namespace

SDL_Surface* startUp(const CommandLine& options)
{
    WindowRequest window;
    window.pictureWidth = screenWidth;
    window.pictureHeight = screenHeight;
    window.depth = screenDepth;
    window.fullscreen = options.fullscreen;
    window.scale = options.scale;
    const OpenedScreen opened = openScreen(window);
    if (opened.failure == OpenedScreen::videoStart) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        endProgram(1);
    }
    if (opened.failure == OpenedScreen::videoMode) {
        std::printf("Unable to set %dx%d video: %s\n", screenWidth, screenHeight, SDL_GetError());
        endProgram(1);
    }
    SDL_Surface* screen = opened.screen;
    if (openAudio() != 0) {
        startMusic();
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_WM_SetCaption("Vorthane", "Vorthane");
    return screen;
}

SDL_Surface* startUp()
{
    return startUp(CommandLine{});
}

std::unique_ptr<Font> showTitle(SDL_Surface* screen)
{
    const SurfacePtr title(loadImage(gameFiles::title));
    SDL_BlitSurface(title.get(), nullptr, screen, nullptr);
    auto titleFont = std::make_unique<Font>(gameFiles::fontDirectory, 1.0f, 1.0f, 1.0f, 0.5f);
    drawCentred(screen, *titleFont, 520, "Press Any Key To Begin");
    SDL_Flip(screen);

    // A key press read by the first poll starts the battle whatever the key,
    // Escape included.
    SDL_Event event{};
    firstPoll(event);
    waitForKey(event);
    return titleFont;
}

bool runWaves(SDL_Surface* screen, SDL_Surface* plate, Battle& battle, FramePacer& pacer,
              const std::function<void(Battle&)>& beforeStep)
{
    setPadMeaning(PadMeaning::battle);
    enemyCount = firstWave;
    battle.startWave();
    waveStartSeconds = SDL_GetTicks() / 1000;
    pacer.restart();

    for (;;) {
        lastWaveNumber = (enemyCount - firstWave) / waveGrowth + 1;
        while (!battle.isOver() && battle.enemiesLeft() != 0) {
            if (beforeStep) {
                beforeStep(battle);
            }
            if (battle.step() == 0) {
                // 31 tells the wave loop below to stop as well.
                enemyCount = 31;
                return true;
            }
            SDL_Flip(screen);
            pacer.wait();
            serviceMusic();
        }
        if (battle.playerHealth() <= 0 || enemyCount > lastWave) {
            return false;
        }
        enemyCount += waveGrowth;
        fillScreen(screen, 255);
        SDL_Flip(screen);
        pacer.wait();
        blitPlate(screen, plate);
        waveStartSeconds = SDL_GetTicks() / 1000;
        battle.startWave();
        pacer.restart();
    }
}

int waveReached(const Battle& battle, bool quitRequested)
{
    // The last wave is the first whose count passes lastWave.
    const int lastNumber = (lastWave + 1 - firstWave) / waveGrowth + 1;
    if (!quitRequested && lastWaveNumber == lastNumber && battle.enemiesLeft() == 0) {
        return HallEntry::victoryWave;
    }
    return lastWaveNumber;
}

void showClosing(SDL_Surface* screen, const Font& titleFont, Battle& battle, bool quitRequested,
                 Difficulty difficulty)
{
    setPadMeaning(PadMeaning::screens);
    Mix_FadeOutMusic(1000);
    if (!quitRequested) {
        const SurfacePtr outcome(
            loadImage(battle.enemiesLeft() > 0 ? gameFiles::lose : gameFiles::win));
        SDL_BlitSurface(outcome.get(), nullptr, screen, nullptr);
        SDL_Flip(screen);
        holdFor(outcomeMilliseconds);
        // A player still firing when the battle ends would otherwise end
        // the program with the first key of the score screen, unseen.
        dropPendingInput();
    }

    fillScreen(screen, 0);
    char scoreLine[64];
    std::snprintf(scoreLine, sizeof scoreLine, "Your Score:  %d",
                  static_cast<int>(battle.getScore()));
    drawCentred(screen, titleFont, 100, scoreLine);
    const char* rank = rankTitle(static_cast<std::uint32_t>(battle.getScore()));
    char rankLine[64];
    std::snprintf(rankLine, sizeof rankLine, "Your Rank:  %s", rank);
    drawCentred(screen, titleFont, 200, rankLine);
    // Said only for the gentler battle: the design's screen stays as it is.
    if (difficulty == Difficulty::recruit) {
        drawCentred(screen, titleFont, 300, "Recruit");
    }
    drawCentred(screen, titleFont, quitPromptY, quitPrompt);
    SDL_Flip(screen);
    announceResult(battle.getScore(), rank, ClosingLines{scoreLine, rankLine});

    SDL_Event event{};
    firstPoll(event);
    waitForKey(event);
}

int runGame(const CommandLine& options)
{
    SDL_Surface* screen = startUp(options);
    const std::unique_ptr<Font> titleFont = showTitle(screen);

    const SurfacePtr plate(loadImage(gameFiles::steelPlate));
    plateHeight = plate->h;
    blitPlate(screen, plate.get());
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadSpriteSets();

    const SDL_Rect viewArea = rectAt(0, 0, screenWidth, screenHeight - panelStrip);
    Battle battle(screen, viewArea);
    const Difficulty difficulty = options.recruit ? Difficulty::recruit : Difficulty::standard;
    battle.rules = rulesOf(difficulty);
    FramePacer pacer;
    const bool quitRequested = runWaves(screen, plate.get(), battle, pacer);

    // Kept before the closing screen, so closing the window there (which
    // ends the program at once) still keeps the battle.
    HallOfFame table;
    const int place =
        keepBattle(battleEntry(difficulty, battle.getScore(), waveReached(battle, quitRequested),
                               std::time(nullptr)),
                   table);
    announceHallOfFame(table.fields(difficulty), place, options.recruit);
    showClosing(screen, *titleFont, battle, quitRequested, difficulty);
    if (place >= 0 && hallOfFameOnScreen()) {
        showHallOfFame(screen, *titleFont, table, difficulty, place);
    }
    battle.teardown();
    return 0;
}
