// The font of a menu's window: the presentation parameter "points.face".
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Size in tenths of a point (the parameter holds whole points). 0 or -2055.
int32_t SetMenuFont(int32_t menu, const std::string& face, int32_t size, int32_t attributes);
// The face (at most 32 bytes), the size in tenths of a point and attributes 0. 0 or -2055.
// Entry point of this interface; so far only its tests call it.
int32_t GetMenuFont(int32_t menu, std::string* face, int32_t* size, int32_t* attributes);
// Gives the menu the editor's menu font when it has a face name.
void ApplyEditorMenuFont(int32_t menu);

}  // namespace desktop
