/*
 * Connects the default-font table to the status line and the command line. A font entry becomes a
 * FontKey, is found or added in the font table, and its attributes reach the status line through
 * the host callbacks. Font changes end in a new layout of the main client, color changes only in a
 * repaint. InstallStatusLineCallbacks has to run first for the status line to receive either.
 */
#include "desktop/frontend/status/status_line_fonts.h"

#include <cstring>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/macro/modules/default_fonts.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

int32_t StatusLineFontIndex() {
    return FindOrAddFont(DefaultFontKey(kStatusLineFontNumber));
}

// The main client is laid out again: the status line's height, and with it the room of the
// editor windows above it, follows the fonts of the status line and the command line.
void RelayoutMainClient() {
    if (const winsys::Hwnd window = StatusLine().window)
        winsys::SendMsg(window, WM_RELAYOUT_CLIENT, 0, 0);
}

int32_t SetMessageLineFont(const winsys::FontAttrs* font) {
    // Without a status window this gives 0, yet the font is kept for the window's creation and the
    // layout request below does nothing.
    const int32_t applied = SetStatusLineFont(font);
    RelayoutMainClient();
    return applied;
}

int32_t SetMessageLineColors(uint32_t text, uint32_t background) {
    const winsys::Hwnd window = StatusLine().window;
    if (window != 0) InvalidateWindowRect(window, nullptr);
    SetStatusLineColors(text, background);
    return 0;
}

int32_t RepaintMessageLine() {
    const winsys::Hwnd window = StatusLine().window;
    return window != 0 && InvalidateWindowRect(window, nullptr) ? 1 : 0;
}

}  // namespace

// A cell size keeps only its low 16 bits: with 0x000C there, the key's size is 12.
FontKey DefaultFontKey(int32_t number) {
    FontKey key;
    const FontChoice* font = FindDefaultFont(number);
    if (font == nullptr) return key;
    // A face name that fills the count gets no terminator from strncpy, so the last byte has to be
    // zero already.
    std::strncpy(key.face, font->face.c_str(), sizeof key.face - 1);
    // A cell size (width and height in pixels) asks for the height.
    key.size = IsCellSize(font->size) ? (font->size & 0xFFFF) : font->size;
    key.style = uint32_t(font->style);
    return key;
}

int NXGUIUPDATESTATUSFONT() {
    // Checked before the lookup, so that no font is added to the table when nobody would take it.
    auto set_font = CurrentHostCallbacks().SetMessageLineFont;
    if (set_font == nullptr) return 0;
    const int32_t index = StatusLineFontIndex();
    if (index < 0) return index;
    if (const winsys::FontAttrs* attrs = GetFontAttrs(index)) set_font(attrs);
    return 0;
}

int NXGUIQSTATUSHFONT() {
    return StatusLineFontIndex();
}

void ResetCommandLineFont() {
    if (WindowRecord* command_line = CommandLineRecord()) {
        SetObjectFontProps(DefaultFontKey(kCommandLineFontNumber), command_line);
    }
    // The font properties are set before this call because the host reads them here; the layout
    // comes last to use the resulting height.
    if (auto reset = CurrentHostCallbacks().ResetCommandLine) reset();
    RelayoutMainClient();
}

void ApplyStatusLineColors(uint32_t text, uint32_t background) {
    const HostCallbacks& host = CurrentHostCallbacks();
    if (host.RepaintMessageLine) host.RepaintMessageLine();
    if (host.SetMessageLineColors) host.SetMessageLineColors(text, background);
}

void InstallStatusLineCallbacks() {
    // Works on a copy of the whole set, so the host's other callbacks survive.
    HostCallbacks host = CurrentHostCallbacks();
    host.SetMessageLineFont = &SetMessageLineFont;
    host.SetMessageLineColors = &SetMessageLineColors;
    host.RepaintMessageLine = &RepaintMessageLine;
    SetHostCallbacks(host);
}

void RemoveStatusLineCallbacks() {
    HostCallbacks host = CurrentHostCallbacks();
    // A slot that meanwhile holds another function is left alone.
    if (host.SetMessageLineFont == &SetMessageLineFont) host.SetMessageLineFont = nullptr;
    if (host.SetMessageLineColors == &SetMessageLineColors) host.SetMessageLineColors = nullptr;
    if (host.RepaintMessageLine == &RepaintMessageLine) host.RepaintMessageLine = nullptr;
    SetHostCallbacks(host);
}

}  // namespace desktop
