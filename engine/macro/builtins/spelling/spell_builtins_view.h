// The spell checker's built-ins that work on the current view: the word walk from the cursor
// or from a column of the cursor line, and the suggestions inserted as lines after the cursor
// line. Each halts the macro with -2073 "This property or method is not allowed on this
// object" when the current window has no view of a buffer with text.
#pragma once

#include <cstdint>

#include "engine/macro/builtins/spelling/spell_builtins.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// 409 without a text: checks from the cursor to the end of the buffer. The cursor moves onto
// the word stopped at (its line, the display column of its first character); the variables
// get the word, the replacement and that 1-based display column; rc the status of the stop
// (with -3545 the variables and the cursor stay as they were).
int SpellCheckFromCursor(ValueMemory* vm, SpellChecker* checker, const SpellOutCells& out);
// 410: (start column [, count]) checks the cursor line from 1-based display column `start`
// (0 or less halts with -3015) over `count` display columns (default -1: to the line's end;
// below -1: to the buffer's end). The cursor and the variables as for 409.
int BuiltinSpellCheckLine(ValueMemory* vm, SpellChecker* checker, int32_t argc,
                          const SpellOutCells& out);
// 411: ([word]) computes the suggestions for the word (default: the last word a walk stopped
// at) and inserts each as a new line, a blank and the suggestion, after the cursor line; the
// cursor ends on the last inserted line, its row moved down by the lines inserted. rc = the
// suggestion search's status.
int BuiltinSpellSuggest(ValueMemory* vm, SpellChecker* checker, int32_t argc);

}  // namespace engine
