#include "input/KeyReleases.h"

#include "input/KeyEvent.h"

namespace {

// As many as SDL 1.2's queue holds.
constexpr int queueSize = 128;

// Whether an event that waits in the queue would leave a wave as it is.
bool changesNothing(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return actionOf(event.key.keysym.sym) == KeyAction::none;
    case SDL_QUIT:
    case SDL_ACTIVEEVENT:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return false;
    default:
        return true;
    }
}

enum class Place {
    // Next in the queue: it comes in order at once.
    next,
    // Behind events that change nothing: it goes ahead of them.
    behindNothing,
    // Dropped, with nothing that counts queued: it is made anew.
    dropped,
    // Behind an event that counts: it waits its turn.
    behindSomething,
};

// Where `key`'s release stands in the queue.
Place placeOfRelease(SDLKey key)
{
    static std::array<SDL_Event, queueSize> queued;
    const int count = SDL_PeepEvents(queued.data(), queueSize, SDL_PEEKEVENT, SDL_ALLEVENTS);
    for (int i = 0; i < count; ++i) {
        const SDL_Event& event = queued[static_cast<std::size_t>(i)];
        if (event.type == SDL_KEYUP && event.key.keysym.sym == key) {
            return i == 0 ? Place::next : Place::behindNothing;
        }
        if (!changesNothing(event)) {
            return Place::behindSomething;
        }
    }
    return Place::dropped;
}

} // namespace

void KeyReleases::look()
{
    const Uint8* keyboard = SDL_GetKeyState(nullptr);
    if (keyboard == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < keyCount; ++i) {
        const bool now = keyboard[battleKeys[i].key] != 0;
        if (down[i] && !now) {
            due[i] = true;
        }
        down[i] = now;
    }
}

bool KeyReleases::takeDue(SDL_Event& event)
{
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (!due[i]) {
            continue;
        }
        const Place place = placeOfRelease(battleKeys[i].key);
        if (place == Place::next) {
            due[i] = false;
        } else if (place != Place::behindSomething) {
            due[i] = false;
            // The queued one, when it comes, is the same release.
            handedOn[i] = place == Place::behindNothing;
            event = keyEvent(battleKeys[i].key, false);
            return true;
        }
    }
    return false;
}

bool KeyReleases::readInOrder(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
        return true;
    }
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (battleKeys[i].key != event.key.keysym.sym) {
            continue;
        }
        due[i] = false;
        if (event.type == SDL_KEYUP) {
            // The record shows this release at the next look: it is not
            // noted again there. (A press is left to the record: events the
            // program makes itself are in no record, and a key the record
            // never showed down is never noted let go.)
            down[i] = false;
            if (handedOn[i]) {
                handedOn[i] = false;
                return false;
            }
        }
    }
    return true;
}

void KeyReleases::forget()
{
    due.fill(false);
    handedOn.fill(false);
}
