/*
 * Opens font files with FreeType and wraps them as Cairo font faces, handing each FreeType face to
 * Cairo, whose destroy callback frees it.
 */
#include "FontFace.h"

#include <stdexcept>

#include <cairo-ft.h>

FreeType::FreeType()
{
    if (FT_Init_FreeType(&handle) != 0) {
        throw std::runtime_error("FreeType did not start");
    }
}

FreeType::~FreeType()
{
    // Faces dropped from the caches here run releaseFace, which needs the library still running.
    cairo_debug_reset_static_data();
    FT_Done_FreeType(handle);
}

FT_Face FreeType::openFace(const std::string& path) const
{
    FT_Face face = nullptr;
    if (FT_New_Face(handle, path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot open font " + path);
    }
    return face;
}

namespace {

// Cairo matches user data by this key's address, not its contents.
const cairo_user_data_key_t ownedFaceKey = {};

void releaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

} // namespace

FontFace::FontFace(const FreeType& freeType, const std::string& path)
{
    FT_Face ftFace = freeType.openFace(path);
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // Cairo may still use the FreeType face after our last reference goes,
    // so it is released when Cairo lets go of it.
    if (cairo_font_face_set_user_data(face, &ownedFaceKey, ftFace, releaseFace) !=
        CAIRO_STATUS_SUCCESS) {
        // The callback was not attached, so ftFace must be freed by hand, after the Cairo face
        // using it.
        cairo_font_face_destroy(face);
        FT_Done_Face(ftFace);
        throw std::runtime_error("cannot attach font " + path);
    }
}

FontFace::~FontFace()
{
    cairo_font_face_destroy(face);
}
