// The built-in of the text cursor's shape (210).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/editing/settings/cursor_shape.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// Reads a setting: blank-separated words, "-v" (either case) switches the vertical cursor on,
// every other word is a number for the next of the eight shape numbers (top and bottom of
// shapes 0 to 3; numbers past the eighth are ignored). The vertical switch starts off. 0, or
// -3009 for a word that is neither (the table is then unchanged).
int32_t ParseCursorShapeSetting(std::string_view text, CursorShapeTable* table);
// "-v " when the vertical switch is on, then the eight numbers, each after one blank unless
// it is the first thing written (so "-v " is followed by a second blank).
std::string FormatCursorShapeSetting(const CursorShapeTable& table);

// 210: [setting]. With a setting the table takes it (a bad word halts with -3009) and the
// focused editor window's cursor is made again. Pushes the setting now in force.
int BuiltinCursorShape(ValueMemory* vm, int32_t argc);
void OpCursorShape(Interpreter& in);

}  // namespace engine
