#pragma once

// A pad made in software inside SDL 2, the library sdl12-compat loads to do
// the work of SDL 1.2: SDL 2's virtual joystick, found by name in that
// library, so the events reach the game exactly as a real pad's would,
// through sdl12-compat's game controller layout. (No real input device can
// be made here.) SDL must have started. Plain C, so it can be compiled
// against SDL 2's header beside the game's SDL 1.2.

#ifdef __cplusplus
extern "C" {
#endif

// Attaches a pad SDL 2 knows as a game controller (A, B, X, Y, Back,
// Guide, Start, both sticks and shoulders, the D-pad, two sticks and two
// triggers), at rest. It stays while SDL 1.2's joystick part is restarted.
// Returns 0, or -1 with virtualPadError() saying why.
int virtualPadAttach(void);

// Controls by SDL 2's own names for them ("a", "start", "back", "dpleft",
// "leftx", "righttrigger"...), so what the game reads is SDL's numbering
// and not ours. An axis goes from -32768 to 32767; a trigger rests at
// -32768 and is pulled all the way at 32767. Returns 0, or -1 for a name
// SDL 2 does not know.
int virtualPadButton(const char* name, int pressed);
int virtualPadAxis(const char* name, int value);

void virtualPadDetach(void);

const char* virtualPadError(void);

#ifdef __cplusplus
}
#endif
