/*
 * Writes a Raster to disk as an 8-bit PNG through libpng. The three public functions differ only
 * in two switches they hand to writePng, alpha and row filtering. writePng packs the pixels into
 * one buffer first and only then lets libpng run, because its errors jump past C++ cleanup.
 */
#include "PngFile.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace {

// Lets unique_ptr close the file on each way out, including the throws. It is not called for a
// null pointer, so a failed open needs no check here.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void writePng(const Raster& raster, const std::string& path, bool withAlpha, bool filtered)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // info is null if either step failed. libpng accepts a null struct here, so one branch
        // covers both cases.
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start for " + path);
    }
    const int channels = withAlpha ? 4 : 3;
    std::vector<png_byte> rows(static_cast<size_t>(raster.width) * raster.height * channels);
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const Rgba p = raster.at(x, y);
            // Rows follow each other without padding. At width 800 with 3 channels, pixel (2, 1)
            // starts at byte (800 + 2) * 3 = 2406.
            png_byte* out = &rows[(static_cast<size_t>(y) * raster.width + x) * channels];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            if (withAlpha) {
                out[3] = p.a;
            }
        }
    }
    // These point into rows, which must not be resized until the write has ended.
    std::vector<png_bytep> rowPointers(static_cast<size_t>(raster.height));
    for (int y = 0; y < raster.height; ++y) {
        rowPointers[static_cast<size_t>(y)] =
            &rows[static_cast<size_t>(y) * raster.width * channels];
    }
    // libpng reports errors by longjmp; nothing with a destructor may be
    // created between here and the end of the write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file.get());
    // The files go to a browser too, where every byte is downloaded.
    png_set_compression_level(png, 9);
    if (!filtered) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width),
                 static_cast<png_uint_32>(raster.height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace

void writeRgbPng(const Raster& raster, const std::string& path)
{
    writePng(raster, path, false, true);
}

void writeLevelledRgbPng(const Raster& raster, const std::string& path)
{
    writePng(raster, path, false, false);
}

void writeRgbaPng(const Raster& raster, const std::string& path)
{
    writePng(raster, path, true, true);
}
