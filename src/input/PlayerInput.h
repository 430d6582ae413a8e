#pragma once

#include "input/PadMapping.h"

#include <SDL.h>

// The one step every read of the player's input goes through, for the
// title, the closing and Hall of Fame screens, the pause and the frame step
// alike. The comforts around the game are answered here, and the events the
// screens and the frame step get are those they would get without them, plus
// a pad's buttons as the keys they stand for:
// - The comfort keys of input/KeyTable.h: F11, and Enter with Alt held,
//   toggle full screen; M mutes and unmutes; minus and plus (main keyboard
//   or keypad; = is plus unshifted) step the volume. Their presses and
//   releases are never passed on, so they are no "any key" and no key of a
//   wave.
// - An Alt or Shift press is held back until the next event: it vanishes
//   with its release when that is a comfort key typed with it (Alt+Enter, a
//   + typed with Shift), and is passed on before that event otherwise.
// - A pad's events become key events (PadMapping); pad events that stand
//   for no key are skipped.
// - An exposed window is shown again from the screen surface, and the event
//   is passed on.
// - A key of a wave that SDL's keyboard record shows let go is released
//   ahead of events that would leave a wave as it is (KeyReleases), so a
//   flood of other keys never keeps it held.

// Like SDL_PollEvent: 1 with the next event for the game in `event`, 0 when
// there is none now (the record is then left as it was).
int pollPlayerEvent(SDL_Event& event);

// Whether the pads' buttons are a wave's keys or any key (PadMeaning).
void setPadMeaning(PadMeaning meaning);

// Lists the pads anew and opens every one, so a pad plugged in since the
// last look is found (SDL 1.2 lists pads only when its joystick part
// starts). The waits for a key call it as they begin. A control held
// before that no pad holds now (let go meanwhile, or its pad unplugged) is
// released: the next polls give its key's release. Without pads, or where
// joysticks cannot start, nothing else happens.
void findPads();

// Drops every key and pad event read or queued so far (and an Alt held
// back), leaving every other event, a close request above all, in place.
void dropPendingInput();
