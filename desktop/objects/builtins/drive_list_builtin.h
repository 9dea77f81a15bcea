// The drives a macro can list (built-in 406). There are no drive letters here: every path
// lies in the one file system, so the drive map names one drive, C:, the drive a letter-less
// path conventionally stands for; the other drive queries answer for any letter the same way.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// The bit map of existing drives, bit 0 for A:. Always just C: (bit 2).
uint32_t QueryDriveMap();

// 406: inserts after the cursor line one line per drive present (a blank, the lower-case
// letter, a colon), in drive order from A, and puts the cursor row on screen to the number of
// lines inserted; rc the first insertion error or 0. -2073 stops the macro when the current
// object has no view.
int InsertDriveListBuiltin(Interpreter& in, int32_t argc);

}  // namespace desktop
