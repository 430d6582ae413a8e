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

// The design's mix on the mixer's 0-128 scale.
inline constexpr int musicVolume = 65;
inline constexpr int shotVolume = 40;
inline constexpr int explosionVolume = 20;

// The player's volume for the session, over the design's mix: full (the
// start) is the design's own volumes; each step down takes the same share
// off the music and the effects alike, so their balance stays the design's.
// Nothing is kept after the program ends.
inline constexpr int volumeSteps = 8;
struct PlayerVolume {
    int step = volumeSteps;
    bool muted = false;
};

// The volume heard for a sound the design plays at `designVolume`.
int heardVolume(int designVolume, const PlayerVolume& volume);

// The session's setting.
PlayerVolume playerVolume();

// Mutes, or unmutes to the step set before, the music and the effects.
void toggleMute();

// Moves the setting by `steps` (kept from 0 to full) and unmutes. The
// setting changes even without an audio device, where it is heard nowhere.
void changeVolume(int steps);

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
