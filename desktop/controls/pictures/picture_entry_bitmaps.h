// The bitmaps of picture entries of the names table: made from an entry's stored picture image
// the first time something draws or measures the picture, cached with the entry, and freed when
// the entry goes, is reloaded from its file, or the interpreter ends.
//
// InstallPictureEntryBitmaps gives the engine its way to read picture files and to free these
// bitmaps, and the front end its picture source: the editor's interpreter (or that of the
// extension-library call in progress) decides which names table a picture index names.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

struct PictureRecord;

// The picture of the entry (made on first use); null for an index that is no picture entry,
// data that cannot be paged in, or data that makes no picture.
PictureRecord* LoadPictureBitmap(Interpreter& in, int32_t picture);

// The interpreter whose names table picture indexes and names refer to: that of the
// extension-library call in progress, else the editor's; null before the editor started.
Interpreter* PictureInterpreter();

void InstallPictureEntryBitmaps();

}  // namespace desktop
