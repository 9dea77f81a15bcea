// The search and replace built-ins: 206 repeat search, 207 search (and replace all), 208
// replace the current match, 227 match lengths and offsets. Each works on the current window
// and halts the macro with -2073 "This property or method is not allowed on this object" when
// it has no view; the search's status is pushed.
#pragma once

#include <cstdint>

struct ValueMemory;
class Interpreter;

int BuiltinRepeatSearch(ValueMemory* vm, int32_t argc);  // 206: [options [, start column]]
int BuiltinSearch(ValueMemory* vm, int32_t argc);        // 207: pattern [, options [, repl [, count]]]
int BuiltinReplace(ValueMemory* vm, int32_t argc);       // 208: replacement [, "R"]
int BuiltinMatchInfo(ValueMemory* vm, int32_t argc);     // 227: ["C" | "S" | "Sd" | d]

void OpRepeatSearch(Interpreter& in);
void OpSearch(Interpreter& in);
void OpReplace(Interpreter& in);
void OpMatchInfo(Interpreter& in);
