// soundgen OUTDIR: writes the game's sound effects and music under OUTDIR/snd.
// soundgen --pass-seconds: prints how long one pass of the music lasts (what
// the browser build cuts its recording of the music to, so it loops).
// Everything is synthesised and composed here; nothing is read from disk, and
// two runs write byte-identical files.

#include "ByteWriter.h"
#include "Dsp.h"
#include "Effects.h"
#include "Song.h"
#include "WavFile.h"
#include "XmModule.h"

#include "assets/GameFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::vector<std::int16_t> interleave(const std::vector<double>& left,
                                     const std::vector<double>& right)
{
    std::vector<std::int16_t> frames;
    frames.reserve(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        frames.push_back(toPcm16(left[i]));
        frames.push_back(toPcm16(right[i]));
    }
    return frames;
}

std::vector<std::int16_t> mono(const std::vector<double>& signal)
{
    std::vector<std::int16_t> frames;
    frames.reserve(signal.size());
    for (const double v : signal) {
        frames.push_back(toPcm16(v));
    }
    return frames;
}

bool report(bool ok, const std::filesystem::path& path)
{
    if (!ok) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR | --pass-seconds\n");
        return 2;
    }
    if (std::string(argv[1]) == "--pass-seconds") {
        std::printf("%.6f\n", secondsPerPass(makeSong()));
        return 0;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path soundDir = (out / gameFiles::shotSound).parent_path();
    std::error_code error;
    std::filesystem::create_directories(soundDir, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", soundDir.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    const std::filesystem::path shotPath = out / gameFiles::shotSound;
    if (!report(writeWav(shotPath.string(), mono(makeShot()), 1, effectSampleRate), shotPath)) {
        return 1;
    }

    const StereoSignal explosion = makeExplosion();
    const std::filesystem::path explosionPath = out / gameFiles::explosionSound;
    if (!report(writeWav(explosionPath.string(), interleave(explosion.left, explosion.right), 2,
                         effectSampleRate),
                explosionPath)) {
        return 1;
    }

    // Never gameFiles::ownMusic: that name is left free for the player's own track.
    ByteWriter music;
    music.append(writeXm(makeSong()));
    const std::filesystem::path musicPath = out / gameFiles::trackerMusic;
    if (!report(music.save(musicPath.string()), musicPath)) {
        return 1;
    }
    return 0;
}
