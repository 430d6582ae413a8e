#include "Meadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battlefield/Layout.h"

#include "Blades.h"
#include "FieldMarks.h"
#include "GameGeometry.h"
#include "Noise.h"
#include "Palette.h"
#include "Shading.h"
#include "Xorshift.h"

namespace {

namespace layout = battlefieldLayout;

// The meadow is the battlefield's own size: the game lays it once, and
// nothing on it repeats.
constexpr int width = layout::width;
constexpr int height = layout::height;

// ---- The lie of the land -------------------------------------------------

// Broad drifts of lush and worn turf and gentle rises and hollows, as soft
// value-noise fields. Grain finer than a grass clump is left out on purpose:
// it would cost more in the file than all the marks on the field together,
// and the marks and blades give the eye enough to look at.
struct Lay {
    explicit Lay(Xorshift& rng)
        : warpX(field(160, 2, rng)),
          warpY(field(160, 2, rng)),
          growth(field(220, 4, rng)),
          bare(field(90, 3, rng)),
          relief(field(100, 3, rng)),
          clumps(field(10, 2, rng))
    {
    }

    static TileNoise field(double cell, int octaves, Xorshift& rng)
    {
        const int across = std::max(2, static_cast<int>(std::lround(width / cell)));
        const int down = std::max(2, static_cast<int>(std::lround(height / cell)));
        return TileNoise(width, height, across, down, octaves, rng);
    }

    // Where the broad fields are read: bent by a slow warp, so lush and worn
    // ground lie in drifts and tongues rather than round blobs.
    Vec2 warped(double x, double y) const
    {
        return {x + 80 * (warpX.at(x, y) - 0.5), y + 80 * (warpY.at(x, y) - 0.5)};
    }

    // 0 on the most worn, yellowed turf, 1 on the deepest, lushest grass.
    double lushness(double x, double y) const
    {
        const Vec2 w = warped(x, y);
        const double worn = smoothstep(0.5, 0.72, bare.at(w.x, w.y));
        return smoothstep(0.34, 0.66, growth.at(w.x, w.y)) * (1 - 0.5 * worn);
    }

    // Rises facing the light a touch brighter, the far slopes darker.
    double lightFacing(double x, double y) const
    {
        const double dx = relief.at(x + 2, y) - relief.at(x - 2, y);
        const double dy = relief.at(x, y + 2) - relief.at(x, y - 2);
        return -(dx * worldLight.x + dy * worldLight.y) * 10;
    }

    Colour turf(double x, double y) const
    {
        const double g = lushness(x, y);
        // Kept in the middle of the range, a little darker than a lawn, so the
        // vehicles and shells stay the brightest things on the field.
        const Colour dry = rgb(86, 100, 50);
        const Colour middle = rgb(64, 94, 40);
        const Colour lush = rgb(46, 78, 32);
        const Colour c = g < 0.5 ? mix(dry, middle, g * 2) : mix(middle, lush, g * 2 - 1);
        // Clumps of grass a few pixels across, lit on top and darker between.
        const double clump = 0.12 * (clumps.at(x, y) - 0.5);
        return scaled(c, 1 + 0.08 * std::clamp(lightFacing(x, y), -1.0, 1.0) + clump);
    }

    TileNoise warpX;
    TileNoise warpY;
    TileNoise growth;
    TileNoise bare;
    TileNoise relief;
    TileNoise clumps;
};

// ---- What happened here --------------------------------------------------
//
// The field tells of the fighting: paths worn to the guard house gate and
// along the road, tanks that came off the road and swung round the big
// crater, one whose tracks end in it, jeeps darting about, old scorch marks
// and shell holes, puddles standing in the ruts. Places are in battlefield
// pixels; the road hides what lies under it, so marks that join it end a
// little way under its verges.

constexpr double underRoadWest = layout::roadX + 12;
constexpr double underRoadEast = layout::roadX + roadWidth - 10;
constexpr Vec2 largeCraterMiddle = {layout::largeCrater.x + largeCraterSize.width / 2.0,
                                    layout::largeCrater.y + largeCraterSize.height / 2.0};

Vec2 smallCraterMiddle(const layout::Place& at)
{
    return {at.x + smallCraterSize.width / 2.0, at.y + smallCraterSize.height / 2.0};
}

const std::vector<std::vector<Vec2>> footpaths = {
    // To the guard house gate from the west.
    {{-10, 252},
     {90, 232},
     {200, 188},
     {330, 152},
     {470, 128},
     {610, 110},
     {720, 94},
     {underRoadWest, 80}},
    // Up from the south edge to the road.
    {{536, 652}, {552, 582}, {606, 522}, {700, 494}, {underRoadWest, 500}},
    // East from the road.
    {{underRoadEast, 292}, {980, 318}, {1090, 306}, {1190, 334}, {1292, 322}},
    // A short cut from the gate path to the wire.
    {{352, 148}, {378, 96}, {366, 30}},
};
const double footpathWidths[] = {16, 13, 13, 8};

const Running tankTracks = {17.5, 5.4, 2.2};
const Running jeepTyres = {15.8, 3.4, 1.6};

struct Trail {
    std::vector<Vec2> through;
    double strength; // fresher marks are stronger
};

const std::vector<Trail> tankTrails = {
    // Off the road and round the west side of the big crater.
    {{{underRoadWest, 232},
      {720, 248},
      {600, 282},
      {502, 332},
      {452, 402},
      {450, 480},
      {402, 532},
      {300, 548},
      {180, 522},
      {60, 472},
      {-20, 452}},
     1.0},
    // In from the north-west, ending in the big crater where it was hit.
    {{{-20, 98}, {110, 128}, {212, 198}, {292, 300}, largeCraterMiddle + Vec2{-18, -25}}, 0.9},
    // Down the east side from the road.
    {{{underRoadEast, 118},
      {980, 160},
      {1058, 248},
      {1108, 360},
      {1180, 452},
      {1238, 560},
      {1300, 628}},
     0.8},
    // Across from the east edge into the small crater where it stopped.
    {{{1300, 244},
      {1200, 228},
      {1110, 262},
      {1030, 340},
      smallCraterMiddle(layout::smallCraters[2]) + Vec2{4, -3}},
     0.7},
    // Along the south, old and half grown over.
    {{{underRoadEast, 560}, {990, 604}, {1100, 612}, {1200, 590}, {1300, 602}}, 0.55},
    // A tank that pivoted on the spot.
    {{{560, 452}, {596, 404}, {652, 388}, {704, 412}, {722, 462}}, 0.75},
};

const std::vector<Trail> jeepTrails = {
    {{{-20, 332}, {80, 352}, {170, 318}, {252, 362}, {232, 442}, {150, 476}, {96, 560}, {130, 652}},
     0.9},
    {{{562, 28}, {600, 120}, {562, 212}, {612, 300}, {702, 342}, {underRoadWest, 372}}, 0.8},
    {{{underRoadEast, 482}, {962, 502}, {1042, 470}, {1130, 500}, {1200, 470}, {1300, 492}}, 0.7},
};

struct Spot {
    Vec2 at;
    double rx;
    double ry;
};

// In the ruts and low places, where rain stands, lying along the rut.
struct Pool {
    Vec2 at;
    double rx;
    double ry;
    double turn;
};
const std::vector<Pool> puddles = {
    {{588, 288}, 15, 6, -0.4}, {{206, 190}, 12, 6, 0.45}, {{1060, 258}, 17, 7, 0.9},
    {{690, 498}, 12, 5, -0.2}, {{132, 588}, 18, 9, 0.3},  {{1172, 94}, 13, 6, -0.1},
    {{455, 456}, 10, 5, 1.5},
};

const std::vector<Spot> bareEarth = {
    {{100, 160}, 36, 26},  {{640, 428}, 44, 30},  {{1180, 132}, 40, 28},
    {{1010, 560}, 38, 24}, {{250, 612}, 30, 20},  {{480, 232}, 24, 18},
    {{722, 182}, 28, 20},  {{1222, 362}, 30, 22}, {{40, 602}, 26, 20},
};

// Grass burnt round the craters (under them: the crater tiles go on top) and
// where other shells fell.
std::vector<Spot> scorchMarks()
{
    std::vector<Spot> marks = {
        {largeCraterMiddle, 78, 60},
    };
    for (const layout::Place& at : layout::smallCraters) {
        marks.push_back({smallCraterMiddle(at), 34, 27});
    }
    for (const Spot& s : std::vector<Spot>{{{610, 216}, 26, 22},
                                           {{160, 420}, 30, 24},
                                           {{1150, 520}, 28, 22},
                                           {{962, 92}, 24, 20},
                                           {{510, 62}, 20, 16},
                                           {{700, 600}, 30, 22},
                                           {{1240, 252}, 22, 18},
                                           {{80, 60}, 20, 16}}) {
        marks.push_back(s);
    }
    return marks;
}

// True when x lies more than `margin` off the road's column: anything drawn
// under the road would be hidden.
bool clearOfRoad(double x, double margin)
{
    return x < layout::roadX - margin || x > layout::roadX + roadWidth + margin;
}

// ---- Painting, layer by layer -----------------------------------------------

Raster groundOf(const Lay& lay)
{
    Raster base(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = lay.turf(x, y);
            base.at(x, y) = {channel(c.r), channel(c.g), channel(c.b), 255};
        }
    }
    return base;
}

void wearPaths(cairo_t* cr, Xorshift& rng)
{
    for (size_t i = 0; i < footpaths.size(); ++i) {
        wornPath(cr, rng, smoothCurve(footpaths[i]), footpathWidths[i]);
    }
    for (const Spot& s : bareEarth) {
        earthPatch(cr, rng, s.at, s.rx, s.ry);
    }
}

// Where the grass has grown back over old marks, and where it has not: a soft
// patchwork that wraps, so each trail can read it from a place of its own.
SurfacePtr regrowth(Xorshift& rng)
{
    constexpr int size = 256;
    const TileNoise patches(size, size, 5, 3, rng);
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, size, size));
    cairo_surface_flush(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            data[y * stride + x] = channel(0.3 + 0.7 * smoothstep(0.3, 0.62, patches.at(x, y)));
        }
    }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

void driveOver(cairo_t* cr, Xorshift& rng)
{
    const SurfacePtr mask = regrowth(rng);
    auto faded = [&](auto draw) {
        cairo_push_group(cr);
        draw();
        cairo_pop_group_to_source(cr);
        PatternPtr fade(cairo_pattern_create_for_surface(mask.get()));
        cairo_pattern_set_extend(fade.get(), CAIRO_EXTEND_REPEAT);
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, rng.range(0, 256), rng.range(0, 256));
        cairo_pattern_set_matrix(fade.get(), &shift);
        cairo_mask(cr, fade.get());
    };
    for (const Trail& t : tankTrails) {
        faded([&] { runningMarks(cr, smoothCurve(t.through), tankTracks, t.strength); });
    }
    for (const Trail& t : jeepTrails) {
        faded([&] { runningMarks(cr, smoothCurve(t.through), jeepTyres, t.strength); });
    }
}

void scarByBattle(cairo_t* cr, Xorshift& rng)
{
    for (const Spot& s : scorchMarks()) {
        scorchMark(cr, rng, s.at, s.rx, s.ry);
    }
    // Old shell holes, here and there and in one line where a barrage walked
    // across the south field.
    for (int i = 0; i < 34; ++i) {
        const Vec2 at = {rng.range(12, width - 12), rng.range(30, height - 10)};
        if (clearOfRoad(at.x, 12)) {
            shellScar(cr, rng, at, rng.range(2.2, 4.2));
        }
    }
    for (int i = 0; i < 6; ++i) {
        const Vec2 at =
            Vec2{470, 590} + Vec2{62, -22} * i + Vec2{rng.range(-8, 8), rng.range(-8, 8)};
        shellScar(cr, rng, at, rng.range(2.6, 4.0));
    }
}

void fillPuddles(cairo_t* cr, Xorshift& rng)
{
    for (const Pool& p : puddles) {
        puddle(cr, rng, p.at, p.rx, p.ry, p.turn);
    }
}

// The field after the marks of the fighting: where the turf still stands as
// it grew, and where paths, tracks, scorch and earth have changed it.
struct Marked {
    const Raster& turf;
    const Raster& painted;

    const Rgba& at(Vec2 p) const
    {
        return painted.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // 1 on untouched turf, lush or dry, falling to 0 wherever a mark has
    // changed its colour.
    double standing(Vec2 p) const
    {
        const Rgba& a = at(p);
        const Rgba& b = turf.at(static_cast<int>(p.x), static_cast<int>(p.y));
        const int change = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        return 1 - smoothstep(8, 30, change);
    }
};

void scatterStones(cairo_t* cr, Xorshift& rng, const Marked& field)
{
    // Stones lie where the turf is thin or gone, and a few in the grass.
    for (int i = 0; i < 900; ++i) {
        const Vec2 at = {rng.range(4, width - 4), rng.range(26, height - 4)};
        const double bare = 1 - field.standing(at);
        const double r = rng.uniform() < 0.12 ? rng.range(2.2, 3.4) : rng.range(0.9, 1.9);
        if (clearOfRoad(at.x, 6) && rng.uniform() < 0.02 + 0.3 * bare) {
            stone(cr, rng, at, r);
        }
    }
}

void grow(cairo_t* cr, Xorshift& rng, const Marked& field, const Lay& lay)
{
    auto lushGrass = [&](Vec2 at) { return field.standing(at) * lay.lushness(at.x, at.y); };
    // Shrubs along the wire, where no tank goes, and scattered over the
    // lusher ground.
    for (int i = 0; i < 14; ++i) {
        const Vec2 at = {rng.range(10, width - 10), rng.range(30, 46)};
        if (clearOfRoad(at.x, 14)) {
            shrub(cr, rng, at, rng.range(6, 11));
        }
    }
    for (int i = 0; i < 200; ++i) {
        const Vec2 at = {rng.range(10, width - 10), rng.range(40, height - 10)};
        if (clearOfRoad(at.x, 14) && rng.uniform() < 0.3 * lushGrass(at)) {
            shrub(cr, rng, at, rng.range(5.5, 13));
        }
    }
    for (int i = 0; i < 260; ++i) {
        const Vec2 at = {rng.range(10, width - 10), rng.range(30, height - 10)};
        if (clearOfRoad(at.x, 14) && rng.uniform() < 0.28 * lushGrass(at)) {
            flowerPatch(cr, rng, at, rng.range(5, 12), 6 + rng.below(16));
        }
    }
}

// One single blade for every so many pixels of standing grass.
constexpr int bladeSpacing = 30;

// Blades in the colour of the turf they grow from, sparse where it
// is worn and none on earth, tracks or scorched ground.
void growBlades(cairo_t* cr, Xorshift& rng, const Marked& field, const Lay& lay)
{
    std::vector<Blade> blades;
    std::vector<Colour> colours;
    auto blade = [&](Vec2 root, const Rgba& under, double lengthMin, double lengthMax) {
        const Colour ground = rgb(under.r, under.g, under.b);
        const double a = rng.range(-0.8, 0.8);
        const double len = rng.range(lengthMin, lengthMax);
        const bool bright = rng.uniform() < 0.5;
        blades.push_back({root, root + Vec2{std::sin(a) * len, -std::cos(a) * len}, bright});
        colours.push_back(bright ? lit(ground, 0.4) : scaled(ground, 0.72));
    };
    // Thinner on worn turf than on lush.
    auto keep = [&](Vec2 at) {
        return field.standing(at) * (0.55 + 0.45 * lay.lushness(at.x, at.y));
    };
    // A lawn's worth of single blades, then tufts standing out of it.
    for (int i = 0; i < width * height / bladeSpacing; ++i) {
        const Vec2 root = {rng.range(0, width), rng.range(0, height)};
        if (rng.uniform() < keep(root)) {
            blade(root, field.at(root), 1.6, 3.0);
        }
    }
    for (int i = 0; i < width * height / 260; ++i) {
        const Vec2 centre = {rng.range(0, width), rng.range(0, height)};
        if (rng.uniform() > keep(centre)) {
            continue;
        }
        const Rgba& under = field.at(centre);
        const int count = 3 + rng.below(6);
        for (int b = 0; b < count; ++b) {
            blade(centre + Vec2{rng.range(-2.5, 2.5), rng.range(-2, 2)}, under, 2.0, 4.0);
        }
    }
    strokeBlades(cr, blades, scaled(palette::grassDark, 0.6), 0.35,
                 [&](size_t i) { return colours[i]; });
}

// The game's battlefield keeps 5 bits of red and blue and 6 of green: what
// it throws away at every wave start need not be stored. Each channel is
// rounded to the level it will keep and written out in full (the level's
// bits repeated into the low ones), so the game's conversion lands on that
// level exactly and the other pictures drawn over this meadow see the same
// colours.
void keepWhatTheBattlefieldKeeps(Raster& picture)
{
    auto level = [](std::uint8_t v, int bits) {
        const int top = (1 << bits) - 1;
        const int l = (v * top + 127) / 255;
        return static_cast<std::uint8_t>(l << (8 - bits) | l >> (2 * bits - 8));
    };
    for (Rgba& p : picture.pixels) {
        p = {level(p.r, 5), level(p.g, 6), level(p.b, 5), 255};
    }
}

template <typename Paint> Raster paintOver(const Raster& picture, Paint paint)
{
    SurfacePtr surface = toSurface(picture);
    ContextPtr context(cairo_create(surface.get()));
    paint(context.get());
    return toRaster(surface.get());
}

} // namespace

Raster grassTile()
{
    Xorshift rng(0x6A55u);
    const Lay lay(rng);
    const Raster turf = groundOf(lay);
    Raster field = paintOver(turf, [&](cairo_t* cr) {
        wearPaths(cr, rng);
        driveOver(cr, rng);
        scarByBattle(cr, rng);
        fillPuddles(cr, rng);
    });
    const Raster painted = field;
    const Marked marked{turf, painted};
    field = paintOver(painted, [&](cairo_t* cr) {
        scatterStones(cr, rng, marked);
        grow(cr, rng, marked, lay);
        growBlades(cr, rng, marked, lay);
    });
    keepWhatTheBattlefieldKeeps(field);
    return field;
}
