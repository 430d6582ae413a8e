#include "input/PadMapping.h"

#include "input/KeyEvent.h"
#include "input/KeyTable.h"

namespace {

using Control = PadMapping::Control;

// In the order of PadMapping::Control.
constexpr SDLKey controlKeys[] = {keyFor(KeyAction::forward), keyFor(KeyAction::reverse),
                                  keyFor(KeyAction::turnLeft), keyFor(KeyAction::turnRight),
                                  keyFor(KeyAction::fire)};

// What each button of the layout is in a wave: a control it holds (as a
// source of its own), or the key of an action of its own. A button with no
// row is any key.
struct ButtonRow {
    Uint8 button;
    Control control;
    PadMapping::Source source;
    KeyAction action; // of a button that holds no control
};

constexpr ButtonRow buttonRows[] = {
    {padLayout::buttonA, PadMapping::fire, PadMapping::button, KeyAction::none},
    {padLayout::dpadUp, PadMapping::up, PadMapping::dpad, KeyAction::none},
    {padLayout::dpadDown, PadMapping::down, PadMapping::dpad, KeyAction::none},
    {padLayout::dpadLeft, PadMapping::left, PadMapping::dpad, KeyAction::none},
    {padLayout::dpadRight, PadMapping::right, PadMapping::dpad, KeyAction::none},
    {padLayout::buttonStart, PadMapping::noControl, PadMapping::button, KeyAction::pause},
    {padLayout::buttonBack, PadMapping::noControl, PadMapping::button, KeyAction::quit},
};

// What each axis holds past the dead zone below its rest and above it.
struct AxisRow {
    Uint8 axis;
    Control below;
    Control above;
    PadMapping::Source source;
};

constexpr AxisRow axisRows[] = {
    {padLayout::leftStickX, PadMapping::left, PadMapping::right, PadMapping::stick},
    {padLayout::leftStickY, PadMapping::up, PadMapping::down, PadMapping::stick},
    {padLayout::rightTrigger, PadMapping::noControl, PadMapping::fire, PadMapping::trigger},
};

// The sides of a hat, in the order their releases and presses go.
struct HatRow {
    Uint8 bit;
    Control control;
};

constexpr HatRow hatRows[] = {{SDL_HAT_UP, PadMapping::up},
                              {SDL_HAT_DOWN, PadMapping::down},
                              {SDL_HAT_LEFT, PadMapping::left},
                              {SDL_HAT_RIGHT, PadMapping::right}};

template <typename Row, std::size_t n, typename Key>
const Row* rowOf(const Row (&rows)[n], Key Row::*column, Key key)
{
    for (const Row& row : rows) {
        if (row.*column == key) {
            return &row;
        }
    }
    return nullptr;
}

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
    if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
        const bool pressed = event.type == SDL_JOYBUTTONDOWN;
        const ButtonRow* row = meaning == PadMeaning::battle
                                   ? rowOf(buttonRows, &ButtonRow::button, event.jbutton.button)
                                   : nullptr;
        if (row == nullptr) {
            keys[count++] = keyEvent(anyKey, pressed);
        } else if (row->control != noControl) {
            count = hold(row->control, row->source, pressed, keys, count);
        } else {
            keys[count++] = keyEvent(keyFor(row->action), pressed);
        }
    } else if (meaning == PadMeaning::screens) {
        // On the screens a stick or a hat is no button.
    } else if (event.type == SDL_JOYAXISMOTION) {
        if (const AxisRow* row = rowOf(axisRows, &AxisRow::axis, event.jaxis.axis)) {
            const int value = event.jaxis.value;
            if (row->below != noControl) {
                count = hold(row->below, row->source, value <= -deadZone, keys, count);
            }
            count = hold(row->above, row->source, value >= deadZone, keys, count);
        }
    } else if (event.type == SDL_JOYHATMOTION) {
        // Releases first, so a hat rolled from one side to the next lets go
        // before it takes hold.
        for (const bool held : {false, true}) {
            for (const HatRow& side : hatRows) {
                if (((event.jhat.value & side.bit) != 0) == held) {
                    count = hold(side.control, hat, held, keys, count);
                }
            }
        }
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
