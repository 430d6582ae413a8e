// Surfaces, blits and the video mode of SDL 1.2, kept as SDL 2 surfaces so
// every pixel is computed by the same blitters as on the desktop.

#include "WebSdl.h"

#include "Sdl2Bridge.h"

#include <emscripten.h>
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
// From library.js: shows an RGBA picture on the page's canvas.
void vorthanePresent(const std::uint8_t* rgba, int width, int height);
// The same with `at` (x, y, width, height) of it shown from `from` (x, y)
// of another RGBA picture, but for `count` rectangles of `written`.
void vorthanePresentView(const std::uint8_t* rgba, int width, int height, const std::uint8_t* view,
                         int viewWidth, int viewHeight, const Sdl2Rect* from, const Sdl2Rect* at,
                         const Sdl2Rect* written, int count);
void vorthaneSetCursorShown(int shown);
}

namespace {

// An SDL 1.2 surface with its pixel format and the SDL 2 surface holding its
// pixels, in one allocation.
struct WebSurface {
    // What callers hold is a pointer to this member; its hwdata leads back to the whole
    // WebSurface.
    SDL_Surface surface;
    // surface.format points here, so a WebSurface must stay where it was allocated: a copy would
    // still refer to the original's format.
    SDL_PixelFormat format;
    // Owned by this struct and released in SDL_FreeSurface just before the struct itself.
    void* sdl2;
};

// The screen keeps its pixels as the page's canvas takes them, R, G, B and
// an opaque fourth byte, so a flip hands them over as they are.
SDL_Surface* screen = nullptr;
// Set when the screen's pixels were handed out to be written directly:
// their fourth bytes are made opaque at the next flip.
bool screenLocked = false;
// A copy of the screen without the gaps between its rows, for a screen
// whose rows are wider than its pixels (the canvas takes no row gaps).
std::vector<std::uint8_t> canvasPixels;
int cursorShown = SDL_ENABLE;

// Works only on surfaces built by wrap, which stores the back pointer in hwdata; null is not
// checked for.
WebSurface* webSurfaceOf(SDL_Surface* surface)
{
    return static_cast<WebSurface*>(surface->hwdata);
}

// Takes ownership of the SDL 2 surface: it ends up in the returned SDL_Surface or is freed here on
// failure. A null argument means the bridge call before it failed, so callers can pass that result
// straight in and SDL 2's reason becomes the SDL 1.2 error.
SDL_Surface* wrap(void* sdl2, Uint32 flags)
{
    if (sdl2 == nullptr) {
        setErrorText(sdl2LastError());
        return nullptr;
    }
    // The braces zero every field, so the clip rectangle starts at 0,0 and the colour key at 0
    // without being set below.
    auto* web = new (std::nothrow) WebSurface{};
    if (web == nullptr) {
        sdl2FreeSurface(sdl2);
        setErrorText("Out of memory");
        return nullptr;
    }
    Sdl2SurfaceFacts facts{};
    sdl2Facts(sdl2, &facts);
    SDL_PixelFormat& f = web->format;
    f.BitsPerPixel = static_cast<Uint8>(facts.bitsPerPixel);
    f.BytesPerPixel = static_cast<Uint8>(facts.bytesPerPixel);
    f.Rloss = facts.loss[0];
    f.Gloss = facts.loss[1];
    f.Bloss = facts.loss[2];
    f.Aloss = facts.loss[3];
    f.Rshift = facts.shift[0];
    f.Gshift = facts.shift[1];
    f.Bshift = facts.shift[2];
    f.Ashift = facts.shift[3];
    f.Rmask = facts.mask[0];
    f.Gmask = facts.mask[1];
    f.Bmask = facts.mask[2];
    f.Amask = facts.mask[3];
    f.alpha = SDL_ALPHA_OPAQUE;

    SDL_Surface& s = web->surface;
    s.flags = flags;
    s.format = &web->format;
    s.w = facts.w;
    s.h = facts.h;
    s.pitch = static_cast<Uint16>(facts.pitch);
    s.pixels = facts.pixels;
    s.hwdata = web;
    s.clip_rect.w = static_cast<Uint16>(facts.w);
    s.clip_rect.h = static_cast<Uint16>(facts.h);
    s.refcount = 1;
    web->sdl2 = sdl2;
    // A surface with an alpha channel blends by it, as SDL 1.2 sets up such
    // a surface.
    if (f.Amask != 0) {
        s.flags |= SDL_SRCALPHA;
        sdl2SetBlending(sdl2, 1);
    } else {
        sdl2SetBlending(sdl2, 0);
    }
    return &s;
}

// SDL 1.2's defaults when no masks are given: 5-6-5 at 16 bits, 8-8-8 at 24
// and 32.
void defaultMasks(int depth, std::uint32_t masks[4])
{
    // One non-zero colour mask means the caller chose the layout, and all are kept as given. The
    // alpha mask is not looked at, so it survives next to default colours. Depths below 15 match
    // no case and keep zero masks.
    if (masks[0] != 0 || masks[1] != 0 || masks[2] != 0) {
        return;
    }
    if (depth == 16) {
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
    } else if (depth == 15) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (depth > 16) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
}

Sdl2Rect toBridge(const SDL_Rect& r)
{
    return Sdl2Rect{r.x, r.y, r.w, r.h};
}

// Narrows to SDL 1.2's 16-bit fields: positions are signed, sizes unsigned.
void fromBridge(const Sdl2Rect& in, SDL_Rect& out)
{
    out.x = static_cast<Sint16>(in.x);
    out.y = static_cast<Sint16>(in.y);
    out.w = static_cast<Uint16>(in.w);
    out.h = static_cast<Uint16>(in.h);
}

// SDL 2 leaves the fourth byte of a pixel without alpha as it comes (0
// from a fill, anything from a blend); the canvas must be handed opaque
// pixels. Four pixels to a vector.
void makeOpaque(SDL_Surface* surface, const SDL_Rect& area)
{
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) *
                                                                  surface->pitch);
        int x = area.x;
        for (; x + 4 <= area.x + area.w; x += 4) {
            wasm_v128_store(row + x, wasm_v128_or(wasm_v128_load(row + x), opaque));
        }
        for (; x < area.x + area.w; ++x) {
            row[x] |= 0xFF000000u;
        }
    }
}

SDL_Rect wholeOf(const SDL_Surface* surface)
{
    return SDL_Rect{0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(surface->h)};
}

// SDL 2's 5-6-5 copy to 32 bits writes opaque pixels itself: the battlefield
// shown every frame needs no second pass.
bool writesOpaque(const SDL_Surface* source)
{
    return source->format->BitsPerPixel == 16 && (source->flags & SDL_SRCCOLORKEY) == 0;
}

// The battlefield holds 16 bits a pixel, as on the desktop, and the screen
// 32, so showing the view converted 432,000 pixels every frame and then
// handed the same pixels to the canvas: the largest part of a step on a slow
// phone, and all of it memory traffic. So a 16-bit surface shown at half
// the screen or more keeps a copy of itself in the screen's format, made by
// the very blitter the frame's copy would run (so the bytes are the same).
// Blits and fills that change the surface are noted, and only the noted
// rectangles are converted (all of it after a lock), as the next view is
// taken. The view copied onto the screen is not written into the screen's
// pixels at all unless something needs them: the flip hands the canvas the
// view straight from the copy, which until the next view still holds what
// that view shows. Pixels written
// or read through `pixels` without a lock, a blit or a fill would go
// unseen; the game touches none that way.
struct ShownCopy {
    SDL_Surface* owner = nullptr;
    void* converted = nullptr;
    // The owner's parts changed since the copy was last brought up to date,
    // or all of it.
    std::vector<Sdl2Rect> changed;
    bool stale = false;
};
ShownCopy shown;

// The view on the screen still to be written into its pixels: `at` on the
// screen shows `from` of the shown copy, except for the `written` parts,
// where the screen's own pixels are the picture (drawn over since).
struct PendingView {
    bool active = false;
    Sdl2Rect from{};
    Sdl2Rect at{};
    std::vector<Sdl2Rect> written;
};
PendingView pending;
// Past this many parts drawn over, the view is written out whole; past this
// many changes, the copy is converted anew whole (a frame makes about two a
// sprite).
constexpr std::size_t writtenLimit = 16;
constexpr std::size_t changedLimit = 256;

void* screenSdl2()
{
    return webSurfaceOf(screen)->sdl2;
}

bool intersect(const Sdl2Rect& a, const Sdl2Rect& b, Sdl2Rect& out)
{
    const int x0 = a.x > b.x ? a.x : b.x;
    const int y0 = a.y > b.y ? a.y : b.y;
    const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    out = Sdl2Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool covers(const Sdl2Rect& outer, const Sdl2Rect& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

// Copies `area` of the screen (inside the pending view) from the shown copy.
void writeViewPart(const Sdl2Rect& area)
{
    const Sdl2Rect from{area.x - pending.at.x + pending.from.x,
                        area.y - pending.at.y + pending.from.y, area.w, area.h};
    Sdl2Rect at{area.x, area.y, 0, 0};
    sdl2Blit(shown.converted, &from, screenSdl2(), &at);
}

// Writes the pending view into the screen's pixels, keeping what was drawn
// over it.
void writeWholeView()
{
    if (!pending.active) {
        return;
    }
    pending.active = false;
    std::vector<std::vector<std::uint32_t>> kept;
    for (const Sdl2Rect& part : pending.written) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(part.w) * part.h);
        for (int y = 0; y < part.h; ++y) {
            std::memcpy(pixels.data() + static_cast<std::ptrdiff_t>(y) * part.w,
                        static_cast<const std::uint8_t*>(screen->pixels) +
                            static_cast<std::ptrdiff_t>(part.y + y) * screen->pitch + part.x * 4,
                        static_cast<std::size_t>(part.w) * 4);
        }
        kept.push_back(std::move(pixels));
    }
    writeViewPart(pending.at);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Sdl2Rect& part = pending.written[i];
        for (int y = 0; y < part.h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(screen->pixels) +
                            static_cast<std::ptrdiff_t>(part.y + y) * screen->pitch + part.x * 4,
                        kept[i].data() + static_cast<std::ptrdiff_t>(y) * part.w,
                        static_cast<std::size_t>(part.w) * 4);
        }
    }
    pending.written.clear();
}

// Before `area` of the screen is drawn on or read: that part of the pending
// view goes into the screen's pixels first.
void settleScreen(const Sdl2Rect& area)
{
    Sdl2Rect part{};
    if (!pending.active || !intersect(area, pending.at, part)) {
        return;
    }
    for (const Sdl2Rect& done : pending.written) {
        if (covers(done, part)) {
            return;
        }
    }
    if (covers(part, pending.at) || pending.written.size() == writtenLimit) {
        writeWholeView();
        return;
    }
    writeViewPart(part);
    pending.written.push_back(part);
}

void forgetShownCopy()
{
    writeWholeView();
    if (shown.converted != nullptr) {
        sdl2FreeSurface(shown.converted);
    }
    shown = ShownCopy{};
}

// Converts `area` of the owner into the copy, the whole of it when null;
// false when SDL 2 refused, and the copy is gone.
bool refreshShownCopy(const Sdl2Rect* area)
{
    Sdl2Rect at{area != nullptr ? area->x : 0, area != nullptr ? area->y : 0, 0, 0};
    if (sdl2Blit(webSurfaceOf(shown.owner)->sdl2, area, shown.converted, &at) != 0) {
        forgetShownCopy();
        return false;
    }
    return true;
}

bool sharesShownPixels(const SDL_Surface* surface)
{
    if (shown.owner == nullptr || surface->pixels == nullptr) {
        return false;
    }
    const auto* start = static_cast<const std::uint8_t*>(shown.owner->pixels);
    const auto* end = start + static_cast<std::ptrdiff_t>(shown.owner->pitch) * shown.owner->h;
    const auto* first = static_cast<const std::uint8_t*>(surface->pixels);
    const auto* last = first + static_cast<std::ptrdiff_t>(surface->pitch) * surface->h;
    return first < end && start < last;
}

// The owner itself, or another surface over its very pixels laid out as
// its own are, so a rectangle of one is the same rectangle of the other.
bool sameLayoutAsShown(const SDL_Surface* surface)
{
    const SDL_Surface* owner = shown.owner;
    return surface->pixels == owner->pixels && surface->pitch == owner->pitch &&
           surface->w == owner->w && surface->h == owner->h &&
           surface->format->BitsPerPixel == owner->format->BitsPerPixel;
}

// Before `area` of the screen (all of it when null) is drawn on or read.
void beforeTouchingScreen(const Sdl2Rect* area)
{
    if (!pending.active) {
        return;
    }
    if (area != nullptr) {
        settleScreen(*area);
    } else {
        writeWholeView();
    }
}

// After `surface`'s pixels changed in `area`, anywhere when null. The copy
// is converted anew only as the next view is taken from it: until then it
// still holds what the pending view shows.
void noteChanged(const SDL_Surface* surface, const SDL_Rect* area)
{
    if (!sharesShownPixels(surface)) {
        return;
    }
    if (!sameLayoutAsShown(surface) || area == nullptr || shown.changed.size() == changedLimit) {
        shown.stale = true;
    } else if (area->w > 0 && area->h > 0 && !shown.stale) {
        const Sdl2Rect changed = toBridge(*area);
        const bool repeated = !shown.changed.empty() && shown.changed.back().x == changed.x &&
                              shown.changed.back().y == changed.y &&
                              shown.changed.back().w == changed.w &&
                              shown.changed.back().h == changed.h;
        if (!repeated) {
            shown.changed.push_back(changed);
        }
    }
}

// Converts what changed in the owner since the last view; false when the
// copy is gone.
bool bringShownCopyUpToDate()
{
    if (shown.stale) {
        shown.stale = false;
        shown.changed.clear();
        return refreshShownCopy(nullptr);
    }
    for (const Sdl2Rect& changed : shown.changed) {
        if (!refreshShownCopy(&changed)) {
            return false;
        }
    }
    shown.changed.clear();
    return true;
}

// The converted copy to show in place of `source` when it has or should
// have one, else null.
void* shownCopyFor(SDL_Surface* source, const SDL_Rect* area)
{
    if (shown.owner != nullptr && sharesShownPixels(source)) {
        return sameLayoutAsShown(source) ? shown.converted : nullptr;
    }
    const SDL_PixelFormat* f = source->format;
    const long pixels = area != nullptr ? static_cast<long>(area->w) * area->h
                                        : static_cast<long>(source->w) * source->h;
    if (f->BitsPerPixel != 16 || f->Amask != 0 || (source->flags & SDL_SRCCOLORKEY) != 0 ||
        (source->flags & SDL_PREALLOC) != 0 ||
        pixels * 2 < static_cast<long>(screen->w) * screen->h) {
        return nullptr;
    }
    std::uint32_t masks[4] = {screen->format->Rmask, screen->format->Gmask, screen->format->Bmask,
                              0};
    void* converted = sdl2CreateSurface(source->w, source->h, 32, masks);
    if (converted == nullptr) {
        return nullptr;
    }
    Sdl2SurfaceFacts facts{};
    sdl2Facts(converted, &facts);
    // The canvas takes rows without gaps.
    if (facts.pitch != facts.w * 4) {
        sdl2FreeSurface(converted);
        return nullptr;
    }
    forgetShownCopy();
    sdl2SetBlending(converted, 0);
    shown.owner = source;
    shown.converted = converted;
    shown.stale = true;
    return shown.converted;
}

// Copies `source` of the shown copy onto the screen at `at`, later: the
// view becomes the pending one. False, with nothing done, when the copy
// could not be brought up to date (and is gone).
bool showLater(void* converted, const SDL_Rect* srcrect, SDL_Rect* dstrect)
{
    Sdl2Rect at{};
    if (dstrect != nullptr) {
        at = toBridge(*dstrect);
    }
    Sdl2Rect from{};
    Sdl2Rect source{};
    if (srcrect != nullptr) {
        source = toBridge(*srcrect);
    }
    const int drawn =
        sdl2ClipBlit(converted, srcrect != nullptr ? &source : nullptr, screenSdl2(), &at, &from);
    if (drawn != 0) {
        // A new view over the whole of the last one replaces it; else the
        // last one is written out first, under the new one, from the copy
        // as it still is.
        if (pending.active && !covers(at, pending.at)) {
            writeWholeView();
        }
        pending.active = false;
        if (!bringShownCopyUpToDate()) {
            return false;
        }
        pending.active = true;
        pending.from = from;
        pending.at = at;
        pending.written.clear();
    }
    if (dstrect != nullptr) {
        fromBridge(at, *dstrect);
    }
    return true;
}

} // namespace

void* sdl2SurfaceOf(SDL_Surface* surface)
{
    return webSurfaceOf(surface)->sdl2;
}

extern "C" {

// Of the requested flags only SDL_SRCALPHA is kept; wrap also adds it when there is an alpha mask.
SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask,
                                  Uint32 Gmask, Uint32 Bmask, Uint32 Amask)
{
    std::uint32_t masks[4] = {Rmask, Gmask, Bmask, Amask};
    defaultMasks(depth, masks);
    return wrap(sdl2CreateSurface(width, height, depth, masks), flags & SDL_SRCALPHA);
}

SDL_Surface* SDL_CreateRGBSurfaceFrom(void* pixels, int width, int height, int depth, int pitch,
                                      Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask)
{
    std::uint32_t masks[4] = {Rmask, Gmask, Bmask, Amask};
    defaultMasks(depth, masks);
    return wrap(sdl2CreateSurfaceFrom(pixels, width, height, depth, pitch, masks), SDL_PREALLOC);
}

void SDL_FreeSurface(SDL_Surface* surface)
{
    if (surface == nullptr || surface == screen) {
        return;
    }
    if (--surface->refcount > 0) {
        return;
    }
    if (surface == shown.owner) {
        forgetShownCopy();
    }
    WebSurface* web = webSurfaceOf(surface);
    sdl2FreeSurface(web->sdl2);
    delete web;
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    // A keyed surface is no longer a plain copy onto the screen.
    if (surface == shown.owner) {
        forgetShownCopy();
    }
    void* sdl2 = sdl2SurfaceOf(surface);
    if ((flag & SDL_SRCCOLORKEY) != 0) {
        sdl2SetColourKey(sdl2, 1, key);
        surface->flags |= SDL_SRCCOLORKEY;
        surface->format->colorkey = key;
    } else {
        sdl2SetColourKey(sdl2, 0, 0);
        surface->flags &= ~SDL_SRCCOLORKEY;
        surface->format->colorkey = 0;
    }
    const bool runLength = (flag & SDL_RLEACCEL) != 0;
    sdl2SetRunLength(sdl2, runLength ? 1 : 0);
    if (runLength) {
        surface->flags |= SDL_RLEACCEL;
    } else {
        surface->flags &= ~SDL_RLEACCEL;
    }
    return 0;
}

// In the screen's channel order, as SDL 1.2 gives it: blended onto the
// screen, such a surface takes SDL 2's blending between two formats of one
// order, the arithmetic the desktop's own screen gets (web/deps).
SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* surface)
{
    return wrap(sdl2ConvertToAbgr(sdl2SurfaceOf(surface)), SDL_SRCALPHA);
}

// Drops the low bits each channel cannot hold, then moves the rest into place. In 5-6-5, (200,
// 100, 50) gives 25 << 11, 25 << 5 and 6, together 0xCB26. Or-ing in Amask makes the colour opaque
// where the format has alpha.
Uint32 SDL_MapRGB(const SDL_PixelFormat* const format, const Uint8 r, const Uint8 g, const Uint8 b)
{
    return static_cast<Uint32>(r >> format->Rloss) << format->Rshift |
           static_cast<Uint32>(g >> format->Gloss) << format->Gshift |
           static_cast<Uint32>(b >> format->Bloss) << format->Bshift | format->Amask;
}

int SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color)
{
    if (dst == screen) {
        Sdl2Rect reach{};
        if (dstrect == nullptr) {
            beforeTouchingScreen(nullptr);
        } else if (intersect(toBridge(*dstrect), toBridge(wholeOf(dst)), reach)) {
            beforeTouchingScreen(&reach);
        }
    }
    if (dstrect == nullptr) {
        const int result = sdl2Fill(sdl2SurfaceOf(dst), nullptr, color);
        if (dst == screen) {
            makeOpaque(dst, wholeOf(dst));
        }
        noteChanged(dst, nullptr);
        return result;
    }
    Sdl2Rect area = toBridge(*dstrect);
    const int result = sdl2Fill(sdl2SurfaceOf(dst), &area, color);
    fromBridge(area, *dstrect);
    if (dst == screen) {
        makeOpaque(dst, *dstrect);
    }
    noteChanged(dst, dstrect);
    return result;
}

int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (src == nullptr || dst == nullptr) {
        setErrorText("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    Sdl2Rect source{};
    if (srcrect != nullptr) {
        source = toBridge(*srcrect);
    }
    Sdl2Rect at{};
    if (dstrect != nullptr) {
        at = toBridge(*dstrect);
    }
    if (dst == screen && !screenLocked) {
        void* converted = shownCopyFor(src, srcrect);
        if (converted != nullptr && showLater(converted, srcrect, dstrect)) {
            return 0;
        }
    }
    // Of the pending view, only the parts this blit reads or draws on, as
    // SDL 2 clips them, go into the screen's pixels first (a copy from the
    // screen is the panel keeping what lies under it).
    if (pending.active && (src == screen || dst == screen)) {
        Sdl2Rect drawn = at;
        Sdl2Rect read{};
        if (sdl2ClipBlit(sdl2SurfaceOf(src), srcrect != nullptr ? &source : nullptr,
                         sdl2SurfaceOf(dst), &drawn, &read) != 0) {
            if (src == screen) {
                settleScreen(read);
            }
            if (dst == screen) {
                settleScreen(drawn);
            }
        }
    }
    const int result = sdl2Blit(sdl2SurfaceOf(src), srcrect != nullptr ? &source : nullptr,
                                sdl2SurfaceOf(dst), &at);
    if (dstrect != nullptr) {
        fromBridge(at, *dstrect);
    }
    if (result == 0) {
        SDL_Rect drawn{};
        fromBridge(at, drawn);
        if (dst == screen && !writesOpaque(src)) {
            makeOpaque(dst, drawn);
        }
        noteChanged(dst, &drawn);
    }
    return result;
}

int SDL_LockSurface(SDL_Surface* surface)
{
    if (surface == screen) {
        beforeTouchingScreen(nullptr);
        screenLocked = true;
    }
    noteChanged(surface, nullptr);
    return 0;
}

void SDL_UnlockSurface(SDL_Surface*) {}

int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst)
{
    if (surface == screen) {
        writeWholeView();
    }
    // Room for the largest header SDL writes ahead of the pixels.
    const long room = static_cast<long>(surface->w) * surface->h * 4 + 1024;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(room));
    const long length = sdl2SaveBmp(sdl2SurfaceOf(surface), picture.data(), room);
    int result = -1;
    if (length < 0) {
        setErrorText(sdl2LastError());
    } else if (dst != nullptr &&
               SDL_RWwrite(dst, picture.data(), 1, static_cast<int>(length)) == length) {
        result = 0;
    } else {
        setErrorText("Could not write the picture");
    }
    if (dst != nullptr && freedst != 0) {
        SDL_RWclose(dst);
    }
    return result;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (screen != nullptr) {
        return screen;
    }
    static_cast<void>(bpp);
    std::uint32_t masks[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0};
    screen =
        wrap(sdl2CreateSurface(width, height, 32, masks), flags & (SDL_HWSURFACE | SDL_DOUBLEBUF));
    return screen;
}

SDL_Surface* SDL_GetVideoSurface(void)
{
    return screen;
}

int SDL_Flip(SDL_Surface* surface)
{
    if (surface == nullptr || surface != screen) {
        return -1;
    }
    if (screenLocked) {
        makeOpaque(surface, wholeOf(surface));
        screenLocked = false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
    if (pending.active && static_cast<std::size_t>(surface->pitch) == rowBytes) {
        Sdl2SurfaceFacts view{};
        sdl2Facts(shown.converted, &view);
        vorthanePresentView(static_cast<const std::uint8_t*>(surface->pixels), surface->w,
                            surface->h, static_cast<const std::uint8_t*>(view.pixels), view.w,
                            view.h, &pending.from, &pending.at, pending.written.data(),
                            static_cast<int>(pending.written.size()));
        return 0;
    }
    writeWholeView();
    if (static_cast<std::size_t>(surface->pitch) == rowBytes) {
        vorthanePresent(static_cast<const std::uint8_t*>(surface->pixels), surface->w, surface->h);
        return 0;
    }
    canvasPixels.resize(rowBytes * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(canvasPixels.data() + rowBytes * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    rowBytes);
    }
    vorthanePresent(canvasPixels.data(), surface->w, surface->h);
    return 0;
}

char* SDL_VideoDriverName(char* namebuf, int maxlen)
{
    if (namebuf == nullptr || maxlen <= 0) {
        return nullptr;
    }
    // strncpy adds no terminator when it fills its limit, hence the explicit one below; a maxlen
    // of 4 yields "bro".
    std::strncpy(namebuf, "browser", static_cast<std::size_t>(maxlen) - 1);
    namebuf[maxlen - 1] = '\0';
    return namebuf;
}

int SDL_ShowCursor(int toggle)
{
    const int previous = cursorShown;
    // Any other value, such as SDL_QUERY, changes nothing and just reports the current state.
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
        cursorShown = toggle;
        vorthaneSetCursorShown(toggle == SDL_ENABLE ? 1 : 0);
    }
    return previous;
}

void SDL_WM_SetCaption(const char*, const char*) {}

} // extern "C"
