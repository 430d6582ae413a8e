#include "Vehicles.h"

#include <cmath>

#include "GameGeometry.h"
#include "Palette.h"
#include "Shading.h"

namespace {

// A burnt-out vehicle keeps its shapes but loses its paint.
Colour finished(Colour c, Finish finish)
{
    if (finish == Finish::fresh) {
        return c;
    }
    return mix(c, mix(palette::scorch, rgb(92, 58, 40), 0.3), 0.82);
}

void drawTracks(cairo_t* cr, Vec2 light, double inner, double outer, double front, double back,
                Finish finish)
{
    const Colour body = finished(palette::track, finish);
    const Colour link = finished(palette::trackLink, finish);
    for (double side : {-1.0, 1.0}) {
        const double x0 = side < 0 ? -outer : inner;
        fillLitRect(cr, x0, front, outer - inner, back - front, body, light, 0.7);
        setSource(cr, link);
        cairo_set_line_width(cr, 0.8);
        for (double y = front + 1.2; y < back - 0.6; y += 2.2) {
            cairo_move_to(cr, x0 + 0.4, y);
            cairo_line_to(cr, x0 + outer - inner - 0.4, y);
        }
        cairo_stroke(cr);
    }
}

// Olive patches over the sand, kept inside the hull or turret outline.
void camouflage(cairo_t* cr, const std::vector<Vec2>& outline, const std::vector<Vec2>& blots,
                Finish finish)
{
    cairo_save(cr);
    polygonPath(cr, outline);
    cairo_clip(cr);
    setSource(cr, finished(palette::olive, finish));
    for (size_t i = 0; i + 1 < blots.size(); i += 2) {
        cairo_save(cr);
        cairo_translate(cr, blots[i].x, blots[i].y);
        cairo_scale(cr, blots[i + 1].x, blots[i + 1].y);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void hatch(cairo_t* cr, Vec2 at, double radius, Colour base, Vec2 light)
{
    fillDome(cr, at, radius, base, light, 0.8);
    setSource(cr, scaled(base, 0.55));
    cairo_set_line_width(cr, 0.6);
    cairo_new_path(cr);
    cairo_arc(cr, at.x, at.y, radius - 0.3, 0, 2 * M_PI);
    cairo_stroke(cr);
}

} // namespace

void drawPlayerTank(cairo_t* cr, double angle, Finish finish)
{
    const Vec2 light = localLight(angle);
    const Colour sand = finished(palette::sand, finish);
    const Colour sandDark = finished(palette::sandDark, finish);

    drawTracks(cr, light, 6.5, 11, -14, 14, finish);

    const std::vector<Vec2> hull = {{-7, -14},   {7, -14},     {8.5, -11},
                                    {8.5, 13.5}, {-8.5, 13.5}, {-8.5, -11}};
    fillLitPolygon(cr, hull, sand, light, 0.9);
    camouflage(cr, {{-7.6, -10.2}, {7.6, -10.2}, {7.6, 12.6}, {-7.6, 12.6}},
               {{-5, -7}, {2.6, 1.8}, {5.2, 3}, {2, 3.4}, {-4.6, 9}, {2.2, 1.6}}, finish);
    // The sloped front plate catches the light when the tank faces it.
    const Colour glacis = lit(sand, 0.6 * dot({0, -1}, light));
    fillLitPolygon(cr, {{-7, -14}, {7, -14}, {8.5, -11}, {-8.5, -11}}, glacis, light, 0.6);

    // Air recognition panel on the engine deck: the mark that tells the
    // player's tank from every enemy at a glance.
    if (finish == Finish::fresh) {
        fillLitRect(cr, -4.6, 8.8, 9.2, 3.6, palette::marker, light, 0.5);
    } else {
        fillLitRect(cr, -4.6, 8.8, 9.2, 3.6, finished(palette::marker, finish), light, 0.5);
    }
    fillLitRect(cr, -7.6, 12.2, 2.4, 1.6, finished(palette::trackLink, finish), light, 0.3);
    fillLitRect(cr, 5.2, 12.2, 2.4, 1.6, finished(palette::trackLink, finish), light, 0.3);

    const std::vector<Vec2> turret = {{-4.2, -6.5}, {4.2, -6.5}, {6.8, -3.8}, {6.8, 3.8},
                                      {4.5, 7.2},   {-4.5, 7.2}, {-6.8, 3.8}, {-6.8, -3.8}};
    fillLitPolygon(cr, turret, lit(sand, 0.08), light, 1.1);
    camouflage(cr, turret, {{-3.4, 3.2}, {2.2, 1.8}, {3.6, -3.6}, {1.6, 1.3}}, finish);
    // A dark seam around the turret keeps it apart from the same-coloured
    // hull under it.
    polygonPath(cr, turret);
    setSource(cr, scaled(sand, 0.42));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    hatch(cr, {2.3, 2.3}, 2.1, sandDark, light);

    // The gun is darker than the sand so it shows where the tank aims.
    const Colour gun = finished(rgb(92, 86, 56), finish);
    fillLitRect(cr, -2.6, -8.3, 5.2, 2.3, gun, light, 0.6);
    strokeLitBar(cr, {0, -7.5}, {0, -16.8}, 2.4, gun, light);
    strokeLitBar(cr, {0, -16.4}, {0, -18.6}, 3.4, gun, light);
}

void drawEnemyTank(cairo_t* cr, double angle, Finish finish)
{
    const Vec2 light = localLight(angle);
    const Colour hullColour = finished(palette::gunmetal, finish);
    const Colour turretColour = finished(palette::oxblood, finish);

    drawTracks(cr, light, 7, 11.4, -14.2, 14, finish);

    const std::vector<Vec2> hull = {{-7.5, -14}, {7.5, -14}, {9, -12},
                                    {9, 13.6},   {-9, 13.6}, {-9, -12}};
    fillLitPolygon(cr, hull, hullColour, light, 0.9);
    const Colour glacis = lit(hullColour, 0.6 * dot({0, -1}, light));
    fillLitPolygon(cr, {{-7.5, -14}, {7.5, -14}, {9, -12}, {-9, -12}}, glacis, light, 0.5);
    fillLitRect(cr, -6.5, -11.6, 13, 1.4, finished(palette::enemyRed, finish), light, 0.3);

    // Fuel drums on the rear deck.
    fillDome(cr, {-4.6, 11}, 2.0, finished(palette::gunmetalDark, finish), light);
    fillDome(cr, {4.6, 11}, 2.0, finished(palette::gunmetalDark, finish), light);

    const std::vector<Vec2> turret = {{-3.5, -6.8}, {3.5, -6.8}, {7.6, -2.6}, {7.6, 3.6},
                                      {4.6, 7.6},   {-4.6, 7.6}, {-7.6, 3.6}, {-7.6, -2.6}};
    fillLitPolygon(cr, turret, turretColour, light, 1.1);
    hatch(cr, {-2.6, 2.6}, 2.1, scaled(turretColour, 0.8), light);
    fillDome(cr, {3.2, 3.4}, 1.1, finished(palette::gunmetalDark, finish), light);

    const Colour gun = finished(palette::gunmetalDark, finish);
    fillLitRect(cr, -2.8, -8.6, 5.6, 2.4, gun, light, 0.6);
    strokeLitBar(cr, {0, -7.8}, {0, -17.0}, 2.6, gun, light);
    strokeLitBar(cr, {0, -16.2}, {0, -18.6}, 3.4, gun, light);
}

void drawJeep(cairo_t* cr, double angle)
{
    const Vec2 light = localLight(angle);
    // Pale steel with the enemy's oxblood on the bonnet: one of theirs, and
    // lighter than the meadow and than their tanks, whatever colours the
    // player can tell apart.
    const Colour body = palette::jeepSteel;
    const Colour paint = palette::oxblood;

    // Four big tyres standing out either side of a narrow body: the outline
    // that says "jeep" before any detail does.
    for (double side : {-1.0, 1.0}) {
        const double x0 = side < 0 ? -9.8 : 6.0;
        for (double y0 : {-13.0, 5.4}) {
            fillLitRect(cr, x0, y0, 3.8, 6.6, palette::tyre, light, 0.9);
            setSource(cr, rgb(78, 74, 70));
            cairo_set_line_width(cr, 0.7);
            for (double y = y0 + 1.3; y < y0 + 6.2; y += 1.6) {
                cairo_move_to(cr, x0 + 0.6, y);
                cairo_line_to(cr, x0 + 3.2, y);
            }
            cairo_stroke(cr);
        }
    }

    // Body tub, then the bonnet over the engine, slightly narrower, with its
    // lit ridge down the middle.
    fillLitPolygon(cr, {{-6.4, -9}, {6.4, -9}, {6.4, 13.2}, {-6.4, 13.2}}, body, light, 0.8);
    const Colour bonnet = lit(paint, 0.3 * dot({0, -1}, light));
    fillLitPolygon(
        cr, {{-4.8, -15}, {4.8, -15}, {5.8, -13.8}, {5.8, -5.6}, {-5.8, -5.6}, {-5.8, -13.8}},
        bonnet, light, 0.7);
    strokeLitBar(cr, {0, -14.4}, {0, -6.4}, 1.4, lit(bonnet, 0.15), light);
    fillDome(cr, {-3.8, -14.2}, 1.1, rgb(236, 210, 120), light, 0.5);
    fillDome(cr, {3.8, -14.2}, 1.1, rgb(236, 210, 120), light, 0.5);

    // Windscreen folded down across the body, and the two front seats.
    fillLitRect(cr, -6.0, -5.6, 12.0, 1.8, palette::glass, light, 0.4);
    fillLitRect(cr, -5.0, -3.2, 4.0, 3.8, rgb(52, 46, 40), light, 0.5);
    fillLitRect(cr, 1.0, -3.2, 4.0, 3.8, rgb(52, 46, 40), light, 0.5);

    // The open back, a recess lit like one (its rim on the far side of the
    // light is the bright one), with the gunner's ring in it.
    fillLitRect(cr, -5.2, 1.4, 10.4, 10.8, mix(body, palette::gunmetalDark, 0.5),
                {-light.x, -light.y}, 0.6);
    fillDome(cr, {0, jeepRingBehind}, 3.8, rgb(150, 154, 160), light);
    setSource(cr, rgb(36, 36, 38));
    cairo_new_path(cr);
    cairo_arc(cr, 0, jeepRingBehind, 2.0, 0, 2 * M_PI);
    cairo_fill(cr);
}

void drawJeepGun(cairo_t* cr, double angle)
{
    const Vec2 light = localLight(angle);
    // Lighter than the jeep under it, so the gun and where it points read at
    // a glance.
    strokeLitBar(cr, {0, 0}, {0, -5.3}, 1.9, rgb(150, 152, 158), light);
    fillDome(cr, {0, 0}, 2.4, rgb(126, 130, 138), light);
    setSource(cr, rgb(50, 50, 54));
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
}

namespace {

// What a vehicle's body covers on the ground, without its gun: the shape of
// the shadow it casts. A barrel's shadow would be a line a pixel wide, and
// would reach past the barrel's tip, which has to show where the gun aims.
struct Footprint {
    double halfWidth;
    double front;
    double back;
};

constexpr Footprint playerFootprint = {11, -14.2, 14};
constexpr Footprint tankFootprint = {11.4, -14.4, 14};
constexpr Footprint jeepFootprint = {9.8, -15.2, 13.2};

// How far the shadow falls beyond the body, as on the big pictures, scaled
// to a frame: enough to read as a second dark pixel on the far side from the
// light.
constexpr double shadowReach = 1.6;

// The shadow's colour: dark, a little green, like shade on grass.
constexpr Rgba castShadow = {30, 36, 26, 255};

template <typename Draw>
Raster keyedFrame(int size, Vec2 at, double angle, Draw draw, const Footprint* footprint = nullptr)
{
    Canvas canvas(size, size);
    cairo_translate(canvas.cr(), at.x, at.y);
    cairo_rotate(canvas.cr(), angle);
    draw(canvas.cr(), angle);
    if (footprint == nullptr) {
        return toKeyedSprite(canvas.surface(), Rim::ink);
    }
    Canvas shade(size, size);
    cairo_translate(shade.cr(), at.x + shadowOffset.x * shadowReach,
                    at.y + shadowOffset.y * shadowReach);
    cairo_rotate(shade.cr(), angle);
    cairo_rectangle(shade.cr(), -footprint->halfWidth, footprint->front, 2 * footprint->halfWidth,
                    footprint->back - footprint->front);
    cairo_fill(shade.cr());
    return toKeyedSprite(canvas.surface(), Rim::ink, shade.surface(), castShadow);
}

} // namespace

std::vector<Raster> playerFrames()
{
    std::vector<Raster> frames;
    for (int frame = 0; frame < gameFiles::playerSet.count; ++frame) {
        const int h = headingOfFrame(PlayerTank, frame);
        frames.push_back(keyedFrame(
            tankSize, {tankSize / 2.0, tankSize / 2.0}, headingAngle(h),
            [](cairo_t* cr, double a) { drawPlayerTank(cr, a); }, &playerFootprint));
    }
    return frames;
}

std::vector<Raster> enemyTankFrames()
{
    std::vector<Raster> frames;
    for (int frame = 0; frame < gameFiles::tankSet.count; ++frame) {
        const int k = headingOfFrame(EnemyTank, frame);
        frames.push_back(keyedFrame(
            tankSize, {tankSize / 2.0, tankSize / 2.0}, headingAngle(2 * k),
            [](cairo_t* cr, double a) { drawEnemyTank(cr, a); }, &tankFootprint));
    }
    return frames;
}

std::vector<Raster> jeepFrames()
{
    std::vector<Raster> frames;
    for (int frame = 0; frame < gameFiles::jeepSet.count; ++frame) {
        const int k = headingOfFrame(Jeep, frame);
        // The body is placed so that its gun ring, which sits behind the
        // middle of the body, lands exactly on the game's mount point.
        const Vec2 mount = {static_cast<double>(jeepGunMounts[k].x),
                            static_cast<double>(jeepGunMounts[k].y)};
        const Vec2 forward = {headingX[2 * k], headingY[2 * k]};
        frames.push_back(keyedFrame(
            jeepSize, mount + forward * jeepRingBehind, headingAngle(2 * k),
            [](cairo_t* cr, double a) { drawJeep(cr, a); }, &jeepFootprint));
    }
    return frames;
}

std::vector<Raster> jeepGunFrames()
{
    std::vector<Raster> frames;
    for (int d = 0; d < gameFiles::jeepGunSet.count; ++d) {
        frames.push_back(keyedFrame(gunSize, {gunSize / 2.0, gunSize / 2.0}, d * M_PI / 4,
                                    [](cairo_t* cr, double a) { drawJeepGun(cr, a); }));
    }
    return frames;
}
