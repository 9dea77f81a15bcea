// The search and replace built-ins: 206 repeat search, 207 search (and replace all), 208
// replace the current match, 227 match lengths and offsets. Each works on the current window
// and halts the macro with -2073 "This property or method is not allowed on this object" when
// it has no view; the search's status is pushed.
//
// Beside them: 212 saves the search state into variables and 254 restores it (search_save.h);
// 209 reads and sets the ignore-case bit of the default search flags ("I" or "E"); 231 reads
// and sets the editor's scroll style and margin ("C 3": centre with margin 3).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinRepeatSearch(ValueMemory* vm, int32_t argc);  // 206: [options [, start column]]
int BuiltinSearch(ValueMemory* vm, int32_t argc);        // 207: pattern [, options [, repl [, count]]]
int BuiltinReplace(ValueMemory* vm, int32_t argc);       // 208: replacement [, "R"]
int BuiltinMatchInfo(ValueMemory* vm, int32_t argc);     // 227: ["C" | "S" | "Sd" | d]

// 212: [pattern var [, flags var [, word-set var [, state var]]]] (references)
int BuiltinSaveSearch(ValueMemory* vm, int32_t argc);
// 254: pattern, flags [, word set [, state string]]; rc 0, -3015 for a bad word set or state
int BuiltinRestoreSearch(ValueMemory* vm, int32_t argc);
// 209: ["I" | "E"]; pushes the letter in force after the change; -2004 for another letter
int BuiltinSearchCase(ValueMemory* vm, int32_t argc);
// 231: [style [margin]]; pushes "S 0"-like text after the change; -3030 for another letter
int BuiltinScrollStyle(ValueMemory* vm, int32_t argc);

void OpRepeatSearch(Interpreter& in);
void OpSearch(Interpreter& in);
void OpReplace(Interpreter& in);
void OpMatchInfo(Interpreter& in);
void OpSaveSearch(Interpreter& in);
void OpRestoreSearch(Interpreter& in);
void OpSearchCase(Interpreter& in);
void OpScrollStyle(Interpreter& in);

}  // namespace engine
