#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>

extern int audioFrequency;
extern std::uint16_t audioFormat;
extern int audioChannels;
extern int audioChunkSize;

extern Mix_Chunk* shotSound;
extern Mix_Chunk* explosionSound;
extern Mix_Music* music;

// The user event the music-finished hook pushes to wake a thread that waits
// for events; it carries nothing and means nothing else.
constexpr int musicFinishedEvent = SDL_USEREVENT;

// Opens the audio device and loads the two effects and the music ("snd/myMusic"
// first, else "snd/oranges.xm"). The device is asked for 22050 Hz stereo, or
// for the rate and channel count of the music when that is an MP3, which the
// mixer can only decode safely unconverted. A music file the mixer could not
// play safely (a damaged WAV or MP3, a FLAC file that is not 16-bit stereo,
// an MP3 the device would not run at) counts as missing, after one line on
// standard error saying why. Returns 1 when the device is open, whatever
// files were missing; 0 (after printing "Unable to open audio! Forging ahead
// with no sound...") when it is not, and every slot then stays empty.
int openAudio();

// Fades the music in over two seconds and loops it for ever. Does nothing
// without music.
void startMusic();

// Plays a chunk once on the first free channel; nothing for an empty chunk or
// when every channel is busy.
void playSound(Mix_Chunk* chunk);

// Releases the effects and the music and empties their slots.
void freeAudio();

// Restarts the music if the mixer reported it finished since the last call.
// The mixer forbids its own calls inside its hook, so the restart is handed to
// the main thread, which calls this in its frame loop and key waits.
void serviceMusic();

// True when an event is the hook's wake-up call rather than input.
bool isMusicWakeUp(const SDL_Event& event);
