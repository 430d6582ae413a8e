#pragma once

#include <vector>

// The two sound effects, as floating-point samples. The game plays them at
// mixer volumes 40 (shot) and 20 (explosion) of 128, so they are made dense
// here, and each peaks at the level that lets eight of them sit on the
// music without clipping (see Effects.cpp).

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
