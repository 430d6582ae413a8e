#include "input/PlayerInput.h"

#include "assets/Audio.h"
#include "input/KeyReleases.h"
#include "input/KeyTable.h"
#include "platform/Host.h"

#include <array>
#include <vector>

namespace {

// Key events a pad event stood for, waiting to be read one at a time: at
// most one pad event's worth is ever waiting, as the next raw event is read
// only once they are gone, besides the releases of a new listing of pads.
class Waiting {
public:
    void add(const SDL_Event& event)
    {
        if (count < static_cast<int>(events.size())) {
            events[static_cast<std::size_t>((head + count) % size())] = event;
            ++count;
        }
    }

    bool take(SDL_Event& event)
    {
        if (count == 0) {
            return false;
        }
        event = events[static_cast<std::size_t>(head)];
        head = (head + 1) % size();
        --count;
        return true;
    }

    void clear()
    {
        head = 0;
        count = 0;
    }

private:
    int size() const { return static_cast<int>(events.size()); }

    std::array<SDL_Event, PadMapping::mostKeys + PadMapping::mostReleases> events{};
    int head = 0;
    int count = 0;
};

PadMapping pads;
PadMeaning padMeaning = PadMeaning::screens;
Waiting waiting;
KeyReleases releases;

// A modifier's press held back, and an event read after it that must be
// looked at before anything else the queue holds.
bool modifierHeldBack = false;
SDL_Event heldModifier{};
bool haveReadAhead = false;
SDL_Event readAhead{};

// Releases whose presses were part of a comfort key: the modifier typed
// with it, and the comfort key itself (Enter's release alone is no comfort).
SDLKey swallowReleaseOf = SDLK_UNKNOWN;
SDLKey swallowComfortRelease = SDLK_UNKNOWN;

// The modifiers a comfort key is typed with: Alt for Alt+Enter, Shift for
// the + of a keyboard that has it above =.
constexpr struct {
    SDLKey key;
    SDLMod bit;
} comfortModifiers[] = {{SDLK_LALT, KMOD_LALT},
                        {SDLK_RALT, KMOD_RALT},
                        {SDLK_LSHIFT, KMOD_LSHIFT},
                        {SDLK_RSHIFT, KMOD_RSHIFT}};

// The modifier bit of a comfort modifier's key; KMOD_NONE for other keys.
SDLMod modifierOf(SDLKey key)
{
    for (const auto& modifier : comfortModifiers) {
        if (modifier.key == key) {
            return modifier.bit;
        }
    }
    return KMOD_NONE;
}

bool isKey(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

bool isPad(const SDL_Event& event)
{
    return event.type == SDL_JOYAXISMOTION || event.type == SDL_JOYBALLMOTION ||
           event.type == SDL_JOYHATMOTION || event.type == SDL_JOYBUTTONDOWN ||
           event.type == SDL_JOYBUTTONUP;
}

bool readRaw(SDL_Event& event)
{
    if (haveReadAhead) {
        event = readAhead;
        haveReadAhead = false;
        return true;
    }
    return pollHostEvent(event) != 0;
}

constexpr struct {
    Comfort comfort;
    void (*answer)();
} comfortAnswers[] = {
    {Comfort::fullscreen, [] { toggleFullscreen(); }},
    {Comfort::mute, [] { toggleMute(); }},
    {Comfort::quieter, [] { changeVolume(-1); }},
    {Comfort::louder, [] { changeVolume(1); }},
};

void answer(Comfort comfort)
{
    for (const auto& row : comfortAnswers) {
        if (row.comfort == comfort) {
            row.answer();
        }
    }
}

// True when the event was a comfort key's, answered (on its press) and
// not to be passed on.
bool answeredComfort(const SDL_Event& event)
{
    if (!isKey(event)) {
        return false;
    }
    const SDLKey key = event.key.keysym.sym;
    if (event.type == SDL_KEYDOWN) {
        const Comfort comfort = comfortOf(key, event.key.keysym.mod);
        if (comfort == Comfort::none) {
            return false;
        }
        answer(comfort);
        swallowComfortRelease = key;
        return true;
    }
    if (key == swallowComfortRelease) {
        swallowComfortRelease = SDLK_UNKNOWN;
        return true;
    }
    if (key == swallowReleaseOf) {
        swallowReleaseOf = SDLK_UNKNOWN;
        return true;
    }
    // The release of a key that is a comfort whatever is held with it.
    return comfortOf(key, KMOD_NONE) != Comfort::none;
}

// A window uncovered or resized by the window manager would otherwise show
// what was there before until the next flip, which a waiting screen never
// makes.
void showScreenAgain()
{
    if (SDL_Surface* screen = SDL_GetVideoSurface()) {
        SDL_Flip(screen);
    }
}

} // namespace

int pollPlayerEvent(SDL_Event& event)
{
    for (;;) {
        if (waiting.take(event)) {
            return 1;
        }
        releases.look();
        if (!haveReadAhead && !modifierHeldBack && releases.takeDue(event)) {
            return 1;
        }
        SDL_Event raw;
        if (!readRaw(raw)) {
            return 0;
        }
        if (!releases.readInOrder(raw)) {
            continue;
        }
        if (modifierHeldBack) {
            modifierHeldBack = false;
            const SDLKey modifier = heldModifier.key.keysym.sym;
            const bool comfortNext =
                raw.type == SDL_KEYDOWN &&
                comfortOf(raw.key.keysym.sym,
                          static_cast<SDLMod>(raw.key.keysym.mod | modifierOf(modifier))) !=
                    Comfort::none;
            if (!comfortNext) {
                // The modifier was a key of its own: it goes first, and what
                // came after it is looked at next.
                readAhead = raw;
                haveReadAhead = true;
                event = heldModifier;
                return 1;
            }
            // Part of the comfort key, which is answered below.
            swallowReleaseOf = modifier;
        }
        if (raw.type == SDL_KEYDOWN && modifierOf(raw.key.keysym.sym) != KMOD_NONE) {
            heldModifier = raw;
            modifierHeldBack = true;
            continue;
        }
        if (answeredComfort(raw)) {
            continue;
        }
        if (isPad(raw)) {
            SDL_Event keys[PadMapping::mostKeys];
            const int count = pads.translate(raw, padMeaning, keys);
            for (int i = 0; i < count; ++i) {
                waiting.add(keys[i]);
            }
            continue;
        }
        if (raw.type == SDL_VIDEOEXPOSE) {
            showScreenAgain();
        }
        event = raw;
        return 1;
    }
}

void setPadMeaning(PadMeaning meaning)
{
    padMeaning = meaning;
}

void findPads()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    std::vector<SDL_Joystick*> found;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        SDL_JoystickEventState(SDL_ENABLE);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // Closed when the joystick part stops, at the next look or at exit.
            if (SDL_Joystick* pad = SDL_JoystickOpen(i)) {
                found.push_back(pad);
            }
        }
        SDL_JoystickUpdate();
    }
    // A control let go while the pads were listed anew, or on a pad gone,
    // sends no release: it is let go of here, so a wave that held it (the
    // pause lists the pads as it begins) does not go on by itself.
    SDL_Event freed[PadMapping::mostReleases];
    const int count = pads.letGoOfFreed(found.data(), static_cast<int>(found.size()), freed);
    for (int i = 0; i < count; ++i) {
        waiting.add(freed[i]);
    }
}

void dropPendingInput()
{
    waiting.clear();
    releases.forget();
    modifierHeldBack = false;
    if (haveReadAhead && (isKey(readAhead) || isPad(readAhead))) {
        haveReadAhead = false;
    }
    SDL_PumpEvents();
    SDL_Event dropped[16];
    const Uint32 input = SDL_KEYDOWNMASK | SDL_KEYUPMASK | SDL_JOYEVENTMASK;
    while (SDL_PeepEvents(dropped, 16, SDL_GETEVENT, input) > 0) {
    }
}
