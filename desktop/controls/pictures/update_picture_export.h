// NXUPDATEPICTURE: reloads a picture for an extension library. The picture entry named like the
// file without its directory is replaced from the file (keeping its names index; the bitmap made
// from the old data is freed, so the next drawing shows the new picture), or a new picture
// entry is inserted when there is none. The names index, or the error: -3015 "Invalid
// argument" without a file name or outside an editor, else that of finding or reading the file.
// The second argument is not used.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

int NXUPDATEPICTURE(const char* file, int unused);

// Puts NXUPDATEPICTURE into the API table.
void RegisterUpdatePictureApiSlot();

}  // namespace desktop
