/*
 * Carries out surface work with SDL 2 while its callers see only untyped surface pointers and
 * plain rectangles. Each call casts the pointer back to an SDL 2 surface, turns rectangles into
 * SDL 2's own type, and copies any clipped result back through the caller's rectangle. A surface
 * made here must be released through sdl2FreeSurface, and its facts are a snapshot taken when
 * asked for. Failures leave their reason in SDL 2's error text, which sdl2LastError reads.
 */
#include "Sdl2Bridge.h"

#include "SDL.h"

static void* fromSdl2Rect(const SDL_Rect* in, Sdl2Rect* out)
{
    out->x = in->x;
    out->y = in->y;
    out->w = in->w;
    out->h = in->h;
    return out;
}

/* Null passes through as null, which SDL 2's blit takes to mean no rectangle was given; otherwise
   `out` is filled and returned, so the call can sit inside an argument list. */
static SDL_Rect* toSdl2Rect(const Sdl2Rect* in, SDL_Rect* out)
{
    if (in == NULL) {
        return NULL;
    }
    out->x = in->x;
    out->y = in->y;
    out->w = in->w;
    out->h = in->h;
    return out;
}

void* sdl2CreateSurface(int w, int h, int depth, const uint32_t masks[4])
{
    return SDL_CreateRGBSurface(0, w, h, depth, masks[0], masks[1], masks[2], masks[3]);
}

/* SDL 2 uses the given pixels in place without copying them, so they must stay valid until the
   surface is freed. */
void* sdl2CreateSurfaceFrom(void* pixels, int w, int h, int depth, int pitch,
                            const uint32_t masks[4])
{
    return SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, masks[0], masks[1], masks[2],
                                    masks[3]);
}

void sdl2FreeSurface(void* surface)
{
    SDL_FreeSurface((SDL_Surface*)surface);
}

/* Copies the values, but `pixels` still points into the surface and is of no use once that is
   freed. */
void sdl2Facts(void* surface, Sdl2SurfaceFacts* facts)
{
    const SDL_Surface* s = (const SDL_Surface*)surface;
    const SDL_PixelFormat* f = s->format;
    facts->pixels = s->pixels;
    facts->w = s->w;
    facts->h = s->h;
    facts->pitch = s->pitch;
    facts->bitsPerPixel = f->BitsPerPixel;
    facts->bytesPerPixel = f->BytesPerPixel;
    facts->loss[0] = f->Rloss;
    facts->loss[1] = f->Gloss;
    facts->loss[2] = f->Bloss;
    facts->loss[3] = f->Aloss;
    facts->shift[0] = f->Rshift;
    facts->shift[1] = f->Gshift;
    facts->shift[2] = f->Bshift;
    facts->shift[3] = f->Ashift;
    facts->mask[0] = f->Rmask;
    facts->mask[1] = f->Gmask;
    facts->mask[2] = f->Bmask;
    facts->mask[3] = f->Amask;
}

void sdl2SetBlending(void* surface, int on)
{
    SDL_SetSurfaceBlendMode((SDL_Surface*)surface, on ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

/* The key is a pixel value in the surface's own format, not a separate red, green and blue triple. */
int sdl2SetColourKey(void* surface, int on, uint32_t key)
{
    return SDL_SetColorKey((SDL_Surface*)surface, on ? SDL_TRUE : SDL_FALSE, key);
}

int sdl2SetRunLength(void* surface, int on)
{
    return SDL_SetSurfaceRLE((SDL_Surface*)surface, on);
}

int sdl2Blit(void* from, const Sdl2Rect* source, void* to, Sdl2Rect* at)
{
    SDL_Rect sourceRect;
    SDL_Rect atRect;
    const int result = SDL_UpperBlit((SDL_Surface*)from, toSdl2Rect(source, &sourceRect),
                                     (SDL_Surface*)to, toSdl2Rect(at, &atRect));
    /* Without `at`, atRect was not filled in, so there is nothing to hand back. */
    if (at != NULL) {
        fromSdl2Rect(&atRect, at);
    }
    return result;
}

/* `at` must not be null, unlike `source`. The source is trimmed to its surface first, then the
   target to the clip rectangle, and each cut at a left or top edge moves both corners together so
   the same pixels still meet. */
int sdl2ClipBlit(void* from, const Sdl2Rect* source, void* to, Sdl2Rect* at, Sdl2Rect* clipped)
{
    /* SDL_UpperBlit's own clipping, step for step, without the copy. */
    const SDL_Surface* src = (const SDL_Surface*)from;
    const SDL_Rect* clip = &((const SDL_Surface*)to)->clip_rect;
    int srcx = 0;
    int srcy = 0;
    int w = src->w;
    int h = src->h;
    if (source != NULL) {
        srcx = source->x;
        w = source->w;
        /* A source x of -5 with width 20 and a target x of 10 becomes source 0, width 15, target
           15. */
        if (srcx < 0) {
            w += srcx;
            at->x -= srcx;
            srcx = 0;
        }
        if (src->w - srcx < w) {
            w = src->w - srcx;
        }
        srcy = source->y;
        h = source->h;
        if (srcy < 0) {
            h += srcy;
            at->y -= srcy;
            srcy = 0;
        }
        if (src->h - srcy < h) {
            h = src->h - srcy;
        }
    }
    int d = clip->x - at->x;
    if (d > 0) {
        w -= d;
        at->x += d;
        srcx += d;
    }
    /* Uses the position and width left by the step above, so the left edge must be cut first. With
       a clip from 0 to 100, a width of 20 at 90 overhangs by 10 and shrinks to 10. */
    d = at->x + w - clip->x - clip->w;
    if (d > 0) {
        w -= d;
    }
    d = clip->y - at->y;
    if (d > 0) {
        h -= d;
        at->y += d;
        srcy += d;
    }
    d = at->y + h - clip->y - clip->h;
    if (d > 0) {
        h -= d;
    }
    /* `clipped` is left unset here, so callers may read it only after a result of 1. */
    if (w <= 0 || h <= 0) {
        at->w = at->h = 0;
        return 0;
    }
    clipped->x = srcx;
    clipped->y = srcy;
    clipped->w = at->w = w;
    clipped->h = at->h = h;
    return 1;
}

int sdl2Fill(void* surface, Sdl2Rect* area, uint32_t colour)
{
    SDL_Surface* s = (SDL_Surface*)surface;
    if (area == NULL) {
        return SDL_FillRect(s, NULL, colour);
    }
    SDL_Rect wanted;
    SDL_Rect clipped;
    toSdl2Rect(area, &wanted);
    /* The clipping is done here so that the caller learns the area really filled: x -10 and width
       30 against a clip starting at 0 give x 0 and width 20. No overlap counts as success with an
       empty area. */
    if (!SDL_IntersectRect(&wanted, &s->clip_rect, &clipped)) {
        area->w = 0;
        area->h = 0;
        return 0;
    }
    fromSdl2Rect(&clipped, area);
    return SDL_FillRect(s, &clipped, colour);
}

void* sdl2ConvertToAbgr(void* surface)
{
    return SDL_ConvertSurfaceFormat((SDL_Surface*)surface, SDL_PIXELFORMAT_ABGR8888, 0);
}

long sdl2SaveBmp(void* surface, void* buffer, long size)
{
    /* This is SDL 2's memory stream, bounded by `size`, so a picture too large for the buffer
       makes the save fail. */
    SDL_RWops* memory = SDL_RWFromMem(buffer, (int)size);
    if (memory == NULL) {
        return -1;
    }
    long length = -1;
    /* The 0 keeps the stream open after saving, because its final position is the file's length. */
    if (SDL_SaveBMP_RW((SDL_Surface*)surface, memory, 0) == 0) {
        length = (long)SDL_RWtell(memory);
    }
    SDL_RWclose(memory);
    return length;
}

const char* sdl2LastError(void)
{
    return SDL_GetError();
}

void sdl2SetError(const char* message)
{
    /* The message goes in as an argument, so a percent sign in it is not read as a format. */
    SDL_SetError("%s", message);
}
