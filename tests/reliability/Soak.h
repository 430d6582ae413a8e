#pragma once

#include <string>
#include <vector>

// Random play across whole battles, in-process on the dummy drivers, with
// the real wave loop (runWaves), the real data loaders and the mixer playing.
namespace reliability {

struct SoakPlan {
    // Battles are started until this many frames have run (and at least two
    // battles, so memory can be compared from one teardown to another).
    long frames = 8000;
    // The pace the helper holds a wave to: it destroys one enemy every
    // framesPerWave / enemyCount frames, so every wave ends in about this
    // many frames even when the random driver hits nothing.
    int framesPerWave = 400;
    unsigned seed = 20240601;
};

struct BattleRecord {
    bool protectedPlayer = false;
    int deepestWave = 0;
    const char* outcome = "";
    int score = 0;
    long frames = 0;
    long residentKb = 0;
    long heapKb = 0;
};

struct SoakResult {
    std::string data;
    long frames = 0;
    std::vector<BattleRecord> battles;
    long eventsPushed = 0;
    long screenshots = 0;
    long helperKills = 0;
    long soundsFinished = 0;
    bool audioOpen = false;
    double seconds = 0;

    // The figures as a few lines for the test's output.
    std::string report() const;
    // What went wrong, one line each; empty when the soak passed.
    std::string problems(const SoakPlan& plan) const;
};

// Runs the soak in a scratch folder of its own (the screenshot key writes
// out.bmp into the working folder), on a copy of the game data.
SoakResult runSoak(const SoakPlan& plan);

} // namespace reliability
