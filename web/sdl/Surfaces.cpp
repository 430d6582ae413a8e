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

SDL_Surface* screen = nullptr;
// The screen as the page's canvas wants it: R, G, B, A bytes.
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

// XRGB words (B, G, R, X bytes) to the canvas's R, G, B, A bytes, four
// pixels to a vector: red and blue change places and the fourth byte, which
// SDL 2 leaves as it finds it, becomes opaque.
void convertForCanvas(const SDL_Surface* from)
{
    const int width = from->w;
    const int height = from->h;
    const int pitch = from->pitch;
    const auto* pixels = static_cast<const std::uint8_t*>(from->pixels);
    canvasPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = canvasPixels.data();
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const v128_t p = wasm_v128_load(in);
            wasm_v128_store(out, wasm_v128_or(wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10,
                                                                 9, 8, 11, 14, 13, 12, 15),
                                              opaque));
            in += 16;
            out += 16;
        }
        for (; x < width; ++x) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0xFF;
            in += 4;
            out += 4;
        }
    }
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

SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* surface)
{
    return wrap(sdl2ConvertToArgb(sdl2SurfaceOf(surface)), SDL_SRCALPHA);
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
        return sdl2Fill(sdl2SurfaceOf(dst), nullptr, color);
    }
    Sdl2Rect area = toBridge(*dstrect);
    const int result = sdl2Fill(sdl2SurfaceOf(dst), &area, color);
    fromBridge(area, *dstrect);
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
    return result;
}

int SDL_LockSurface(SDL_Surface*)
{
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
    std::uint32_t masks[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0};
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
    convertForCanvas(surface);
    vorthanePresent(canvasPixels.data(), surface->w, surface->h);
    return 0;
}

void SDL_UpdateRect(SDL_Surface* surface, Sint32, Sint32, Uint32, Uint32)
{
    SDL_Flip(surface);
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
