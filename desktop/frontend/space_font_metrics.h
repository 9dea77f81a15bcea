// The measurements of a presentation space's current font, as the display's geometry takes them
// (engine/display/screen/screen_host.h): the front end's screen host reads its fonts this way.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/screen/screen_host.h"
#include "winsys/core/pres_space.h"

namespace desktop {

// Reads the current font of the space into `out` (control characters have no glyph: their
// widths stay 0); false when it cannot be read.
bool ReadSpaceFont(winsys::Hps space, TextFontMetrics* out);

}  // namespace desktop
