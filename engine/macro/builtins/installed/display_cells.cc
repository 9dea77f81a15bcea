/*
 * Holds one set of display function pointers and runs the matching one for each opcode. The type
 * of each pointer picks the RunInstalledBuiltin overload, and so whether a count byte is fetched
 * first.
 */
#include "engine/macro/builtins/installed/display_cells.h"

#include "common/error_codes.h"
#include "engine/macro/builtins/installed/installed_builtin.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {
DisplayBuiltins g_builtins;
}  // namespace

// Replaces the whole set, so a member left null makes its cell report the illegal opcode again.
DisplayBuiltins SetDisplayBuiltins(DisplayBuiltins builtins) {
    const DisplayBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

// The body takes no argc, so no count byte is fetched.
void OpMakeCursorVisible(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.make_cursor_visible);
}

void OpWindowTop(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.window_top);
}

void OpViewPixelPosition(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.view_pixel_position);
}

void OpTileWindows(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.tile_windows);
}

void OpCascadeWindows(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.cascade_windows);
}

void OpArrangeIcons(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.arrange_icons);
}

}  // namespace engine
