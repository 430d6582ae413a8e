// SDL_mixer 1.2 for the browser, over the page's Web Audio graph (library.js):
// the browser mixes on its own audio thread, so the game's frame pays only
// for starting a sound. Volumes, fades and the music-finished hook follow
// SDL_mixer's rules; the music is a file the browser can decode (the build
// renders the game's tracker module to one).

#include "WebSdl.h"

#include <SDL_mixer.h>

#include <emscripten.h>

#include <cstdlib>

extern "C" {
// From library.js; ids are positive, 0 means failure.
int vorthaneAudioOpen(void);
int vorthaneSoundLoad(const std::uint8_t* bytes, int size);
void vorthaneSoundFree(int id);
int vorthaneSoundPlay(int id, int volume, int channels);
int vorthaneSoundsPlaying(void);
int vorthaneMusicLoad(const std::uint8_t* bytes, int size);
void vorthaneMusicFree(int id);
void vorthaneMusicFadeIn(int id, int loops, int ms, int volume);
int vorthaneMusicFadeOut(int ms);
void vorthaneMusicVolume(int volume);
}

// SDL_mixer's own record for Mix_Music is private to it; this is ours.
struct _Mix_Music {
    int id;
};

namespace {

constexpr int frequency = MIX_DEFAULT_FREQUENCY;
constexpr int channelCount = MIX_CHANNELS;

bool opened = false;
int musicVolume = MIX_MAX_VOLUME;
// Every channel's volume, which the mixer multiplies with the chunk's own.
int channelVolume = MIX_MAX_VOLUME;
void (*musicFinished)() = nullptr;

// A chunk keeps its sound's id where SDL_mixer keeps the samples.
int idOf(const Mix_Chunk* chunk)
{
    return static_cast<int>(chunk->alen);
}

template <typename Load> int loadFromStream(SDL_RWops* src, int freesrc, Load load)
{
    if (src == nullptr) {
        return 0;
    }
    std::uint8_t* bytes = nullptr;
    int size = 0;
    int id = 0;
    if (readWholeStream(src, bytes, size)) {
        id = load(bytes, size);
        std::free(bytes);
    }
    if (freesrc != 0) {
        SDL_RWclose(src);
    }
    if (id == 0) {
        setErrorText("Unrecognized audio format");
    }
    return id;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vorthaneMusicFinished(void)
{
    if (musicFinished != nullptr) {
        musicFinished();
    }
}

int Mix_OpenAudio(int, Uint16, int, int)
{
    if (vorthaneAudioOpen() == 0) {
        setErrorText("This browser cannot play sound");
        return -1;
    }
    opened = true;
    return 0;
}

int Mix_QuerySpec(int* freq, Uint16* format, int* channels)
{
    if (!opened) {
        return 0;
    }
    if (freq != nullptr) {
        *freq = frequency;
    }
    if (format != nullptr) {
        *format = MIX_DEFAULT_FORMAT;
    }
    if (channels != nullptr) {
        *channels = 2;
    }
    return 1;
}

int Mix_AllocateChannels(int numchans)
{
    static_cast<void>(numchans);
    return channelCount;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    const int id = loadFromStream(src, freesrc, vorthaneSoundLoad);
    if (id == 0) {
        return nullptr;
    }
    auto* chunk = static_cast<Mix_Chunk*>(std::calloc(1, sizeof(Mix_Chunk)));
    if (chunk == nullptr) {
        vorthaneSoundFree(id);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->alen = static_cast<Uint32>(id);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

void Mix_FreeChunk(Mix_Chunk* chunk)
{
    if (chunk == nullptr) {
        return;
    }
    vorthaneSoundFree(idOf(chunk));
    std::free(chunk);
}

int Mix_VolumeChunk(Mix_Chunk* chunk, int volume)
{
    if (chunk == nullptr) {
        return -1;
    }
    const int previous = chunk->volume;
    if (volume >= 0) {
        chunk->volume = static_cast<Uint8>(volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume);
    }
    return previous;
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks)
{
    static_cast<void>(channel);
    static_cast<void>(loops);
    static_cast<void>(ticks);
    if (chunk == nullptr || !opened) {
        setErrorText("Tried to play a NULL chunk");
        return -1;
    }
    const int played = vorthaneSoundPlay(
        idOf(chunk), chunk->volume * channelVolume / MIX_MAX_VOLUME, channelCount);
    if (played < 0) {
        setErrorText("No free channels available");
    }
    return played;
}

// One volume for every channel, as the game sets it; a single channel's
// volume is not kept apart.
int Mix_Volume(int channel, int volume)
{
    static_cast<void>(channel);
    const int previous = channelVolume;
    if (volume >= 0) {
        channelVolume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    }
    return previous;
}

int Mix_Playing(int channel)
{
    static_cast<void>(channel);
    return opened ? vorthaneSoundsPlaying() : 0;
}

Mix_Music* Mix_LoadMUSType_RW(SDL_RWops* rw, Mix_MusicType type, int freesrc)
{
    static_cast<void>(type);
    const int id = loadFromStream(rw, freesrc, vorthaneMusicLoad);
    if (id == 0) {
        return nullptr;
    }
    return new _Mix_Music{id};
}

Mix_Music* Mix_LoadMUS(const char* file)
{
    return Mix_LoadMUSType_RW(SDL_RWFromFile(file, "rb"), MUS_NONE, 1);
}

void Mix_FreeMusic(Mix_Music* music)
{
    if (music == nullptr) {
        return;
    }
    vorthaneMusicFree(music->id);
    delete music;
}

int Mix_FadeInMusic(Mix_Music* music, int loops, int ms)
{
    if (music == nullptr || !opened) {
        return -1;
    }
    vorthaneMusicFadeIn(music->id, loops, ms, musicVolume);
    return 0;
}

int Mix_FadeOutMusic(int ms)
{
    return opened ? vorthaneMusicFadeOut(ms) : 0;
}

int Mix_VolumeMusic(int volume)
{
    const int previous = musicVolume;
    if (volume >= 0) {
        musicVolume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
        if (opened) {
            vorthaneMusicVolume(musicVolume);
        }
    }
    return previous;
}

void Mix_HookMusicFinished(void (*music_finished)(void))
{
    musicFinished = music_finished;
}

} // extern "C"
