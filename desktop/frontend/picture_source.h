// Where the front end gets the pictures of the names table that editor windows and lists draw
// (margin pictures, picture lists): their bitmaps and sizes. The pictures themselves are made
// by the picture layer above the front end, which installs its lookup at program start; until
// then, and for an index that names no usable picture, there is none (size 0 x 0, nothing
// drawn).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/pres_space.h"

namespace desktop {

struct PictureImage {
    winsys::Hbitmap bitmap = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Fills `out` for the picture entry; false when there is none. The bitmap stays valid until the
// entry goes or is reloaded.
using PictureLookup = bool (*)(int32_t picture, PictureImage* out);

// Installs the lookup (null: none); returns the previous one. User-interface thread only.
PictureLookup SetPictureLookup(PictureLookup lookup);

// The installed lookup's answer; false without one.
bool FindPictureImage(int32_t picture, PictureImage* out);

}  // namespace desktop
