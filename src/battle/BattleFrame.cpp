// The Battle's frame: one event, the road rule on the throttle it leaves,
// then the passes in the order the frame keeps (erase, update, hits, draw),
// and the end test.

#include "battle/Battle.h"

#include "battlefield/Layout.h"
#include "input/PlayerInput.h"

#include <SDL.h>

namespace {

constexpr int contactDamageToPlayer = 3;
constexpr int contactDamageToEnemy = 5;

// The throttle rises by one while the tank's x lies from the road's left edge
// to this many pixels right of it: the tank's corner, not its middle, counts.
constexpr int roadFirstX = battlefieldLayout::roadX;
constexpr int roadLastX = roadFirstX + 72;

} // namespace

std::int32_t Battle::step()
{
    if (pollPlayerEvent(event) != 0) {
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
    const bool enemiesMayFire = waveFrame >= rules.graceFrames;
    for (int i = 0; i < enemyCount; ++i) {
        enemies[i]->think(player->rectangle(), enemiesMayFire);
        enemies[i]->bullets->fly();
    }
    ++waveFrame;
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

std::int32_t Battle::playerLoss(std::int32_t damage)
{
    // The hundredths left over are carried to the next hit, so a share of a
    // jeep's single point is still taken now and then.
    const std::int32_t hundredths = damage * rules.playerLossPercent + lossCarry;
    lossCarry = hundredths % 100;
    return hundredths / 100;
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
            score =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(score) + pointsForHit(enemy));
        }
        if (enemy.bullets->hits(tank.rectangle()) > 0) {
            tank.takeDamage(playerLoss(valuesOf(enemy.kind).damage));
            tank.explode();
        }
        if (tank.touches(enemy.rectangle())) {
            tank.takeDamage(playerLoss(contactDamageToPlayer));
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
