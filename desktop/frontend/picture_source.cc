/*
 * Keeps one process-wide lookup pointer and counts a picture as found only when that lookup
 * succeeds with a non-zero bitmap.
 */
#include "desktop/frontend/picture_source.h"

namespace desktop {

namespace {

PictureLookup g_lookup = nullptr;

}  // namespace

PictureLookup SetPictureLookup(PictureLookup lookup) {
    const PictureLookup previous = g_lookup;
    g_lookup = lookup;
    return previous;
}

bool FindPictureImage(int32_t picture, PictureImage* out) {
    *out = PictureImage{};
    return g_lookup != nullptr && g_lookup(picture, out) && out->bitmap != 0;
}

}  // namespace desktop
