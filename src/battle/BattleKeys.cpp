// The Battle's keys: what a press and a release change, the screenshot and
// the pause.

#include "battle/Battle.h"

#include "input/KeyTable.h"
#include "input/KeyWait.h"
#include "platform/Screenshot.h"

bool Battle::pressKey(SDLKey key)
{
    switch (actionOf(key)) {
    case KeyAction::quit:
        over = true;
        return false;
    case KeyAction::forward:
        if (throttle == 0) {
            throttle = forwardThrottle;
        }
        break;
    case KeyAction::reverse:
        if (throttle == 0) {
            throttle = reverseThrottle;
        }
        break;
    case KeyAction::turnRight:
        if (turn == 0) {
            turn = 1;
        }
        break;
    case KeyAction::turnLeft:
        if (turn == 0) {
            turn = -1;
        }
        break;
    case KeyAction::screenshot:
        saveScreenshot();
        break;
    case KeyAction::pause:
        pause();
        break;
    case KeyAction::fire:
        fire = true;
        break;
    case KeyAction::none:
        break;
    }
    return true;
}

void Battle::releaseKey(SDLKey key)
{
    // A release only undoes its own key's request: Up let go while Down
    // drives backward changes nothing.
    switch (actionOf(key)) {
    case KeyAction::forward:
        if (throttle > 0) {
            throttle = 0;
        }
        break;
    case KeyAction::reverse:
        if (throttle < 0) {
            throttle = 0;
        }
        break;
    case KeyAction::turnRight:
        if (turn == 1) {
            turn = 0;
        }
        break;
    case KeyAction::turnLeft:
        if (turn == -1) {
            turn = 0;
        }
        break;
    case KeyAction::fire:
        fire = false;
        break;
    case KeyAction::quit:
    case KeyAction::screenshot:
    case KeyAction::pause:
    case KeyAction::none:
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
    // Of the key that ends the pause only a fire key counts: it starts firing.
    if (actionOf(event.key.keysym.sym) == KeyAction::fire) {
        fire = true;
    }
}

bool Battle::lostKeyboard(const SDL_ActiveEvent& change)
{
    // The pointer leaving the window (SDL_APPMOUSEFOCUS) is no reason to stop.
    return change.gain == 0 && (change.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}
