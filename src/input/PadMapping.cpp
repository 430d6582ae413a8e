#include "input/PadMapping.h"

#include "input/KeyTable.h"

namespace {

SDL_Event keyEvent(SDLKey key, bool pressed)
{
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = KMOD_NONE;
    return event;
}

// In the order of PadMapping::Control.
constexpr SDLKey controlKeys[] = {keyFor(KeyAction::forward), keyFor(KeyAction::reverse),
                                  keyFor(KeyAction::turnLeft), keyFor(KeyAction::turnRight),
                                  keyFor(KeyAction::fire)};

} // namespace

int PadMapping::hold(Control control, unsigned source, bool held, SDL_Event* keys, int count)
{
    const bool before = heldBy[control] != 0;
    heldBy[control] = held ? (heldBy[control] | source) : (heldBy[control] & ~source);
    const bool after = heldBy[control] != 0;
    if (before != after) {
        keys[count++] = keyEvent(controlKeys[control], after);
    }
    return count;
}

int PadMapping::translate(const SDL_Event& event, PadMeaning meaning, SDL_Event* keys)
{
    int count = 0;
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const bool pressed = event.type == SDL_JOYBUTTONDOWN;
        if (meaning == PadMeaning::screens) {
            keys[count++] = keyEvent(anyKey, pressed);
            break;
        }
        switch (event.jbutton.button) {
        case padLayout::buttonA:
            count = hold(fire, button, pressed, keys, count);
            break;
        case padLayout::dpadUp:
            count = hold(up, dpad, pressed, keys, count);
            break;
        case padLayout::dpadDown:
            count = hold(down, dpad, pressed, keys, count);
            break;
        case padLayout::dpadLeft:
            count = hold(left, dpad, pressed, keys, count);
            break;
        case padLayout::dpadRight:
            count = hold(right, dpad, pressed, keys, count);
            break;
        case padLayout::buttonStart:
            keys[count++] = keyEvent(keyFor(KeyAction::pause), pressed);
            break;
        case padLayout::buttonBack:
            keys[count++] = keyEvent(keyFor(KeyAction::quit), pressed);
            break;
        default:
            keys[count++] = keyEvent(anyKey, pressed);
            break;
        }
        break;
    }
    case SDL_JOYAXISMOTION: {
        if (meaning == PadMeaning::screens) {
            break;
        }
        const int value = event.jaxis.value;
        switch (event.jaxis.axis) {
        case padLayout::leftStickX:
            count = hold(left, stick, value <= -deadZone, keys, count);
            count = hold(right, stick, value >= deadZone, keys, count);
            break;
        case padLayout::leftStickY:
            count = hold(up, stick, value <= -deadZone, keys, count);
            count = hold(down, stick, value >= deadZone, keys, count);
            break;
        case padLayout::rightTrigger:
            count = hold(fire, trigger, value >= deadZone, keys, count);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_JOYHATMOTION: {
        if (meaning == PadMeaning::screens) {
            break;
        }
        // Releases first, so a hat rolled from one side to the next lets go
        // before it takes hold.
        const Uint8 value = event.jhat.value;
        const struct {
            Control control;
            Uint8 bit;
        } sides[] = {
            {up, SDL_HAT_UP}, {down, SDL_HAT_DOWN}, {left, SDL_HAT_LEFT}, {right, SDL_HAT_RIGHT}};
        for (const auto& side : sides) {
            if ((value & side.bit) == 0) {
                count = hold(side.control, hat, false, keys, count);
            }
        }
        for (const auto& side : sides) {
            if ((value & side.bit) != 0) {
                count = hold(side.control, hat, true, keys, count);
            }
        }
        break;
    }
    default:
        break;
    }
    return count;
}

void PadMapping::addHeld(const SDL_Event& event, std::array<unsigned, controlCount>& held)
{
    PadMapping one;
    SDL_Event ignored[mostKeys];
    one.translate(event, PadMeaning::battle, ignored);
    for (std::size_t control = 0; control < held.size(); ++control) {
        held[control] |= one.heldBy[control];
    }
}

int PadMapping::letGoOfFreed(SDL_Joystick* const* pads, int padCount, SDL_Event* keys)
{
    static_assert(mostReleases == controlCount);
    // What the pads hold now, each button, axis and hat told on its own to
    // a mapping of its own as the event its state would have sent, so one
    // at rest cannot let go of what another holds.
    std::array<unsigned, controlCount> now{};
    for (int p = 0; p < padCount; ++p) {
        SDL_Joystick* pad = pads[p];
        for (int b = 0; b < SDL_JoystickNumButtons(pad); ++b) {
            SDL_Event event{};
            event.type = SDL_JoystickGetButton(pad, b) != 0 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
            event.jbutton.button = static_cast<Uint8>(b);
            addHeld(event, now);
        }
        for (int a = 0; a < SDL_JoystickNumAxes(pad); ++a) {
            SDL_Event event{};
            event.type = SDL_JOYAXISMOTION;
            event.jaxis.axis = static_cast<Uint8>(a);
            event.jaxis.value = SDL_JoystickGetAxis(pad, a);
            addHeld(event, now);
        }
        for (int h = 0; h < SDL_JoystickNumHats(pad); ++h) {
            SDL_Event event{};
            event.type = SDL_JOYHATMOTION;
            event.jhat.hat = static_cast<Uint8>(h);
            event.jhat.value = SDL_JoystickGetHat(pad, h);
            addHeld(event, now);
        }
    }
    int count = 0;
    for (int control = 0; control < controlCount; ++control) {
        for (unsigned source : {stick, dpad, hat, button, trigger}) {
            if ((now[static_cast<std::size_t>(control)] & source) == 0) {
                count = hold(static_cast<Control>(control), source, false, keys, count);
            }
        }
    }
    return count;
}
