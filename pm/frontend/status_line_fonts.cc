/*
 * Finds the status line's face in the font table, adding it when absent, and hands its attributes
 * and the line's colours to whichever host callbacks are set.
 */
#include "pm/frontend/status_line_fonts.h"

#include <cstring>

#include "pm/frontend/callback_registry.h"
#include "pm/frontend/font_table.h"

namespace {

int32_t StatusLineFontIndex() {
    FontKey key;
    std::strncpy(key.face, kStatusLineFace, sizeof key.face - 1);
    key.size = kStatusLinePoints;
    return FindOrAddFont(key);
}

}  // namespace

int NXGUIUPDATESTATUSFONT() {
    auto set_font = CurrentHostCallbacks().SetMessageLineFont;
    // Without a callback the font table is left alone and the result is 0.
    if (set_font == nullptr) return 0;
    const int32_t index = StatusLineFontIndex();
    if (index < 0) return index;
    // An index without attributes skips the callback and still returns 0.
    if (const pm::FontAttrs* attrs = GetFontAttrs(index)) set_font(attrs);
    return 0;
}

int NXGUIQSTATUSHFONT() {
    return StatusLineFontIndex();
}

void ApplyStatusLineColors(uint32_t text, uint32_t background) {
    const HostCallbacks& host = CurrentHostCallbacks();
    if (host.RepaintMessageLine) host.RepaintMessageLine();
    if (host.SetMessageLineColors) host.SetMessageLineColors(text, background);
}
