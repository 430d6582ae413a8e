#include "battle/Battle.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/KeyWait.h"
#include "platform/Host.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int enemyCount;
unsigned int waveStartSeconds;
int plateHeight;

namespace {

// Enemies are placed this far short of the battlefield's far edges.
constexpr int placementMargin = 45;

constexpr int contactDamageToPlayer = 3;
constexpr int contactDamageToEnemy = 5;

constexpr int roadFirstX = 800;
constexpr int roadLastX = 872;

constexpr int panelX = 600;
constexpr int panelWidth = 200;
constexpr int healthBarX = 170;
constexpr int healthBarWidth = 200;
constexpr int scoreX = 650;

} // namespace

Battle::Battle(SDL_Surface* screenSurface, const SDL_Rect& area)
    : screen(screenSurface), viewArea(area)
{
    battlefield = SDL_CreateRGBSurface(SDL_HWSURFACE, battlefieldWidth, battlefieldHeight, 16,
                                       0, 0, 0, 0);
    font = std::make_unique<Font>(gameFiles::fontDirectory, 0.0f, 0.0f, 0.0f, 0.5f);
    player = std::make_unique<Vehicle>(battlefield, PlayerTank);
    for (int i = 0; i < enemySlots; ++i) {
        enemies[i] = std::make_unique<Enemy>(battlefield, i % 4 == 0 ? Jeep : EnemyTank);
    }
    score = 0;
    primeBlits();
}

void Battle::primeBlits()
{
    // SDL builds a source surface's blit mapping (and a keyed image's
    // run-length encoding) at its first blit to a destination, allocating.
    // Every image a frame draws goes to one destination only, so one blit of
    // each now keeps even the first frame free of allocation: the images onto
    // the battlefield, which every wave paints afresh, and the battlefield
    // and the font onto the view area, which the first frame covers before
    // anything is shown. The bullets get their key first, as their pools
    // would give it, since keying rebuilds the mapping.
    setWhiteColourKey(tankBulletImage);
    setWhiteColourKey(jeepBulletImage);
    const struct {
        SDL_Surface* const* frames;
        int count;
    } sets[] = {{playerFrames, gameFiles::playerSet.count},
                {tankFrames, gameFiles::tankSet.count},
                {jeepFrames, gameFiles::jeepSet.count},
                {jeepGunFrames, gameFiles::jeepGunSet.count},
                {explosionFrames, gameFiles::explosionSet.count}};
    for (const auto& set : sets) {
        for (int i = 0; i < set.count; ++i) {
            if (set.frames[i] != nullptr) {
                blitAt(set.frames[i], battlefield, 0, 0);
            }
        }
    }
    for (SDL_Surface* image : {tankBulletImage, jeepBulletImage, muzzleFlashImage}) {
        if (image != nullptr) {
            blitAt(image, battlefield, 0, 0);
        }
    }
    SDL_Rect shown = rectAt(0, 0, viewArea.w, viewArea.h);
    SDL_Rect at = viewArea;
    SDL_BlitSurface(battlefield, &shown, screen, &at);
    font->drawText(screen, viewArea.x, viewArea.y, "0");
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
    const KindValues& playerValues = valuesOf(player->kind);
    player->spawn(rectAt(screen->w / 2, screen->h / 2, 0, 0), playerValues.health,
                  playerValues.headings);
    player->bullets->enableSound();

    for (int i = 0; i < enemyCount; ++i) {
        // Two statements: x must take the first random number.
        const int x = std::rand() % (battlefield->w - placementMargin);
        const int y = std::rand() % (battlefield->h - placementMargin);
        enemies[i]->place(rectAt(x, y, 0, 0), valuesOf(enemies[i]->kind).headings);
    }
    preparePanel();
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

// ---------------------------------------------------------------------------
// The frame

std::int32_t Battle::step()
{
    if (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            over = true;
            return 0;
        }
        if (event.type == SDL_KEYDOWN && !pressKey(event.key.keysym.sym)) {
            return 0;
        }
        if (event.type == SDL_KEYUP) {
            releaseKey(event.key.keysym.sym);
        }
        if (event.type == SDL_ACTIVEEVENT && lostKeyboard(event.active)) {
            pause();
        }
    }
    applyRoadRule();
    erase();
    update();
    resolveHits();
    draw();
    if (enemiesLeft() == 0 || player->getHealth() <= 0) {
        over = true;
    }
    return 1;
}

bool Battle::pressKey(SDLKey key)
{
    switch (key) {
    case SDLK_ESCAPE:
        over = true;
        return false;
    case SDLK_UP:
        if (throttle == 0) {
            throttle = forwardThrottle;
        }
        break;
    case SDLK_DOWN:
        if (throttle == 0) {
            throttle = reverseThrottle;
        }
        break;
    case SDLK_RIGHT:
        if (turn == 0) {
            turn = 1;
        }
        break;
    case SDLK_LEFT:
        if (turn == 0) {
            turn = -1;
        }
        break;
    case SDLK_s:
        saveScreenshot();
        break;
    case SDLK_PAUSE:
        pause();
        break;
    case SDLK_SPACE:
        fire = true;
        break;
    default:
        break;
    }
    return true;
}

void Battle::releaseKey(SDLKey key)
{
    switch (key) {
    case SDLK_UP:
        if (throttle > 0) {
            throttle = 0;
        }
        break;
    case SDLK_DOWN:
        if (throttle < 0) {
            throttle = 0;
        }
        break;
    case SDLK_RIGHT:
        if (turn == 1) {
            turn = 0;
        }
        break;
    case SDLK_LEFT:
        if (turn == -1) {
            turn = 0;
        }
        break;
    case SDLK_SPACE:
        fire = false;
        break;
    default:
        break;
    }
}

void Battle::saveScreenshot()
{
    // A picture that cannot be saved is no reason to stop the game: the
    // failure is reported and the game goes on.
    ::saveScreenshot(screen, "out.bmp");
}

void Battle::pause()
{
    event.type = SDL_NOEVENT;
    // A key let go during the pause stops its control: otherwise the tank
    // would drive on by itself until that key was pressed and released again.
    waitForKey(event, [this](SDLKey key) { releaseKey(key); });
    // Of the key that ends the pause only a space counts: it starts firing.
    if (event.key.keysym.sym == SDLK_SPACE) {
        fire = true;
    }
}

bool Battle::lostKeyboard(const SDL_ActiveEvent& change)
{
    // The pointer leaving the window (SDL_APPMOUSEFOCUS) is no reason to stop.
    return change.gain == 0 && (change.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

void Battle::applyRoadRule()
{
    const auto x = static_cast<Uint16>(player->rectangle().x);
    const bool onRoad = x >= roadFirstX && x <= roadLastX;
    if (throttle > 0) {
        throttle = onRoad ? forwardThrottle + 1 : forwardThrottle;
    } else if (throttle < 0) {
        throttle = onRoad ? reverseThrottle - 1 : reverseThrottle;
    }
}

void Battle::erase()
{
    const SDL_Rect& corner = viewArea;
    player->bullets->restoreBackgrounds(corner);
    player->restoreBackground(corner);
    for (int i = 0; i < enemyCount; ++i) {
        enemies[i]->bullets->restoreBackgrounds(corner);
        enemies[i]->restoreBackground(corner);
    }
}

void Battle::update()
{
    player->control(turn, throttle, fire);
    player->bullets->fly();
    for (int i = 0; i < enemyCount; ++i) {
        enemies[i]->think(player->rectangle());
        enemies[i]->bullets->fly();
    }
    const SDL_Rect at = player->rectangle();
    view.follow(at.x, at.y);
}

std::uint32_t Battle::pointsForHit(const Enemy& enemy) const
{
    std::uint32_t seconds = SDL_GetTicks() / 1000 - waveStartSeconds;
    // A hit within the wave's first whole second scores as one second in: the
    // points shrink as 100 / seconds, which has no value at 0.
    if (seconds == 0) {
        seconds = 1;
    }
    return (100u / seconds) * static_cast<std::uint32_t>(enemy.getScoreFactor()) * 100u;
}

void Battle::resolveHits()
{
    Vehicle& tank = *player;
    for (int i = 0; i < enemyCount; ++i) {
        Enemy& enemy = *enemies[i];
        // Tested once: an enemy destroyed below still settles the rest of its
        // slot this frame.
        if (enemy.getHealth() <= 0) {
            continue;
        }
        if (tank.bullets->hits(enemy.rectangle()) > 0) {
            enemy.takeDamage(valuesOf(tank.kind).damage);
            enemy.explode();
            score = static_cast<std::int32_t>(static_cast<std::uint32_t>(score) +
                                              pointsForHit(enemy));
        }
        if (enemy.bullets->hits(tank.rectangle()) > 0) {
            tank.takeDamage(enemy.getDamage());
            tank.explode();
        }
        if (tank.touches(enemy.rectangle())) {
            tank.takeDamage(contactDamageToPlayer);
            tank.explode();
            enemy.takeDamage(contactDamageToEnemy);
            enemy.explode();
        }
    }
}

void Battle::draw()
{
    player->bullets->draw();
    for (int i = 0; i < enemyCount; ++i) {
        enemies[i]->draw();
        enemies[i]->bullets->draw();
    }
    // Last, so the player's tank lies over everything else.
    player->draw();
    view.show();
    drawPanel();
}

// ---------------------------------------------------------------------------
// The status panel

SDL_Rect Battle::panelArea() const
{
    return rectAt(panelX, screen->h - plateHeight + 3, screen->w - panelX, plateHeight);
}

SDL_Rect Battle::healthBar() const
{
    return rectAt(healthBarX, screen->h - static_cast<int>(plateHeight * 0.5), healthBarWidth,
                    static_cast<int>(plateHeight * 0.25));
}

void Battle::preparePanel()
{
    // Each wave copies the plate afresh, into the copy of the last wave when
    // the plate has kept its height.
    if (panelBackground != nullptr && panelBackground->h != plateHeight) {
        SDL_FreeSurface(panelBackground);
        panelBackground = nullptr;
    }
    const bool fresh = panelBackground == nullptr;
    if (fresh) {
        panelBackground =
            SDL_CreateRGBSurface(SDL_HWSURFACE, panelWidth, plateHeight, 16, 0, 0, 0, 0);
    }
    SDL_Rect area = panelArea();
    SDL_BlitSurface(screen, &area, panelBackground, nullptr);
    if (fresh) {
        // Putting the copy straight back changes nothing on the screen and
        // builds its blit mapping before the first frame needs it.
        SDL_Rect back = panelArea();
        SDL_BlitSurface(panelBackground, nullptr, screen, &back);
    }
    SDL_Rect bar = healthBar();
    SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 50, 0, 255));
}

void Battle::drawPanel()
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(score));
    SDL_Rect area = panelArea();
    SDL_BlitSurface(panelBackground, nullptr, screen, &area);
    font->drawText(screen, scoreX, screen->h - static_cast<int>(plateHeight * 0.69), digits);

    const int damageWidth = healthBarWidth - 2 * player->getHealth();
    if (damageWidth == 0) {
        return;
    }
    SDL_Rect damage = healthBar();
    damage.w = static_cast<Uint16>(damageWidth);
    SDL_FillRect(screen, &damage, SDL_MapRGB(screen->format, 255, 0, 0));
}
