#pragma once

#include <string>

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// The FreeType library for the whole run. Cairo keeps font faces in caches
// beyond their last use, so this object must outlive every other Cairo
// object: it flushes those caches before it shuts FreeType down.
class FreeType {
public:
    FreeType();
    ~FreeType();
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    FT_Library library() const { return handle; }

    // Opens a face of the font file; throws std::runtime_error if it cannot.
    FT_Face openFace(const std::string& path) const;

private:
    FT_Library handle = nullptr;
};

// A font file as a Cairo font face, for lettering drawn on the pictures.
class FontFace {
public:
    FontFace(const FreeType& freeType, const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    cairo_font_face_t* cairoFace() const { return face; }

private:
    cairo_font_face_t* face = nullptr;
};
