// The built-ins that convert columns and expand tabs: on the current window's current line
// (485 convert a column, 486 the line's columns with tabs expanded) and on a given text (124,
// 125), with the tab stops the editing layer chooses. Every one needs a current window that
// shows a buffer (else the macro halts with -2073); a bad option letter or start column is
// reported as -3015 and gives "".
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// 485: optional column (default 0), optional letter of "TPIL" (default L); an integer.
int BuiltinTranslateColumn(ValueMemory* vm, int32_t argc);
// 124: text, optional column (default 0), optional letter of "TPIL" (default L); an integer.
int BuiltinTranslateTextColumn(ValueMemory* vm, int32_t argc);
// 486: optional start column (default 1, at least 1), optional width (default -1: to the end
// of the line), optional letter of "ES" (default E).
int BuiltinLineColumns(ValueMemory* vm, int32_t argc);
// 125: text, optional start column (default 1, at least 0), optional width (default -1: the
// text's display length less start plus 1, at least 0), optional letter of "ES" (default E).
int BuiltinExpandTabs(ValueMemory* vm, int32_t argc);

void OpTranslateColumn(Interpreter& in);
void OpTranslateTextColumn(Interpreter& in);
void OpLineColumns(Interpreter& in);
void OpExpandTabs(Interpreter& in);

// TranslateColumn of `column` on the current line of the window (0: the current window):
// -2088 "Invalid object handle" for an id that names no window; -2073 when the window shows
// no buffer (a running macro halts with it).
int NXTEXTCOLC(int window_id, int column, char mode);

}  // namespace engine
