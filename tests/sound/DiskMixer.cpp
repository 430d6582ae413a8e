/*
 * Renders a song through SDL_mixer into a file and reads from the module itself how long one pass
 * lasts. After construction, startMusic sets the song going and waitUntil polls while the mixer's
 * own thread does the rendering.
 */
#include "DiskMixer.h"

#include "SoundFiles.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

DiskMixer::DiskMixer(const std::string& rawFile)
{
    // SDL reads these when audio is initialised, so they must be set first; the 1 replaces any
    // value already in the environment.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) != 0) {
        why = std::string("cannot open the disk audio driver: ") + SDL_GetError();
        return;
    }
    opened = true;
}

DiskMixer::~DiskMixer()
{
    if (music != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
    // Still false if SDL started but the mixer did not open; SDL_Quit is needed even then.
    if (opened) {
        Mix_CloseAudio();
    }
    SDL_Quit();
}

bool DiskMixer::startMusic(const std::string& path, const std::function<void(Mix_Music*)>& start)
{
    SDL_LockAudio();
    music = Mix_LoadMUS(path.c_str());
    if (music != nullptr) {
        start(music);
    }
    // Released before the null check, so a failed load cannot leave the mixer locked.
    SDL_UnlockAudio();
    if (music == nullptr) {
        why = std::string("Mix_LoadMUS failed: ") + Mix_GetError();
        return false;
    }
    return true;
}

bool DiskMixer::waitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string songLength(const std::string& path, double& seconds)
{
    Xm xm;
    // On a parse error `seconds` is left untouched.
    if (std::string const error = parseXm(readBytes(path), xm); !error.empty()) {
        return path + ": " + error;
    }
    int loopTarget = 0;
    seconds = songSeconds(xm, loopTarget);
    return "";
}
