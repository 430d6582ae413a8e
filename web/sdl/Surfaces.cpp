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
void vorthaneSetCursorShown(int shown);
}

namespace {

// An SDL 1.2 surface with its pixel format and the SDL 2 surface holding its
// pixels, in one allocation.
struct WebSurface {
    SDL_Surface surface;
    SDL_PixelFormat format;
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

WebSurface* webSurfaceOf(SDL_Surface* surface)
{
    return static_cast<WebSurface*>(surface->hwdata);
}

SDL_Surface* wrap(void* sdl2, Uint32 flags)
{
    if (sdl2 == nullptr) {
        setErrorText(sdl2LastError());
        return nullptr;
    }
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

} // namespace

void* sdl2SurfaceOf(SDL_Surface* surface)
{
    return webSurfaceOf(surface)->sdl2;
}

extern "C" {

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
    WebSurface* web = webSurfaceOf(surface);
    sdl2FreeSurface(web->sdl2);
    delete web;
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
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

Uint32 SDL_MapRGB(const SDL_PixelFormat* const format, const Uint8 r, const Uint8 g, const Uint8 b)
{
    return static_cast<Uint32>(r >> format->Rloss) << format->Rshift |
           static_cast<Uint32>(g >> format->Gloss) << format->Gshift |
           static_cast<Uint32>(b >> format->Bloss) << format->Bshift | format->Amask;
}

int SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color)
{
    if (dstrect == nullptr) {
        const int result = sdl2Fill(sdl2SurfaceOf(dst), nullptr, color);
        if (dst == screen) {
            makeOpaque(dst, wholeOf(dst));
        }
        return result;
    }
    Sdl2Rect area = toBridge(*dstrect);
    const int result = sdl2Fill(sdl2SurfaceOf(dst), &area, color);
    fromBridge(area, *dstrect);
    if (dst == screen) {
        makeOpaque(dst, *dstrect);
    }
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
    const int result = sdl2Blit(sdl2SurfaceOf(src), srcrect != nullptr ? &source : nullptr,
                                sdl2SurfaceOf(dst), &at);
    if (dstrect != nullptr) {
        fromBridge(at, *dstrect);
    }
    if (dst == screen && result == 0 && !writesOpaque(src)) {
        SDL_Rect drawn{};
        fromBridge(at, drawn);
        makeOpaque(dst, drawn);
    }
    return result;
}

int SDL_LockSurface(SDL_Surface* surface)
{
    if (surface == screen) {
        screenLocked = true;
    }
    return 0;
}

void SDL_UnlockSurface(SDL_Surface*) {}

int SDL_SaveBMP_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst)
{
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
    std::strncpy(namebuf, "browser", static_cast<std::size_t>(maxlen) - 1);
    namebuf[maxlen - 1] = '\0';
    return namebuf;
}

int SDL_ShowCursor(int toggle)
{
    const int previous = cursorShown;
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
        cursorShown = toggle;
        vorthaneSetCursorShown(toggle == SDL_ENABLE ? 1 : 0);
    }
    return previous;
}

void SDL_WM_SetCaption(const char*, const char*) {}

} // extern "C"
