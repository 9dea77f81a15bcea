// The built-ins that keep the cursor visible, set the window's top, find the view at a pixel
// position and tile, cascade and arrange the MDI windows. They belong to the display layer, which
// sits above the interpreter and installs them here when the engine starts; until then they answer
// -3014 "Illegal opcode", as an unwired cell would.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpMakeCursorVisible = 138;
inline constexpr int32_t kOpWindowTop = 213;
inline constexpr int32_t kOpViewPixelPosition = 249;
inline constexpr int32_t kOpTileWindows = 368;
inline constexpr int32_t kOpCascadeWindows = 369;
inline constexpr int32_t kOpArrangeIcons = 370;

class Interpreter;
struct ValueMemory;

struct DisplayBuiltins {
    int (*make_cursor_visible)(ValueMemory* vm) = nullptr;
    int (*window_top)(ValueMemory* vm, int32_t argc) = nullptr;
    int (*tile_windows)(ValueMemory* vm, int32_t argc) = nullptr;
    int (*cascade_windows)(ValueMemory* vm, int32_t argc) = nullptr;
    int (*arrange_icons)(ValueMemory* vm) = nullptr;
    int (*view_pixel_position)(ValueMemory* vm) = nullptr;
};

// Installs the built-ins; returns the ones they replace.
DisplayBuiltins SetDisplayBuiltins(DisplayBuiltins builtins);

void OpMakeCursorVisible(Interpreter& in);
void OpWindowTop(Interpreter& in);       // count byte
void OpTileWindows(Interpreter& in);     // count byte
void OpCascadeWindows(Interpreter& in);  // count byte
void OpArrangeIcons(Interpreter& in);
void OpViewPixelPosition(Interpreter& in);

}  // namespace engine
