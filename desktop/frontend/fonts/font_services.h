// Font services of the macro built-ins and the controls: listing font names and sizes, asking
// whether a face is an outline font and what type it is, and the font presentation parameter
// of windows ("points.face", PP_FONTNAMESIZE).
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"
#include "winsys/core/font.h"

namespace desktop {

using FontNameCallback = void (*)(const lstr* text, void* context);

// Flags: 1 add the system names, 2 printer fonts, 4 fixed pitch only, 8 sizes as "W x H".
// Every text starts with one blank. Answers 0.
int EnumFontNames(uint32_t flags, const char* face, FontNameCallback callback, void* context);
// Flags: 1 translate system names first, 2 printer.
// 0x100 outline, 1 raster, 8 fixed pitch, 0x200 an outline face with kerning pairs.
uint32_t FontTypeFlags(const char* face, uint32_t flags);
// Entry point of this interface; nothing in the editor calls it yet.
int FillFontListControl(winsys::Hwnd list, uint32_t options, int third);
// 0 when the window itself has no font parameter; `face` holds 32 bytes, `size` is in tenths.
int QueryFontPresParam(winsys::Hwnd window, char* face, int32_t* size, int32_t* third);
int SetFontPresParam(winsys::Hwnd window, const char* face, int32_t size);
// Own controls get WM_USER+3 (attributes; mp2) and answer it; other windows the parameter.
winsys::MResult SetWindowFontPresParam(winsys::Hwnd window, const winsys::FontAttrs* attrs,
                                       int32_t size, winsys::MParam mp2, bool ownControl);
inline constexpr uint32_t WM_OWN_FONT_SET = 0x1000 + 3;

}  // namespace desktop
