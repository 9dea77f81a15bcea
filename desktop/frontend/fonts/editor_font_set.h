// The fonts of an editor window and its paint entry.
//
// An editor window draws in up to four variants of its font: plain, bold, italic and
// underlined (FontSet, owned by its EditScreen). Default option 19 decides which variants are
// real (bits 0x100 bold, 0x200 italic, 0x800 underlined); a variant whose bit is clear is the
// plain font again. The set records whether the plain font draws "i" and "W" equally wide, the
// italic overhang the painter shifts by, the plain font's increments, and whether the variants'
// heights differ (then the largest sits in the high 16 bits of the flags).
//
// PaintEditorWindow answers WM_PAINT of editor windows and editor controls: the update
// rectangle's margins are erased, the rows it meets are marked unknown, and the window is
// refreshed at once, so that only the exposed part is drawn again.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }
namespace engine { struct EditScreen; }
namespace engine { struct FontSet; }

namespace desktop {

inline constexpr int32_t kFontSetVariants = 4;
inline constexpr int32_t kFontSetFirstLocalId = 10;
inline constexpr int32_t kFontSetStyleOption = 19;
inline constexpr int32_t kFontSetIncrements = 64;

// The font set of the window for the font described by `key` (the object's face and size);
// null when the key has no face or size, the window shows no rows, or the plain font cannot be
// made.
FontSet* SetupEditorWindowFonts(WindowRecord* window, const FontKey& key);
// One variant (0 plain, 1 bold, 2 italic, 3 underlined) with extra style bits; false when the
// font cannot be realised (the set keeps what it had). *height is its character height.
bool BuildFontSetVariant(EditScreen* screen, const FontKey& key, int32_t variant,
                         uint32_t extra_style, int32_t* height);
// 0 when the window has no object, else 1.
int32_t PaintEditorWindow(winsys::Hwnd window, bool terminating);

}  // namespace desktop
