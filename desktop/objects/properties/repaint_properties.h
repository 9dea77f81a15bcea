// The rows whose set changes how the object looks, so that a window object is drawn again at
// once: the font (bold 3, italic 4, size 5, strike-out 6, underline 8, the last word of the font
// key 21, face name 30, the flag 60), the macro flag 14 and the stretched picture 59 are stored,
// then the object is repainted and its window told of the font; automatic size (61) is stored
// and the object refreshed (object_refresh.h). On a template record the value is only stored.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallRepaintPropertyHandlers();

}  // namespace desktop
