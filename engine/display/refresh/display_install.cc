/*
 * Fills two tables of function pointers, one for macro built-ins and one for API exports, and
 * hands each to its setter, so that the interpreter reaches the display through pointers and needs
 * no display header.
 */
#include "engine/display/refresh/display_install.h"

#include "engine/display/refresh/buffer_caption.h"
#include "engine/display/refresh/mdi_arrange_builtins.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/views/view_pixel_position.h"
#include "engine/display/views/window_top_builtins.h"
#include "engine/macro/builtins/installed/display_cells.h"
#include "engine/macro/exports/display_exports.h"

namespace engine {

// Another display built-in needs a field in DisplayBuiltins and its assignment here, before the
// table is handed over.
void InstallDisplayBuiltins() {
    DisplayBuiltins builtins;
    builtins.make_cursor_visible = &MakeCursorVisibleBuiltin;
    builtins.window_top = &WindowTopBuiltin;
    builtins.tile_windows = &TileWindowsBuiltin;
    builtins.cascade_windows = &CascadeWindowsBuiltin;
    builtins.arrange_icons = &ArrangeIconsBuiltin;
    builtins.view_pixel_position = &ViewPixelPositionBuiltin;
    SetDisplayBuiltins(builtins);
}

void InstallDisplayExports() {
    DisplayExports exports;
    exports.refresh = &NXREFRESH;
    exports.buffer_caption = &NXBUFNAME2CAPTION;
    SetDisplayExports(exports);
}

}  // namespace engine
