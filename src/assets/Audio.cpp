#include "assets/Audio.h"

#include "assets/DataFile.h"
#include "assets/GameFiles.h"
#include "assets/Mp3Frames.h"
#include "assets/MusicCheck.h"
#include "platform/FlacCheck.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// What the mixer is asked for unless the music is an MP3.
constexpr int usualFrequency = 22050;
constexpr int usualChannels = 2;

} // namespace

int audioFrequency = usualFrequency;
std::uint16_t audioFormat = AUDIO_S16LSB;
int audioChannels = usualChannels;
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

// A music file as found before the mixer opens: an MP3 decides the mixer's
// rate and channel count.
struct MusicFile {
    const char* name = nullptr;
    int fd = -1;
    Mp3Kind kind = Mp3Kind::notMp3;
    Mp3Frames frames;
    // Why the file is not played, for the console; empty when it may be.
    std::string refusal;
};

MusicFile examineMusic(const char* name)
{
    MusicFile file;
    file.name = name;
    file.fd = openDataFile(name);
    if (file.fd < 0) {
        return file;
    }
    file.kind = findMp3Frames(file.fd, file.frames);
    if (file.kind == Mp3Kind::unplayable) {
        file.refusal = "its MP3 frames are damaged or missing";
    } else if (file.kind == Mp3Kind::notMp3 && !musicFileIsSound(file.fd)) {
        file.refusal = "it is a WAV file the mixer cannot read safely";
    } else if (file.kind == Mp3Kind::notMp3 && !flacFileIsPlayable(file.fd)) {
        file.refusal = "it is a FLAC file that is not 16-bit stereo, which the mixer cannot play";
    } else if (file.kind == Mp3Kind::notMp3) {
        const std::string damage = flacDamage(file.fd);
        if (!damage.empty()) {
            file.refusal = "it is a damaged FLAC file: " + damage;
        }
    }
    return file;
}

bool playableMp3(const MusicFile& file)
{
    return file.fd >= 0 && file.refusal.empty() && file.kind == Mp3Kind::frames;
}

void closeMusicFile(MusicFile& file)
{
    if (file.fd >= 0) {
        close(file.fd);
        file.fd = -1;
    }
}

// A file that is missing gives no music and no word; one the mixer could
// not play safely gives no music and one line on standard error. The mixer
// keeps the file open while the music lives; otherwise it is closed here.
Mix_Music* loadMusic(MusicFile& file)
{
    if (file.fd < 0) {
        return nullptr;
    }
    if (playableMp3(file) &&
        (audioFrequency != file.frames.rate || audioChannels != file.frames.channels ||
         audioFormat != AUDIO_S16SYS)) {
        file.refusal = "the sound device does not run at its rate of " +
                       std::to_string(file.frames.rate) + " Hz";
    }
    if (!file.refusal.empty()) {
        std::fprintf(stderr, "%s is not played: %s\n", file.name, file.refusal.c_str());
        closeMusicFile(file);
        return nullptr;
    }
    const int fd = file.fd;
    file.fd = -1;
    if (file.kind == Mp3Kind::frames) {
        SDL_RWops* frames = openMp3FramesRW(fd, file.frames);
        return frames != nullptr ? Mix_LoadMUSType_RW(frames, MUS_MP3, 1) : nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, 1);
    if (rw == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    // The format is recognised from the content, whatever the name; the
    // music keeps the stream and closes it when it is freed.
    return Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
}

} // namespace

int openAudio()
{
    MusicFile own = examineMusic(gameFiles::ownMusic);
    MusicFile tracker = examineMusic(gameFiles::trackerMusic);
    // The track that will play, if the mixer takes it: an MP3 is decoded
    // safely only with no conversion at all (see Mp3Frames.h).
    const MusicFile& first = own.fd >= 0 && own.refusal.empty() ? own : tracker;
    audioFrequency = playableMp3(first) ? first.frames.rate : usualFrequency;
    audioChannels = playableMp3(first) ? first.frames.channels : usualChannels;
    if (Mix_OpenAudio(audioFrequency, audioFormat, audioChannels, audioChunkSize) != 0) {
        closeMusicFile(own);
        closeMusicFile(tracker);
        std::printf("Unable to open audio! Forging ahead with no sound...\n");
        std::fflush(stdout);
        return 0;
    }
    Mix_QuerySpec(&audioFrequency, &audioFormat, &audioChannels);
    explosionSound = loadChunk(gameFiles::explosionSound);
    shotSound = loadChunk(gameFiles::shotSound);
    music = loadMusic(own);
    if (music == nullptr) {
        music = loadMusic(tracker);
    }
    closeMusicFile(tracker);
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
