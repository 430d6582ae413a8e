#pragma once

// The few surface operations the browser's SDL 1.2 layer borrows from SDL 2's
// own surface code (its pixel formats, blitters, run-length encoding and BMP
// writer), so a picture composed in the browser comes out of the same code,
// pixel for pixel, as on the desktop, where SDL 1.2 is a layer over SDL 2 as
// well. The SDL 2 side is built with every public name renamed, so the two
// APIs can live in one program; this header speaks in plain C types only.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What the SDL 1.2 side mirrors of an SDL 2 surface.
typedef struct Sdl2SurfaceFacts {
    void* pixels;
    int w;
    int h;
    int pitch;
    int bitsPerPixel;
    int bytesPerPixel;
    uint8_t loss[4]; // red, green, blue, alpha
    uint8_t shift[4];
    uint32_t mask[4];
} Sdl2SurfaceFacts;

// A rectangle as SDL 1.2 keeps it, passed both ways.
typedef struct Sdl2Rect {
    int x;
    int y;
    int w;
    int h;
} Sdl2Rect;

// Each returns null (or a negative number) with the reason in
// sdl2LastError() when SDL 2 refuses.
void* sdl2CreateSurface(int w, int h, int depth, const uint32_t masks[4]);
void* sdl2CreateSurfaceFrom(void* pixels, int w, int h, int depth, int pitch,
                            const uint32_t masks[4]);
void sdl2FreeSurface(void* surface);
void sdl2Facts(void* surface, Sdl2SurfaceFacts* facts);

// Pixel-by-pixel alpha blending on (a surface with an alpha mask) or off.
void sdl2SetBlending(void* surface, int on);
int sdl2SetColourKey(void* surface, int on, uint32_t key);
int sdl2SetRunLength(void* surface, int on);

// `source` null blits the whole surface; `at` gives the corner and receives
// the part actually drawn, as SDL 1.2's blit does.
int sdl2Blit(void* from, const Sdl2Rect* source, void* to, Sdl2Rect* at);
// The rectangles sdl2Blit would copy from and to, clipped as it clips them,
// without copying: 1 when anything would be drawn, else 0.
int sdl2ClipBlit(void* from, const Sdl2Rect* source, void* to, Sdl2Rect* at, Sdl2Rect* clipped);
// `area` null fills the whole surface; receives the part actually filled.
int sdl2Fill(void* surface, Sdl2Rect* area, uint32_t colour);

// A copy of the surface in 32-bit ABGR (R, G, B, A bytes) with alpha,
// colour key turned into transparency: what SDL 1.2's SDL_DisplayFormatAlpha
// gives for a screen in that order.
void* sdl2ConvertToAbgr(void* surface);

// Writes the surface as a BMP file into `buffer`; returns its length, or -1
// when it does not fit or cannot be written.
long sdl2SaveBmp(void* surface, void* buffer, long size);

const char* sdl2LastError(void);
void sdl2SetError(const char* message);

#ifdef __cplusplus
}
#endif
