/*
 * Moves, draws, erases and damages one vehicle, and steers the player's tank. A frame has a fixed
 * order: restoreBackground at the old position, then the move and saveBackground at the new one,
 * then draw. Saving while the old image is still on the battlefield would store that image as
 * background. The float x and y are the true position; rect is its pixel copy, which also tells
 * draw where a dead vehicle's explosion goes.
 */
#include "vehicles/Vehicle.h"

#include "assets/Audio.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battlefield/Viewport.h"
#include "vehicles/Headings.h"
#include "vehicles/SaveUnder.h"

#include <cassert>

Vehicle::Vehicle(SDL_Surface* battlefieldSurface, VehicleKind vehicleKind)
    : battlefield(battlefieldSurface),
      kind(vehicleKind)
{
    const KindValues& values = valuesOf(kind);
    SDL_Surface* const* set = framesOf(*values.frames);
    assert(set != nullptr);
    assert(values.frames->count >= 1 && values.frames->count <= static_cast<int>(frames.size()));
    for (int i = 0; i < values.frames->count; ++i) {
        frames[i] = set[i];
    }
    // A missing first frame counts as 0 x 0 here, which leaves the save-under copy empty.
    const int w = frames[0] != nullptr ? frames[0]->w : 0;
    const int h = frames[0] != nullptr ? frames[0]->h : 0;
    savedBackground = SDL_CreateRGBSurface(SDL_HWSURFACE, w, h, 16, 0, 0, 0, 0);
    // These are bounds for the vehicle's top-left corner, not a rectangle: w and h hold the
    // greatest x and y. A 40-pixel-wide frame on an 800-pixel battlefield gives 760.
    limits.x = 0;
    limits.y = 17;
    limits.w = static_cast<Uint16>(battlefield->w - w);
    limits.h = static_cast<Uint16>(battlefield->h - h);
    bullets = std::make_unique<BulletPool>(battlefield);
    saveSource = makeSaveSource(battlefield);
    // Needs both surfaces made above, and copies the corner before the vehicle has a position.
    primeSaveUnder(saveSource, savedBackground, battlefield);
}

Vehicle::~Vehicle()
{
    SDL_FreeSurface(saveSource);
    SDL_FreeSurface(savedBackground);
}

void Vehicle::placeWithFrameSize(const SDL_Rect& position)
{
    SDL_Rect area;
    area.x = position.x;
    area.y = position.y;
    area.w = static_cast<Uint16>(frames[0]->w);
    area.h = static_cast<Uint16>(frames[0]->h);
    placeAt(area);
}

void Vehicle::placeAt(const SDL_Rect& area)
{
    x = static_cast<float>(area.x);
    y = static_cast<float>(area.y);
    saveArea(saveSource, area, savedBackground);
}

void Vehicle::saveBackground()
{
    saveArea(saveSource, rectangle(), savedBackground);
}

SDL_Rect Vehicle::rectangle()
{
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(frames[0]->w);
    rect.h = static_cast<Uint16>(frames[0]->h);
    return rect;
}

void Vehicle::restoreBackground(const SDL_Rect& corner)
{
    // A frame past the kind's set is null: a heading that escaped its wrap.
    assert(frame >= 0 && frame < valuesOf(kind).frames->count);
    // The image shown decides whether anything is erased, but the whole saved copy, frames[0]'s
    // size, is put back. x and y must still be where the background was saved.
    const SDL_Surface* shown = frames[static_cast<std::size_t>(frame)];
    if (!pastCorner(x, y, shown->w, shown->h, corner)) {
        return;
    }
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    // SDL writes the clipped rectangle back into the destination it is given, so the blit gets a
    // copy and rect keeps the true position.
    SDL_Rect at = rect;
    SDL_BlitSurface(savedBackground, nullptr, battlefield, &at);
}

void Vehicle::drawAt(SDL_Surface* image, int atX, int atY)
{
    blitAt(image, battlefield, atX, atY);
}

void Vehicle::drawJeepGun()
{
    // The mount follows the body's heading while the gun image follows gunDirection, so the gun
    // can point away from the driving direction. Both index tables of eight.
    const MountPoint& mount = jeepGunMounts[static_cast<std::size_t>(heading)];
    assert(gunDirection >= 0 && gunDirection < 8);
    SDL_Surface* gun = jeepGunFrames[gunDirection];
    // Half the gun's size is taken off to centre it on the mount: at x 100, a mount at 23 and a
    // gun 20 wide give 113.
    const int gunX = static_cast<int>(x + static_cast<float>(mount.x)) - gun->w / 2;
    const int gunY = static_cast<int>(y + static_cast<float>(mount.y)) - gun->h / 2;
    drawAt(gun, gunX, gunY);

    if (muzzleFlash == 0) {
        return;
    }
    const SDL_Surface* firstGun = jeepGunFrames[0];
    const MountPoint& step = flashSteps[static_cast<std::size_t>(gunDirection)];
    // The flash's top-left corner, not its middle, goes here. Direction 2 steps (1, 0): half a gun
    // width right of the mount, level with it.
    const int flashX = static_cast<int>(x) + mount.x + step.x * (firstGun->w / 2);
    const int flashY = static_cast<int>(y) + mount.y + step.y * (firstGun->h / 2);
    drawAt(muzzleFlashImage, flashX, flashY);
    muzzleFlash = 0;
}

void Vehicle::draw()
{
    if (health > 0) {
        // Refreshed only while alive, so an explosion outlasting the vehicle stays where remove()
        // left rect.
        rect.x = static_cast<Sint16>(x);
        rect.y = static_cast<Sint16>(y);
        assert(frame >= 0 && frame < valuesOf(kind).frames->count);
        drawAt(frames[static_cast<std::size_t>(frame)], rect.x, rect.y);
        if (valuesOf(kind).turningGun) {
            drawJeepGun();
        }
    }
    // Counts 10, 9 and 8 show nothing; frame 0 is never shown.
    const int count = explosionCountdown;
    if (count == 0) {
        return;
    }
    assert(count > 0 && count <= explosionDraws);
    if (count <= 7) {
        drawAt(explosionFrames[count], rect.x, rect.y);
    }
    // Count 1 shows the last image and leaves 0, so the images run down from 7 to 1.
    explosionCountdown = count - 1;
}

void Vehicle::remove()
{
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    SDL_Rect at = rect;
    SDL_BlitSurface(savedBackground, nullptr, battlefield, &at);
    health = 0;
}

void Vehicle::takeDamage(std::int32_t amount)
{
    // With 15 health and 5 per hit, two hits leave 10 and 5; the third would leave 0 and removes
    // the vehicle instead.
    if (health - amount > 0) {
        health -= amount;
    } else {
        remove();
    }
}

void Vehicle::explode()
{
    explosionCountdown = explosionDraws;
    playSound(explosionSound);
}

void Vehicle::spawn(const SDL_Rect& position, std::int32_t startHealth, std::int32_t headings)
{
    placeWithFrameSize(position);
    headingCount = headings;
    frame = 0;
    heading = 0;
    const KindValues& values = valuesOf(PlayerTank);
    health = startHealth;
    turnDelay = values.turnDelay;
    fireCountdown = 0;
    fireInterval = values.fireInterval;
    speedRange = values.speedRange;
    muzzleFlash = 0;
    bullets->arm(PlayerTank, values.bulletLifespan);
}

// The limits' w and h are compared directly as the greatest position, without adding x or y.
void Vehicle::clampToLimits()
{
    // Greatest first, then least, each axis on its own: a vehicle driving
    // into an edge at an angle slides along it.
    if (x > static_cast<float>(limits.w)) {
        x = static_cast<float>(limits.w);
    }
    if (x < static_cast<float>(limits.x)) {
        x = static_cast<float>(limits.x);
    }
    if (y > static_cast<float>(limits.h)) {
        y = static_cast<float>(limits.h);
    }
    if (y < static_cast<float>(limits.y)) {
        y = static_cast<float>(limits.y);
    }
}

SDL_Rect Vehicle::playerMuzzlePoint(std::int32_t forHeading, int px, int py) const
{
    // Heading 4 has quarters (4, 2): on a 40 x 40 frame that is (40, 20), the middle of the right
    // edge.
    const MountPoint offset = muzzleOffset(forHeading, frames[0]->w, frames[0]->h);
    SDL_Rect point{};
    point.x = static_cast<Sint16>(px + offset.x);
    point.y = static_cast<Sint16>(py + offset.y);
    return point;
}

void Vehicle::control(std::int32_t turn, std::int32_t throttle, bool fire)
{
    // A held turn steps at once, then waits out turnDelay: with 11, the next eleven frames are
    // refused and the following one turns. Letting go clears the wait, so separate taps each turn
    // immediately.
    if (turn != 0) {
        if (turnCountdown > 0) {
            turnCountdown -= 1;
            turn = 0;
        } else {
            turnCountdown = turnDelay;
        }
    } else {
        turnCountdown = 0;
    }

    // One correction is enough for steps of one: with 16 headings, 0 - 1 becomes 15 and 15 + 1
    // becomes 0.
    std::int32_t h = frame + turn;
    if (h < 0) {
        h += headingCount;
    }
    if (h >= headingCount) {
        h -= headingCount;
    }
    assert(h >= 0 && h < headingCount);
    frame = h;
    heading = h;

    // The heading vectors have length 1, so throttle is the distance in pixels, and a negative one
    // drives backwards. The turn is already applied, so the tank moves along its new heading.
    x = x + static_cast<float>(throttle) * headingX[static_cast<std::size_t>(h)];
    y = y + static_cast<float>(throttle) * headingY[static_cast<std::size_t>(h)];
    clampToLimits();

    saveBackground();

    // After a shot with an interval of 25, twenty-five frames count down to 0 and the next may
    // fire. The muzzle uses the clamped position, matching where the tank is drawn.
    if (fire && fireCountdown <= 0) {
        const SDL_Rect muzzle =
            playerMuzzlePoint(heading, static_cast<int>(x), static_cast<int>(y));
        // Restarted before a slot is looked for, so a full pool still costs
        // the player a reload.
        fireCountdown = fireInterval;
        bullets->launch(heading, muzzle);
    } else {
        fireCountdown -= 1;
    }
}

bool Vehicle::touches(const SDL_Rect& other) const
{
    if (health <= 0) {
        return false;
    }
    const SDL_Rect box = hitBox(other);
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    const int w = frames[0]->w;
    const int h = frames[0]->h;
    // Edge middles first, then the corners.
    const std::array<int, 8> pointX = {px + w / 2, px + w / 2, px, px + w, px, px, px + w, px + w};
    // Pairs with pointX by index: for a 40 x 30 frame at (100, 200), entry 0 is (120, 200) and
    // entry 3 is (140, 215).
    const std::array<int, 8> pointY = {py, py + h, py + h / 2, py + h / 2, py, py + h, py, py + h};
    for (std::size_t i = 0; i < pointX.size(); ++i) {
        if (pointInRect(pointX[i], pointY[i], box)) {
            return true;
        }
    }
    return false;
}
