/*
 * Paints the title, victory and defeat pictures and the status panel plate with Cairo, each on its
 * own canvas that ends as an opaque raster. The three big pictures stack their layers from back to
 * front: tiled ground and craters, a colour wash, wrecks, fire and vehicles, a darkened border,
 * then lettering. The order of the calls is therefore the depth order, and moving one changes what
 * covers what. The helpers pass a single Cairo context along and leave their last source, line
 * width and font set on it, so each step sets what it needs. Random detail comes from a generator
 * with a fixed seed in each picture.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "assets/ScreenGeometry.h"

#include "Effects.h"
#include "Meadow.h"
#include "Palette.h"
#include "Shading.h"
#include "Terrain.h"
#include "Vehicles.h"
#include "Xorshift.h"

namespace {

// The canvas takes its size from the shared screen geometry, but the compositions below use
// literal positions for 800 x 600, such as the centre line x = 400. A new screen size means
// placing those by hand.
constexpr int pictureWidth = screenGeometry::width;
constexpr int pictureHeight = screenGeometry::height;

// The band the title screen keeps free for the game's prompt.
constexpr double promptBandTop = 496;
constexpr double promptBandBottom = 570;

// ---- Ground -------------------------------------------------------------

void tileAcross(cairo_t* cr, const Raster& tile, double x, double y, double w, double h,
                double scale = 1.0)
{
    SurfacePtr surface = toSurface(tile);
    PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix maps picture positions to tile positions, so it holds the inverse of the
    // enlargement. The translation added next is applied first: with x = 470 and scale 2, picture
    // x 490 becomes 20 and then tile x 10. The tile's corner thus lands exactly on (x, y).
    cairo_matrix_init_scale(&m, 1 / scale, 1 / scale);
    cairo_matrix_translate(&m, -x, -y);
    cairo_pattern_set_matrix(pattern.get(), &m);
    // The context keeps its own reference to the pattern, so the smart pointers may release theirs
    // when the function returns.
    cairo_set_source(cr, pattern.get());
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void placeRaster(cairo_t* cr, const Raster& picture, double x, double y, double scale = 1.0)
{
    SurfacePtr surface = toSurface(picture);
    cairo_save(cr);
    // Moving before scaling keeps x and y in picture pixels. They give the top-left corner of the
    // enlarged raster, not its centre.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The battlefield as the game paints it, at a larger scale, as the backdrop
// of the big pictures.
void battlefield(cairo_t* cr, double scale, double roadX)
{
    tileAcross(cr, grassTile(), 0, 0, pictureWidth, pictureHeight, scale);
    const Raster road = roadTile();
    // The strip is exactly one enlarged tile wide, so the road repeats down the picture but never
    // sideways.
    tileAcross(cr, road, roadX, 0, road.width * scale, pictureHeight, scale);
}

void tint(cairo_t* cr, Colour c, double alpha)
{
    setSource(cr, c, alpha);
    cairo_paint(cr);
}

void vignette(cairo_t* cr, Colour c, double strength)
{
    // Inside 200 pixels of the centre nothing darkens. The corners are 500 pixels away, so they
    // get (500 - 200) / 360, about 0.83 of the strength; the full value would be reached only
    // outside the picture.
    PatternPtr v(cairo_pattern_create_radial(400, 300, 200, 400, 300, 560));
    addStop(v.get(), 0, c, 0);
    addStop(v.get(), 1, c, strength);
    cairo_set_source(cr, v.get());
    cairo_paint(cr);
}

// ---- Vehicles at poster size ---------------------------------------------

template <typename Draw> void vehicle(cairo_t* cr, Vec2 at, double angle, double scale, Draw draw)
{
    // Shadow first: the silhouette, dark and offset away from the light.
    cairo_push_group(cr);
    // The group saves the drawing state, so this placement applies only to the body and is gone
    // after the pop. The offsets further down are then plain screen pixels, and the shadow falls
    // the same way whatever the vehicle's angle.
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, scale, scale);
    cairo_rotate(cr, angle);
    draw(cr, angle);
    // The body is drawn once and kept as a pattern, which serves as the mask for the shadow and
    // the rim and finally as the picture itself.
    PatternPtr body(cairo_pop_group(cr));

    cairo_save(cr);
    // The offset grows with the vehicle: at scale 4 the shadow lies 6.4 pixels right and 6.4 down.
    cairo_translate(cr, shadowOffset.x * scale * 1.6, shadowOffset.y * scale * 1.6);
    setSource(cr, palette::scorch, 0.5);
    cairo_mask(cr, body.get());
    cairo_restore(cr);

    // A thin dark rim, as the game sprites have.
    cairo_save(cr);
    setSource(cr, palette::ink);
    // Eight ink copies of the silhouette, 45 degrees apart, make the outline. Each is moved by
    // half a drawing unit, so at scale 6 the rim is about 3 pixels thick. The body has to be
    // painted afterwards, since the copies fill the whole silhouette.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_save(cr);
        cairo_translate(cr, std::cos(a) * scale * 0.5, std::sin(a) * scale * 0.5);
        cairo_mask(cr, body.get());
        cairo_restore(cr);
    }
    cairo_restore(cr);
    cairo_set_source(cr, body.get());
    cairo_paint(cr);
}

void smokePlume(cairo_t* cr, Xorshift& rng, Vec2 base, double length, double width, Colour colour,
                double alpha)
{
    // The puffs run from the base (t = 0) to the far end (t = 1), rising by the length and
    // drifting right by 0.55 of it. With length 260 the last one sits 260 pixels up and about 143
    // to the right, give or take the sideways jitter.
    for (int i = 0; i < 18; ++i) {
        const double t = i / 17.0;
        const Vec2 at =
            base + Vec2{length * 0.55 * t + rng.range(-width, width) * 0.3, -length * t};
        // Puffs widen from 0.45 to 1.35 times the width before the random factor, while their
        // opacity falls to 0.4 of its start. The later, larger ones lie on top of the earlier
        // ones.
        const double r = width * (0.45 + t * 0.9) * rng.range(0.8, 1.2);
        PatternPtr puff(
            cairo_pattern_create_radial(at.x - r * 0.3, at.y - r * 0.3, r * 0.1, at.x, at.y, r));
        // The bright inner circle is shifted up and left by 0.3 of the radius, towards the world
        // light. It stays well within the outer circle, so the gradient covers the puff without
        // gaps.
        addStop(puff.get(), 0, lit(colour, 0.3), alpha * (1 - t * 0.6));
        addStop(puff.get(), 0.6, colour, alpha * 0.7 * (1 - t * 0.6));
        addStop(puff.get(), 1, colour, 0);
        cairo_set_source(cr, puff.get());
        cairo_arc(cr, at.x, at.y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void fireGlow(cairo_t* cr, Vec2 at, double radius, double alpha)
{
    PatternPtr glow(cairo_pattern_create_radial(at.x, at.y, 0, at.x, at.y, radius));
    addStop(glow.get(), 0, palette::flameYellow, alpha);
    addStop(glow.get(), 0.3, palette::flameOrange, alpha * 0.7);
    // Opacity reaches zero exactly at the radius of the arc filled below, so the glow has no
    // visible edge.
    addStop(glow.get(), 1, palette::flameRed, 0);
    cairo_set_source(cr, glow.get());
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Tongues of flame licking upward from a burning wreck, hottest at the root.
void flames(cairo_t* cr, Xorshift& rng, Vec2 at, double size)
{
    // Red goes down first and yellow last, each layer smaller than the one before: factors 1, 0.72
    // and 0.44. For size 22 the red tongues are 22 to about 42 pixels high and the yellow ones
    // about 10 to 18, so the hot colours stay near the root.
    for (int layer = 0; layer < 3; ++layer) {
        const Colour colour = layer == 0
                                  ? palette::flameRed
                                  : (layer == 1 ? palette::flameOrange : palette::flameYellow);
        const double scale = 1.0 - layer * 0.28;
        for (int i = 0; i < 7; ++i) {
            const Vec2 root = at + Vec2{rng.range(-size, size) * 0.7 * scale,
                                        rng.range(-size, size) * 0.35 * scale};
            const double height = size * scale * rng.range(1.0, 1.9);
            const double width = size * scale * rng.range(0.3, 0.5);
            const double lean = rng.range(-0.35, 0.35) * height;
            cairo_new_path(cr);
            cairo_move_to(cr, root.x - width, root.y);
            cairo_curve_to(cr, root.x - width, root.y - height * 0.5, root.x + lean * 0.5,
                           root.y - height * 0.6, root.x + lean, root.y - height);
            cairo_curve_to(cr, root.x + lean * 0.4, root.y - height * 0.55, root.x + width,
                           root.y - height * 0.45, root.x + width, root.y);
            // The second curve ends at the right of the root, where this arc begins. With y
            // pointing down it runs underneath to the left side, where the outline started, and
            // gives the tongue a rounded foot.
            cairo_arc(cr, root.x, root.y, width, 0, M_PI);
            cairo_close_path(cr);
            // The gradient follows this tongue's own height and fades out at the tip. The rounded
            // foot lies below its start and takes the first stop's colour.
            PatternPtr fill(cairo_pattern_create_linear(0, root.y, 0, root.y - height));
            addStop(fill.get(), 0, lit(colour, 0.4), 0.95);
            addStop(fill.get(), 0.7, colour, 0.85);
            addStop(fill.get(), 1, colour, 0.0);
            cairo_set_source(cr, fill.get());
            cairo_fill(cr);
        }
    }
}

// ---- Lettering ----------------------------------------------------------

struct Lettering {
    // Only a reference is held, so the font face must outlive the lettering.
    const FontFace& face;
    double size;
    // Extra pixels between neighbouring letters, on top of the font's own advance.
    double letterSpacing = 0;
};

// Splits UTF-8 text into its characters, each still UTF-8: Cairo refuses a
// lone byte of a multi-byte character and stops drawing altogether.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (char ch : text) {
        // Continuation bytes have the bit pattern 10xxxxxx. In the middle dot, C2 masks to C0 and
        // starts a new character, while B7 masks to 80 and joins it.
        const bool continuation = (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
        if (continuation && !out.empty()) {
            out.back() += ch;
        } else {
            out.emplace_back(1, ch);
        }
    }
    return out;
}

// Lays the text out centred on centreX with its baseline at baselineY as a
// path, spacing letters by the extra gap given.
void textPath(cairo_t* cr, const Lettering& l, const std::string& text, double centreX,
              double baselineY)
{
    // Face and size come before measuring, because the extents depend on both. They stay set on
    // the context afterwards.
    cairo_set_font_face(cr, l.face.cairoFace());
    cairo_set_font_size(cr, l.size);
    const std::vector<std::string> letters = characters(text);
    double total = 0;
    std::vector<double> advances;
    for (const std::string& one : letters) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, one.c_str(), &e);
        advances.push_back(e.x_advance);
        total += e.x_advance;
    }
    // There is one gap fewer than there are letters. Three letters with an advance of 10 and a
    // spacing of 4 take 38 pixels, so the first starts 19 left of the centre.
    total += l.letterSpacing * static_cast<double>(letters.size() - 1);
    double x = centreX - total / 2;
    cairo_new_path(cr);
    for (size_t i = 0; i < letters.size(); ++i) {
        // Each letter is placed explicitly, since the point Cairo leaves after a letter does not
        // include the extra spacing. The finished path is left on the context for the caller to
        // fill, stroke, copy or clip with.
        cairo_move_to(cr, x, baselineY);
        cairo_text_path(cr, letters[i].c_str());
        x += advances[i] + l.letterSpacing;
    }
}

struct TitleStyle {
    Colour top;
    Colour bottom;
    Colour rim;
    Colour glow;
    // Shared out over the six glow strokes rather than used for each.
    double glowAlpha;
};

// Big bevelled lettering: glow, drop shadow, dark rim, a lit top-left edge
// and a shaded bottom-right edge, then the face with its sheen.
void titleText(cairo_t* cr, const Lettering& l, const std::string& text, double centreX,
               double baselineY, const TitleStyle& style)
{
    textPath(cr, l, text, centreX, baselineY);
    // Strokes and fills use up the current path, so every pass below starts from this copy. Its
    // coordinates are taken before any shift, so appending it under a translation moves the
    // letters.
    cairo_path_t* path = cairo_copy_path(cr);
    // All offsets and widths are given for lettering of size 100 and grow with it.
    const double s = l.size / 100;

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The strokes narrow from 30 to 5 units and overlap most near the letters, which makes the
    // glow fall off in steps up to 15 units outside the outline. With a glow alpha of 0.35 each
    // stroke has about 0.058, and all six together build up to about 0.30.
    for (int i = 6; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setSource(cr, style.glow, style.glowAlpha / 6);
        cairo_set_line_width(cr, i * 5 * s);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 6 * s, 7 * s);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setSource(cr, rgb(0, 0, 0), 0.7);
    cairo_set_line_width(cr, 6 * s);
    // Preserving the path lets the fill use it again, so the shadow covers the letter bodies as
    // well as their widened edge.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setSource(cr, style.rim);
    cairo_set_line_width(cr, 7 * s);
    cairo_stroke(cr);

    // The lighter copy goes up and left, the darker one down and right; the face painted later
    // leaves only a sliver of each. The diagonal shift is about 3.1 units, less than the 3.5 by
    // which the rim reaches outside the letters, so the rim still closes the shape.
    for (const auto& [offset, facing] : {std::pair<double, double>{-1.0, 0.9}, {1.0, -0.8}}) {
        cairo_save(cr);
        cairo_translate(cr, offset * 2.2 * s, offset * 2.2 * s);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setSource(cr, lit(mix(style.top, style.bottom, 0.5), facing));
        cairo_fill(cr);
        cairo_restore(cr);
    }

    cairo_new_path(cr);
    cairo_append_path(cr, path);
    double x0;
    double y0;
    double x1;
    double y1;
    // The gradient spans the real top and bottom of these letters, not the nominal font size.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    PatternPtr face(cairo_pattern_create_linear(0, y0, 0, y1));
    addStop(face.get(), 0, lit(style.top, 0.3));
    addStop(face.get(), 0.45, style.top);
    // Top colour turns to bottom colour within a twentieth of the height, which reads as a horizon
    // mirrored in polished metal.
    addStop(face.get(), 0.5, style.bottom);
    addStop(face.get(), 1, lit(style.bottom, -0.3));
    cairo_set_source(cr, face.get());
    cairo_fill(cr);
    cairo_path_destroy(path);
}

void plainText(cairo_t* cr, const Lettering& l, const std::string& text, double centreX,
               double baselineY, Colour colour, double alpha = 1.0)
{
    textPath(cr, l, text, centreX, baselineY);
    cairo_save(cr);
    cairo_translate(cr, 2, 2);
    // The copy is taken under the shift, so its coordinates are 2 less than the original ones. The
    // shadow therefore fills at the requested position, and after the restore the coloured letters
    // land 2 pixels up and left of it.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setSource(cr, rgb(0, 0, 0), 0.75 * alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setSource(cr, colour, alpha);
    cairo_fill(cr);
    cairo_path_destroy(path);
}

void star(cairo_t* cr, Vec2 at, double r, Colour colour)
{
    std::vector<Vec2> points;
    // Outer and inner points alternate every 36 degrees, starting straight up because y points
    // down.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double d = i % 2 == 0 ? r : r * 0.42;
        points.push_back(at + Vec2{std::cos(a) * d, std::sin(a) * d});
    }
    polygonPath(cr, points);
    setSource(cr, palette::ink);
    cairo_set_line_width(cr, r * 0.18);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is stroked before the star is filled, so the fill goes over its inner half and
    // about 0.09 of the radius shows around it.
    cairo_stroke(cr);
    fillLitPolygon(cr, points, colour, worldLight, r * 0.12);
}

// Last step of every picture. It sets only the alpha, so the colours stay as they came out of the
// canvas.
Raster finish(Canvas& canvas)
{
    Raster out = toRaster(canvas.surface());
    for (Rgba& p : out.pixels) {
        p.a = 255;
    }
    return out;
}

} // namespace

Raster titlePicture(const FontFace& lettering)
{
    Canvas canvas(pictureWidth, pictureHeight);
    cairo_t* cr = canvas.cr();
    Xorshift rng(0x717E);

    setSource(cr, rgb(0, 0, 0));
    cairo_paint(cr);
    // The ground and craters go under the dusk tint, while the fire and vehicles drawn after it
    // keep their full colours.
    battlefield(cr, 2.0, 470);
    placeRaster(cr, largeCrater(), 120, 380, 2.0);
    placeRaster(cr, smallCrater(), 660, 150, 2.0);
    // Dusk over the field.
    tint(cr, rgb(20, 24, 40), 0.45);

    // A burning enemy on the left, another closing in.
    fireGlow(cr, {176, 292}, 120, 0.5);
    vehicle(cr, {170, 300}, 2.2, 4.0,
            [](cairo_t* c, double a) { drawEnemyTank(c, a, Finish::wrecked); });
    // Flames and smoke draw from the same generator in turn. One more random draw in the flames
    // would also change the plume.
    flames(cr, rng, {172, 304}, 22);
    smokePlume(cr, rng, {180, 280}, 260, 34, palette::smokeDark, 0.8);
    vehicle(cr, {120, 470}, 0.95, 3.2, [](cairo_t* c, double a) { drawEnemyTank(c, a); });

    // The hero, firing up and to the left.
    const double heroAngle = -0.62;
    const Vec2 hero = {540, 330};
    vehicle(cr, hero, heroAngle, 6.5, [](cairo_t* c, double a) { drawPlayerTank(c, a); });
    // The firing point is given in the tank's own units, 19.5 ahead of its centre, and so needs
    // the same angle and scale as the vehicle call above. At scale 6.5 that is about 127 pixels;
    // changing one without the other would detach the glow and the tracer from the tank.
    const Vec2 muzzle = hero + rotated({0, -19.5}, heroAngle) * 6.5;
    fireGlow(cr, muzzle, 70, 0.9);
    setSource(cr, palette::flameCore, 0.9);
    cairo_set_line_width(cr, 4);
    const Vec2 tracer = muzzle + rotated({0, -1}, heroAngle) * 130;
    cairo_move_to(cr, muzzle.x, muzzle.y);
    cairo_line_to(cr, tracer.x, tracer.y);
    cairo_stroke(cr);

    // Comes before the lettering, which would otherwise be darkened towards the sides.
    vignette(cr, rgb(0, 0, 0), 0.75);

    // Darken the top so the name stands out.
    PatternPtr sky(cairo_pattern_create_linear(0, 0, 0, 260));
    addStop(sky.get(), 0, rgb(6, 6, 10), 0.85);
    addStop(sky.get(), 1, rgb(6, 6, 10), 0);
    cairo_set_source(cr, sky.get());
    // Below y = 260 the gradient stays fully transparent, so painting the whole canvas changes
    // only the top.
    cairo_paint(cr);

    titleText(cr, {lettering, 118, 4}, "VORTHANE", 400, 150,
              {palette::plateLight, palette::plateDark, palette::ink, palette::flameOrange, 0.35});
    // The space after each escaped dot matters: a hex escape goes on for as long as hex digits
    // follow, so a letter such as F directly behind it would be swallowed.
    plainText(cr, {lettering, 19, 6}, "FIVE WAVES  \xC2\xB7  ONE TANK  \xC2\xB7  NO RETREAT", 400,
              196, palette::gold);

    // The calm band for the prompt: even, dark, framed by thin steel lines
    // that stay outside it.
    PatternPtr band(cairo_pattern_create_linear(0, promptBandTop - 14, 0, promptBandBottom + 14));
    addStop(band.get(), 0, rgb(8, 8, 10), 0);
    // The gradient runs from y 482 to 584, so the even part lies between about 500 and 566 and
    // covers the rows the prompt needs. The 14 pixels beyond each edge of the band only serve to
    // fade it in and out.
    addStop(band.get(), 0.18, rgb(8, 8, 10), 0.92);
    addStop(band.get(), 0.82, rgb(8, 8, 10), 0.92);
    addStop(band.get(), 1, rgb(8, 8, 10), 0);
    cairo_set_source(cr, band.get());
    cairo_rectangle(cr, 0, promptBandTop - 14, pictureWidth, promptBandBottom - promptBandTop + 28);
    cairo_fill(cr);
    for (double y : {promptBandTop + 1.5, promptBandBottom - 1.5}) {
        PatternPtr line(cairo_pattern_create_linear(100, 0, 700, 0));
        addStop(line.get(), 0, palette::plate, 0);
        addStop(line.get(), 0.5, palette::plate, 0.8);
        addStop(line.get(), 1, palette::plate, 0);
        cairo_set_source(cr, line.get());
        // The centres lie on half pixels, so each rectangle fills exactly one row: y = 497 and y =
        // 568.
        cairo_rectangle(cr, 100, y - 0.5, 600, 1);
        cairo_fill(cr);
    }
    return finish(canvas);
}

Raster victoryPicture(const FontFace& lettering)
{
    Canvas canvas(pictureWidth, pictureHeight);
    cairo_t* cr = canvas.cr();
    Xorshift rng(0x71C7);

    battlefield(cr, 2.0, 356);
    placeRaster(cr, largeCrater(), 40, 300, 2.0);
    placeRaster(cr, smallCrater(), 620, 420, 2.0);
    placeRaster(cr, smallCrater(), 90, 110, 2.0);
    tint(cr, rgb(255, 220, 140), 0.12);

    // Golden rays behind everything standing on the field.
    cairo_save(cr);
    // Each ray is 0.14 radians wide, about 8 degrees, and they are spaced 15 degrees apart,
    // leaving gaps of about 7. All go into one path and are filled together, sharing one gradient.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        cairo_move_to(cr, 400, 150);
        cairo_line_to(cr, 400 + std::cos(a - 0.07) * 700, 150 + std::sin(a - 0.07) * 700);
        cairo_line_to(cr, 400 + std::cos(a + 0.07) * 700, 150 + std::sin(a + 0.07) * 700);
        cairo_close_path(cr);
    }
    PatternPtr rays(cairo_pattern_create_radial(400, 150, 20, 400, 150, 520));
    addStop(rays.get(), 0, palette::flameCore, 0.55);
    // The gradient fades out at 520 pixels, before the rays end at 700, so their cut ends never
    // show.
    addStop(rays.get(), 1, palette::gold, 0);
    cairo_set_source(cr, rays.get());
    cairo_fill(cr);
    cairo_restore(cr);

    // Beaten enemies, still smoking: the smoke rises from behind each wreck
    // and drifts off, so the wrecks themselves stay dark and sharp.
    const Vec2 wrecks[] = {{130, 470}, {660, 300}, {700, 510}};
    // Matched by index with the wreck positions. The loop counts to a fixed 3, so another wreck
    // needs an entry in both arrays and a higher bound.
    const double angles[] = {0.6, -2.3, 2.8};
    for (int i = 0; i < 3; ++i) {
        smokePlume(cr, rng, wrecks[i] + Vec2{14, -30}, 140, 18, palette::smoke, 0.4);
        vehicle(cr, wrecks[i], angles[i], 3.0,
                [](cairo_t* c, double a) { drawEnemyTank(c, a, Finish::wrecked); });
    }

    vehicle(cr, {400, 400}, -0.12, 6.0, [](cairo_t* c, double a) { drawPlayerTank(c, a); });

    vignette(cr, rgb(30, 20, 0), 0.55);
    titleText(cr, {lettering, 130, 6}, "VICTORY", 400, 190,
              {rgb(255, 226, 120), palette::goldDark, palette::ink, palette::flameCore, 0.45});
    // Three stars above the word, as on a medal ribbon, well clear of the
    // letters and their glow.
    star(cr, {340, 46}, 17, palette::gold);
    star(cr, {400, 34}, 23, palette::gold);
    star(cr, {460, 46}, 17, palette::gold);
    plainText(cr, {lettering, 24, 5}, "THE BATTLEFIELD IS YOURS", 400, 248, rgb(255, 244, 214));
    return finish(canvas);
}

Raster defeatPicture(const FontFace& lettering)
{
    Canvas canvas(pictureWidth, pictureHeight);
    cairo_t* cr = canvas.cr();
    Xorshift rng(0xDEFE);

    battlefield(cr, 2.0, 500);
    placeRaster(cr, largeCrater(), 230, 320, 2.6);
    placeRaster(cr, largeCrater(), 560, 120, 1.6);
    placeRaster(cr, smallCrater(), 80, 460, 2.0);
    // Burnt ground under a smoke-darkened sky.
    tint(cr, rgb(40, 8, 4), 0.55);

    const Vec2 wreck = {400, 400};
    fireGlow(cr, wreck + Vec2{-10, -6}, 190, 0.55);
    vehicle(cr, wreck, 0.5, 6.0,
            [](cairo_t* c, double a) { drawPlayerTank(c, a, Finish::wrecked); });
    // The wide glow before the tank lights the ground around it; this smaller, weaker one lies
    // over the hull so that the wreck itself seems to burn.
    fireGlow(cr, wreck + Vec2{-10, -6}, 90, 0.35);
    flames(cr, rng, wreck + Vec2{-8, 6}, 34);
    flames(cr, rng, wreck + Vec2{34, 52}, 18);
    smokePlume(cr, rng, wreck + Vec2{0, -30}, 420, 60, palette::smokeDark, 0.85);
    // Drawn after the smoke, so the plume cannot cover the enemies.
    vehicle(cr, {680, 470}, -2.5, 3.2, [](cairo_t* c, double a) { drawEnemyTank(c, a); });
    vehicle(cr, {110, 300}, 1.9, 3.2, [](cairo_t* c, double a) { drawEnemyTank(c, a); });

    vignette(cr, rgb(10, 0, 0), 0.85);
    titleText(cr, {lettering, 140, 8}, "DEFEAT", 400, 190,
              {rgb(236, 60, 44), rgb(120, 10, 8), palette::ink, palette::blood, 0.5});

    // Cracks through the letters.
    textPath(cr, {lettering, 140, 8}, "DEFEAT", 400, 190);
    cairo_save(cr);
    // Everything up to the restore is confined to the letter shapes, so cracks may wander freely
    // and only the parts on a letter show. Without the restore the line of text below would be
    // clipped too.
    cairo_clip(cr);
    setSource(cr, rgb(30, 4, 2), 0.85);
    cairo_set_line_width(cr, 2.2);
    for (int i = 0; i < 9; ++i) {
        Vec2 p = {rng.range(130, 670), rng.range(90, 190)};
        cairo_move_to(cr, p.x, p.y);
        for (int j = 0; j < 5; ++j) {
            // Every step goes down by 6 to 16 pixels and sideways by up to 14, so a crack of five
            // steps falls 30 to 80 pixels and never turns back up.
            p = p + Vec2{rng.range(-14, 14), rng.range(6, 16)};
            cairo_line_to(cr, p.x, p.y);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    plainText(cr, {lettering, 24, 5}, "YOUR TANK HAS FALLEN", 400, 248, rgb(240, 200, 190));
    return finish(canvas);
}

namespace {

void rivet(cairo_t* cr, Vec2 at)
{
    setSource(cr, rgb(0, 0, 0), 0.45);
    cairo_arc(cr, at.x + 1.0, at.y + 1.2, 2.6, 0, 2 * M_PI);
    cairo_fill(cr);
    fillDome(cr, at, 2.6, palette::plate, worldLight, 1.0);
}

// A rectangle pressed into the plate: shaded along its top and left, caught
// by the light along its bottom and right.
void recess(cairo_t* cr, double x, double y, double w, double h, Colour floor)
{
    setSource(cr, floor);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setSource(cr, rgb(20, 20, 24), 0.8);
    cairo_rectangle(cr, x, y, w, 2);
    // Both dark edges are filled as one path, so the half-transparent colour is not doubled where
    // they cross in the corner. The edges lie inside the given rectangle, 2 pixels at the top and
    // left and 1 at the bottom and right.
    cairo_rectangle(cr, x, y, 2, h);
    cairo_fill(cr);
    setSource(cr, palette::plateLight, 0.9);
    cairo_rectangle(cr, x, y + h - 1, w, 1);
    cairo_rectangle(cr, x + w - 1, y, 1, h);
    cairo_fill(cr);
}

// The engraved labels all stand on this row of the plate, level with the
// middle of the health bar and of the score window.
constexpr double labelBaseline = 42;
constexpr double labelSize = 15;
constexpr double labelSpacing = 2;

// Measures with the same font, size and spacing that engraving uses; the two must stay in step or
// the aligned labels shift. Both take the text byte by byte, so labels have to be plain ASCII.
double engravedWidth(cairo_t* cr, const FontFace& face, const std::string& text)
{
    cairo_set_font_face(cr, face.cairoFace());
    cairo_set_font_size(cr, labelSize);
    double width = 0;
    for (char ch : text) {
        const std::string one(1, ch);
        cairo_text_extents_t e;
        cairo_text_extents(cr, one.c_str(), &e);
        width += e.x_advance + labelSpacing;
    }
    // The loop adds a gap after every letter, and the last one is not part of the width: three
    // letters with an advance of 10 give 36 - 2 = 34.
    return width - labelSpacing;
}

// Letters cut into the metal, starting at x on the labels' baseline: a dark
// groove with a bright lower edge.
void engrave(cairo_t* cr, const FontFace& face, const std::string& text, double x0)
{
    cairo_set_font_face(cr, face.cairoFace());
    cairo_set_font_size(cr, labelSize);
    // The bright copy is cut first, 0.8 pixels down and to the right. The dark groove then covers
    // most of it and leaves a thin lit edge. The first entry spells out the tuple type so that the
    // second can be written in bare braces.
    for (const auto& [dx, colour, alpha] :
         {std::tuple<double, Colour, double>{0.8, palette::plateLight, 0.9},
          {0.0, rgb(36, 38, 42), 0.9}}) {
        double x = x0;
        cairo_new_path(cr);
        for (char ch : text) {
            const std::string one(1, ch);
            cairo_text_extents_t e;
            cairo_text_extents(cr, one.c_str(), &e);
            cairo_move_to(cr, x + dx, labelBaseline + dx);
            cairo_text_path(cr, one.c_str());
            x += e.x_advance + labelSpacing;
        }
        setSource(cr, colour, alpha);
        cairo_fill(cr);
    }
}

void engraveRightAligned(cairo_t* cr, const FontFace& face, const std::string& text, double rightX)
{
    engrave(cr, face, text, rightX - engravedWidth(cr, face, text));
}

void engraveCentred(cairo_t* cr, const FontFace& face, const std::string& text, double centreX)
{
    engrave(cr, face, text, centreX - engravedWidth(cr, face, text) / 2);
}

} // namespace

Raster steelPlate(const FontFace& lettering)
{
    constexpr int w = screenGeometry::platePictureWidth;
    constexpr int h = screenGeometry::platePictureHeight;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    Xorshift rng(0x57EE1);

    PatternPtr body(cairo_pattern_create_linear(0, 0, 0, h));
    addStop(body.get(), 0, lit(palette::plate, 0.25));
    addStop(body.get(), 1, lit(palette::plate, -0.25));
    cairo_set_source(cr, body.get());
    cairo_paint(cr);
    // Brushed grain: faint streaks along the plate.
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 260; ++i) {
        const double y = rng.range(0, h);
        // Starting up to 100 pixels left of the plate lets streaks run in from the edge instead of
        // all beginning on it.
        const double x = rng.range(-100, w);
        const double len = rng.range(40, 260);
        setSource(cr, rng.uniform() < 0.5 ? palette::plateLight : palette::plateDark,
                  rng.range(0.08, 0.2));
        // A line one pixel wide centred on a half pixel fills a single row: y = 17.8 becomes 17.5
        // and covers row 17 alone, where it would otherwise blur over two.
        cairo_move_to(cr, x, std::floor(y) + 0.5);
        cairo_line_to(cr, x + len, std::floor(y) + 0.5);
        cairo_stroke(cr);
    }
    // Bevelled edge of the plate.
    setSource(cr, palette::plateLight);
    cairo_rectangle(cr, 0, 0, w, 2);
    cairo_fill(cr);
    setSource(cr, palette::plateDark);
    cairo_rectangle(cr, 0, h - 2, w, 2);
    cairo_fill(cr);
    setSource(cr, rgb(30, 30, 34));
    cairo_rectangle(cr, 0, 2, w, 1);
    cairo_fill(cr);

    // The seams where plates are welded, between the instruments, well
    // clear of the labels; the rivets keep to the top and bottom rows,
    // outside the recesses and away from the seams.
    const double seams[] = {392.0, 556.0};
    for (double x : seams) {
        setSource(cr, palette::plateDark);
        // From y = 3 to h - 2, so a seam fills the space between the edge lines at the top and
        // bottom without crossing them.
        cairo_rectangle(cr, x, 3, 2, h - 5);
        cairo_fill(cr);
        setSource(cr, palette::plateLight, 0.8);
        cairo_rectangle(cr, x + 2, 3, 1, h - 5);
        cairo_fill(cr);
    }
    for (double x = 14; x < w; x += 46) {
        // Distances are taken from the middle of a seam's dark line. A rivet at x = 382 is 11 from
        // the first seam and stays, while one at 566 is 9 from the second and is left out.
        if (std::abs(x - seams[0] - 1) < 10 || std::abs(x - seams[1] - 1) < 10) {
            continue;
        }
        rivet(cr, {x, 8});
        rivet(cr, {x, h - 6});
    }

    // A seam is 3 pixels wide, so the free space runs from 395 to 556 and its middle is 475.5.
    // Without the 3 the name would sit off centre.
    engraveCentred(cr, lettering, "VORTHANE", (seams[0] + seams[1] + 3) / 2);

    // Health bar slot: a recess around the very rectangle the game fills,
    // with a margin of dark floor all round.
    constexpr screenGeometry::Box bar = screenGeometry::healthBarOnPlate(h);
    constexpr int barMargin = 5;
    // The slot grows by the margin on every side. Its shading lies inside that margin, which
    // leaves 3 pixels of plain floor above and left of the bar and 4 below and right of it.
    recess(cr, bar.x - barMargin, bar.y - barMargin, bar.width + 2 * barMargin,
           bar.height + 2 * barMargin, rgb(26, 26, 30));
    engraveRightAligned(cr, lettering, "ARMOR", bar.x - barMargin - 10);

    // Score window: light metal from where the game writes the score so
    // half-opaque black digits read well, inset from the plate around it.
    constexpr int scoreWindowLeft = screenGeometry::scoreX - 6;
    // The width is worked out from the left edge so that the window always ends 8 pixels before
    // the right end of the plate, wherever the score starts.
    recess(cr, scoreWindowLeft, 14, w - 8 - scoreWindowLeft, 36, rgb(178, 182, 188));
    engraveRightAligned(cr, lettering, "SCORE", scoreWindowLeft - 10);
    return finish(canvas);
}
