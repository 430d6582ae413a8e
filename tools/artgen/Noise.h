#pragma once

#include <algorithm>
#include <vector>

#include "Xorshift.h"

// Smooth value noise that wraps around: sampling at u and at u + period gives
// the same value, so textures made from it tile without seams.
class PeriodicNoise {
public:
    PeriodicNoise(int periodX, int periodY, Xorshift& rng);

    // Value in 0..1 at lattice coordinates (u, v).
    double at(double u, double v) const;

private:
    double lattice(int i, int j) const;

    int periodX;
    int periodY;
    std::vector<double> values;
};

// Several octaves of PeriodicNoise over a tile of the given pixel size, each
// octave's lattice dividing the tile evenly. Returns 0..1.
class TileNoise {
public:
    TileNoise(int width, int height, int coarsestCells, int octaves, Xorshift& rng);
    // For a tile that is not square: as many cells across and down as keep
    // them about square, each count a whole number so the noise still wraps.
    TileNoise(int width, int height, int coarsestCellsX, int coarsestCellsY, int octaves,
              Xorshift& rng);

    double at(double x, double y) const;

private:
    int width;
    int height;
    std::vector<PeriodicNoise> layers;
    std::vector<int> cellsX;
    std::vector<int> cellsY;
};

// 0 below edge0, 1 above edge1, a smooth S between: turns a noise value into
// a soft-edged patch.
inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
