// SDL_image 1.2's PNG loading for the browser: the pictures come out as the
// desktop's loader delivers them (8-bit RGB as 24 bits per pixel, RGB with
// alpha as 32), so every later blit takes the same path.

#include "WebSdl.h"

#include <SDL_image.h>

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

void readFromStream(png_structp png, png_bytep into, png_size_t length)
{
    auto* stream = static_cast<SDL_RWops*>(png_get_io_ptr(png));
    if (SDL_RWread(stream, into, 1, static_cast<int>(length)) != static_cast<int>(length)) {
        png_error(png, "Read error");
    }
}

void onPngError(png_structp png, png_const_charp message)
{
    setErrorText(message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Everything that can be released after a failure, so the decoding below
// keeps no object with a destructor across libpng's long jump.
struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    png_bytep* rows = nullptr;
};

void release(Decoding& d, bool keepSurface)
{
    png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
    delete[] d.rows;
    if (!keepSurface) {
        SDL_FreeSurface(d.surface);
    }
}

SDL_Surface* decode(SDL_RWops* stream, Decoding& d)
{
    if (setjmp(png_jmpbuf(d.png)) != 0) {
        return nullptr;
    }
    png_set_read_fn(d.png, stream, readFromStream);
    png_read_info(d.png, d.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // The game's pictures are 8-bit RGB or RGBA; anything else is widened
    // to one of those two.
    png_set_strip_16(d.png);
    png_set_packing(d.png);
    png_set_expand(d.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(d.png);
    }
    png_read_update_info(d.png, d.info);
    const int channels = png_get_channels(d.png, d.info);
    const bool alpha = channels == 4;
    d.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width),
                                     static_cast<int>(height), alpha ? 32 : 24, 0x000000FF,
                                     0x0000FF00, 0x00FF0000, alpha ? 0xFF000000 : 0);
    if (d.surface == nullptr) {
        return nullptr;
    }
    d.rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y) {
        d.rows[y] = static_cast<png_bytep>(d.surface->pixels) + y * d.surface->pitch;
    }
    png_read_image(d.png, d.rows);
    png_read_end(d.png, d.info);
    return d.surface;
}

} // namespace

extern "C" {

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc)
{
    if (src == nullptr) {
        return nullptr;
    }
    Decoding d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (d.png != nullptr) {
        d.info = png_create_info_struct(d.png);
    }
    SDL_Surface* image = nullptr;
    if (d.png == nullptr || d.info == nullptr) {
        setErrorText("Couldn't allocate memory for PNG file or incompatible PNG dll");
    } else {
        image = decode(src, d);
    }
    release(d, image != nullptr);
    if (freesrc != 0) {
        SDL_RWclose(src);
    }
    return image;
}

} // extern "C"
