/*
 * Reads and writes a menu window's font as one text: the whole points, a dot and the face name.
 * Callers use tenths of a point, so both directions convert by ten, and the editor's default menu
 * font goes through the same setter.
 */
#include "desktop/objects/menus/menu_fonts.h"

#include <cstdlib>
#include <cstring>

#include "common/error_codes.h"
#include "desktop/objects/menus/menu_records.h"
#include "engine/macro/modules/default_fonts.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMenuFontNumber = -1;
constexpr size_t kFaceMax = 32;
constexpr uint32_t kParameterBytes = 96;

}  // namespace

int32_t SetMenuFont(int32_t menu, const std::string& face, int32_t size, int32_t /*attributes*/) {
    const uint32_t window = GetMenuPmHandle(menu);
    if (window == 0) return kErrInvalidMenuHandle;
    // The integer division drops the tenths: size 125 with face Helv gives 12.Helv, which reads
    // back as 120.
    const std::string value = std::to_string(size / 10) + "." + face;
    winsys::SetPresParam(window, winsys::PP_FONTNAMESIZE, value.c_str(),
                         uint32_t(value.size() + 1));
    return 0;
}

int32_t GetMenuFont(int32_t menu, std::string* face, int32_t* size, int32_t* attributes) {
    const uint32_t window = GetMenuPmHandle(menu);
    if (window == 0) return kErrInvalidMenuHandle;
    char value[kParameterBytes] = {};
    // One byte less than the buffer keeps its last zero, so the text ends there at the latest.
    winsys::QueryPresParam(window, winsys::PP_FONTNAMESIZE, value, sizeof value - 1);
    const char* dot = std::strchr(value, '.');
    *size = std::atoi(value) * 10;
    *face = dot ? std::string(dot + 1).substr(0, kFaceMax) : std::string();
    *attributes = 0;
    return 0;
}

void ApplyEditorMenuFont(int32_t menu) {
    const FontChoice* font = FindDefaultFont(kMenuFontNumber);
    if (font == nullptr || font->face.empty() || IsCellSize(font->size)) return;
    SetMenuFont(menu, font->face, font->size * 10, 0);
}

}  // namespace desktop
