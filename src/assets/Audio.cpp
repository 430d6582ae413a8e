#include "assets/Audio.h"

#include "assets/DataFile.h"
#include "assets/GameFiles.h"
#include "assets/MusicCheck.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

int audioFrequency = 22050;
std::uint16_t audioFormat = AUDIO_S16LSB;
int audioChannels = 2;
int audioChunkSize = 4096;

Mix_Chunk* shotSound;
Mix_Chunk* explosionSound;
Mix_Music* music;

namespace {

std::atomic<bool> musicFinished{false};

PlayerVolume sessionVolume;

// The music's own volume, and every channel's over the effects' own
// volumes (the mixer multiplies the two), so each effect keeps its share.
void applyVolume()
{
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        return;
    }
    Mix_VolumeMusic(heardVolume(musicVolume, sessionVolume));
    Mix_Volume(-1, heardVolume(MIX_MAX_VOLUME, sessionVolume));
}

// Runs on the mixer's thread with the mixer locked: record, wake, nothing else.
void onMusicFinished() noexcept
{
    musicFinished.store(true);
    SDL_Event wakeUp{};
    wakeUp.type = musicFinishedEvent;
    SDL_PushEvent(&wakeUp);
}

Mix_Chunk* loadChunk(const char* name)
{
    SDL_RWops* file = openDataRW(name);
    return file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
}

// A file the mixer's own WAV loader would crash or hang on counts as missing.
Mix_Music* loadMusic(const char* name)
{
    const int fd = openDataFile(name);
    if (fd < 0) {
        return nullptr;
    }
    if (!musicFileIsSound(fd)) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFP(stream, 1);
    if (file == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    // The format is recognised from the content, whatever the name; the
    // music keeps the stream and closes it when it is freed.
    return Mix_LoadMUSType_RW(file, MUS_NONE, 1);
}

} // namespace

int openAudio()
{
    if (Mix_OpenAudio(audioFrequency, audioFormat, audioChannels, audioChunkSize) != 0) {
        std::printf("Unable to open audio! Forging ahead with no sound...\n");
        std::fflush(stdout);
        return 0;
    }
    Mix_QuerySpec(&audioFrequency, &audioFormat, &audioChannels);
    explosionSound = loadChunk(gameFiles::explosionSound);
    shotSound = loadChunk(gameFiles::shotSound);
    music = loadMusic(gameFiles::ownMusic);
    if (music == nullptr) {
        music = loadMusic(gameFiles::trackerMusic);
    }
    Mix_VolumeMusic(musicVolume);
    if (shotSound != nullptr) {
        Mix_VolumeChunk(shotSound, shotVolume);
    }
    if (explosionSound != nullptr) {
        Mix_VolumeChunk(explosionSound, explosionVolume);
    }
    musicFinished.store(false);
    Mix_HookMusicFinished(onMusicFinished);
    return 1;
}

int heardVolume(int designVolume, const PlayerVolume& volume)
{
    return volume.muted ? 0 : designVolume * volume.step / volumeSteps;
}

PlayerVolume playerVolume()
{
    return sessionVolume;
}

void toggleMute()
{
    sessionVolume.muted = !sessionVolume.muted;
    applyVolume();
}

void changeVolume(int steps)
{
    const int step = sessionVolume.step + steps;
    sessionVolume.step = step < 0 ? 0 : (step > volumeSteps ? volumeSteps : step);
    sessionVolume.muted = false;
    applyVolume();
}

void startMusic()
{
    if (music != nullptr) {
        Mix_FadeInMusic(music, -1, 2000);
    }
}

void playSound(Mix_Chunk* chunk)
{
    // With every channel busy the mixer only reports an error, and making
    // that report allocates, in the middle of a frame.
    if (chunk != nullptr && Mix_Playing(-1) < Mix_AllocateChannels(-1)) {
        Mix_PlayChannel(-1, chunk, 0);
    }
}

void freeAudio()
{
    if (explosionSound != nullptr) {
        Mix_FreeChunk(explosionSound);
        explosionSound = nullptr;
    }
    if (shotSound != nullptr) {
        Mix_FreeChunk(shotSound);
        shotSound = nullptr;
    }
    if (music != nullptr) {
        // Freeing playing music halts it and would run the hook: unhook first
        // so no restart is queued for music that no longer exists.
        Mix_HookMusicFinished(nullptr);
        Mix_FreeMusic(music);
        music = nullptr;
    }
    musicFinished.store(false);
}

void serviceMusic()
{
    if (musicFinished.exchange(false)) {
        startMusic();
    }
}

bool isMusicWakeUp(const SDL_Event& event)
{
    return event.type == musicFinishedEvent;
}
