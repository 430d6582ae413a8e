#pragma once

#include <vector>

// The two sound effects, as floating-point samples peaking at -1 dBFS. The
// game plays them at mixer volumes 40 (shot) and 20 (explosion) of 128, so
// they are made loud and dense here and turned down there.

constexpr int effectSampleRate = 22050;

// A tank cannon: a sharp crack, a low thump falling in pitch and a short
// noisy tail; 0.38 s, mono.
std::vector<double> makeShot();

// A deep boom with a long rumbling tail and some falling debris; 2.1 s,
// stereo (left, right), the two sides built from different noise so the
// rumble feels wide.
struct StereoSignal {
    std::vector<double> left;
    std::vector<double> right;
};
StereoSignal makeExplosion();
