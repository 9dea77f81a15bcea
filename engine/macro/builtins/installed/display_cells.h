// Built-ins 138 (keep the cursor visible), 213 (the window's top), 249 (the view at a pixel
// position) and 368-370 (tile, cascade and
// arrange the MDI windows). They belong to the display layer, which sits above the interpreter
// and installs them here when the engine starts; until then they answer -3014 "Illegal opcode",
// as an unwired cell would.
#pragma once

#include <cstdint>

class Interpreter;
struct ValueMemory;

struct DisplayBuiltins {
    int (*make_cursor_visible)(ValueMemory* vm) = nullptr;         // 138
    int (*window_top)(ValueMemory* vm, int32_t argc) = nullptr;    // 213
    int (*tile_windows)(ValueMemory* vm, int32_t argc) = nullptr;  // 368
    int (*cascade_windows)(ValueMemory* vm, int32_t argc) = nullptr;  // 369
    int (*arrange_icons)(ValueMemory* vm) = nullptr;               // 370
    int (*view_pixel_position)(ValueMemory* vm) = nullptr;         // 249
};

// Installs the built-ins; returns the ones they replace.
DisplayBuiltins SetDisplayBuiltins(DisplayBuiltins builtins);

void OpMakeCursorVisible(Interpreter& in);  // 138
void OpWindowTop(Interpreter& in);          // 213: count byte
void OpTileWindows(Interpreter& in);        // 368: count byte
void OpCascadeWindows(Interpreter& in);     // 369: count byte
void OpArrangeIcons(Interpreter& in);       // 370
void OpViewPixelPosition(Interpreter& in);  // 249
