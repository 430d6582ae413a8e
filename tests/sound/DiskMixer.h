#pragma once

#include <SDL_mixer.h>

#include <functional>
#include <string>

// SDL_mixer opened as the game opens it (22050 Hz, 16-bit stereo, a
// 4096-byte buffer) on SDL's disk audio driver, which writes everything it
// plays to a file and is told to write as fast as it can: a minute and a half
// of music renders in about a second, with no sound card. SDL's audio is
// process-wide, so a test program holds one at a time.
class DiskMixer {
public:
    // Opens the mixer writing to `rawFile`; `error()` says why when it could not.
    explicit DiskMixer(const std::string& rawFile);
    // Stops and frees the music, then closes the mixer and SDL, so the file
    // is complete.
    ~DiskMixer();
    DiskMixer(const DiskMixer&) = delete;
    DiskMixer& operator=(const DiskMixer&) = delete;

    // Empty while the mixer is usable.
    const std::string& error() const { return why; }

    // Loads the music and hands it to `start` with the mixer held, so that
    // nothing is mixed between the load and the start and a recording begins
    // with the song rather than with however much silence a fast driver
    // wrote meanwhile. False (and `error()` set) when it does not load.
    bool startMusic(const std::string& path, const std::function<void(Mix_Music*)>& start);

    // Polls `done` until it holds or a minute has passed; false on timeout.
    static bool waitUntil(const std::function<bool()>& done);

private:
    std::string why;
    bool opened = false;
    Mix_Music* music = nullptr;
};

// How long one pass of the module at `path` lasts. Returns why it cannot be
// read, after the path and a colon, or an empty string when it can.
std::string songLength(const std::string& path, double& seconds);
