// The Battle's construction, the set-up of each wave, the queries the entry
// makes between frames and the teardown. The frame is BattleFrame.cpp, the
// keys BattleKeys.cpp, the status panel BattlePanel.cpp and the priming of
// the blits BattlePriming.cpp.

#include "battle/Battle.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"

#include <cassert>
#include <cstdlib>

int enemyCount;
unsigned int waveStartSeconds;
int plateHeight;

namespace {

constexpr int placementMargin = enemyPlacementMargin;
// Draws a placement may take before the far edge is used instead; a ring of
// clearance around the spawn never covers so much of the battlefield that
// this many draws all fall inside it but by a chance far below one in a
// million.
constexpr int placementDraws = 64;

} // namespace

Battle::Battle(SDL_Surface* screenSurface, const SDL_Rect& area)
    : screen(screenSurface),
      viewArea(area)
{
    battlefield =
        SDL_CreateRGBSurface(SDL_HWSURFACE, battlefieldWidth, battlefieldHeight, 16, 0, 0, 0, 0);
    font = std::make_unique<Font>(gameFiles::fontDirectory, 0.0f, 0.0f, 0.0f, 0.5f);
    player = std::make_unique<Vehicle>(battlefield, PlayerTank);
    for (int i = 0; i < enemySlots; ++i) {
        enemies[i] = std::make_unique<Enemy>(battlefield, i % 4 == 0 ? Jeep : EnemyTank);
    }
    score = 0;
    primeBlits();
}

void Battle::startWave()
{
    over = false;
    throttle = 0;
    turn = 0;
    fire = false;
    view.reset(screen, battlefield, viewArea);

    // The frame walks slots 0 to enemyCount - 1.
    assert(enemyCount >= 0 && enemyCount <= enemySlots);
    waveFrame = 0;
    lossCarry = 0;
    const KindValues& playerValues = valuesOf(player->kind);
    const SDL_Rect spawn = rectAt(screen->w / 2, screen->h / 2, 0, 0);
    player->spawn(spawn, playerValues.health, playerValues.headings);
    player->bullets->enableSound();

    for (int i = 0; i < enemyCount; ++i) {
        // Two statements: x must take the first random number.
        int x = std::rand() % (battlefield->w - placementMargin);
        int y = std::rand() % (battlefield->h - placementMargin);
        for (int draws = 1; tooNearSpawn(x, y, spawn); ++draws) {
            if (draws == placementDraws) {
                x = battlefield->w - placementMargin - 1;
                break;
            }
            x = std::rand() % (battlefield->w - placementMargin);
            y = std::rand() % (battlefield->h - placementMargin);
        }
        enemies[i]->place(rectAt(x, y, 0, 0), valuesOf(enemies[i]->kind).headings);
    }
    preparePanel();
}

bool Battle::tooNearSpawn(int x, int y, const SDL_Rect& spawn) const
{
    return rules.spawnClearance > 0 && distance(rectAt(x, y, 0, 0), spawn) < rules.spawnClearance;
}

std::int32_t Battle::enemiesLeft() const
{
    std::int32_t left = 0;
    for (int i = 0; i < enemyCount; ++i) {
        if (enemies[i]->getHealth() > 0) {
            left += 1;
        }
    }
    return left;
}

void Battle::teardown()
{
    font.reset();
    freeSpriteSets();
    freeAudio();
    SDL_FreeSurface(battlefield);
    battlefield = nullptr;
    SDL_FreeSurface(panelBackground);
    panelBackground = nullptr;
    player.reset();
    // All thirty, whatever enemyCount says: it may be 31 after a quit.
    for (auto& enemy : enemies) {
        enemy.reset();
    }
}
