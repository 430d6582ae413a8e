/*
 * Makes smooth random fields from grids of random numbers. PeriodicNoise blends the four grid
 * values around a point, and TileNoise sums several such grids, each twice as fine and half as
 * strong as the one before. Building them draws from the caller's generator, so construction order
 * affects the values.
 */
#include "Noise.h"

#include <cmath>

PeriodicNoise::PeriodicNoise(int px, int py, Xorshift& rng)
    : periodX(px),
      periodY(py)
{
    values.resize(static_cast<size_t>(px) * py);
    for (double& v : values) {
        v = rng.uniform();
    }
}

double PeriodicNoise::lattice(int i, int j) const
{
    // The second modulo brings negatives into range: with a period of 5, -1 stays -1, becomes 4,
    // and stays 4.
    i = ((i % periodX) + periodX) % periodX;
    j = ((j % periodY) + periodY) % periodY;
    return values[static_cast<size_t>(j) * periodX + i];
}

double PeriodicNoise::at(double u, double v) const
{
    // A plain cast would put -0.3 in cell 0 instead of -1 and make the fraction negative.
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    const int i = static_cast<int>(fu);
    const int j = static_cast<int>(fv);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tu = smooth(u - fu);
    const double tv = smooth(v - fv);
    const double top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * tu;
    const double bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * tu;
    return top + (bottom - top) * tv;
}

TileNoise::TileNoise(int w, int h, int coarsestCells, int octaves, Xorshift& rng)
    : TileNoise(w, h, coarsestCells, coarsestCells, octaves, rng)
{
}

TileNoise::TileNoise(int w, int h, int coarsestCellsX, int coarsestCellsY, int octaves,
                     Xorshift& rng)
    : width(w),
      height(h)
{
    int nx = coarsestCellsX;
    int ny = coarsestCellsY;
    for (int o = 0; o < octaves; ++o) {
        layers.emplace_back(nx, ny, rng);
        cellsX.push_back(nx);
        cellsY.push_back(ny);
        nx *= 2;
        ny *= 2;
    }
}

double TileNoise::at(double x, double y) const
{
    double sum = 0;
    double weight = 0;
    double amplitude = 1;
    for (size_t o = 0; o < layers.size(); ++o) {
        sum += amplitude * layers[o].at(x / width * cellsX[o], y / height * cellsY[o]);
        weight += amplitude;
        amplitude *= 0.5;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that keeps the lattice values' range.
    // At least one octave is needed, or this is 0 / 0.
    return sum / weight;
}
