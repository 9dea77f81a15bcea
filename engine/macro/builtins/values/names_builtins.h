// The built-ins of the names table and the environment. Each pops its arguments from the
// evaluation stack, the last one first (`argc` says how many the call passed), leaves its
// result on the stack, and reports through rc, the report path or a halt as its comment says.
// The result is 0, or the error that stopped the built-in.
#pragma once

#include <cstdint>

#include "engine/macro/core/environment.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The prefix walk's position between calls of BuiltinNextNameMatch.
struct NameMatchCursor {
    int32_t after = 0;
};

// 87: (name [, mask]) -> names index; without a mask all kinds, any case, no normalising.
int BuiltinFindName(ValueMemory* vm, NamesTable* names, int32_t argc);
// 88: (prefix, restart [, mask]) -> the next match (a form as index << 16), 0 at the end.
int BuiltinNextNameMatch(ValueMemory* vm, NamesTable* names, NameMatchCursor* cursor, int32_t argc);
int BuiltinNameType(ValueMemory* vm, NamesTable* names);     // 89: (index) -> kind bits
int BuiltinNameText(ValueMemory* vm, NamesTable* names);     // 90: (index) -> name
int BuiltinSetNameInfo(ValueMemory* vm, NamesTable* names);  // 99: (index, info)
int BuiltinInsertName(ValueMemory* vm, NamesTable* names, int32_t argc);  // 100
int BuiltinDeleteName(ValueMemory* vm, NamesTable* names);                // 101
int BuiltinNameInfo(ValueMemory* vm, NamesTable* names);                  // 102
// 270 / 283: (index) -> number 1 / number 2 as decimal text.
int BuiltinNameNumber(ValueMemory* vm, NamesTable* names, int which);
// 271 / 284: (index, value) sets number 1 / number 2.
int BuiltinSetNameNumber(ValueMemory* vm, NamesTable* names, int which);
// 296: ([one ignored argument]) PurgeUnusedNames.
int BuiltinPurgeNames(ValueMemory* vm, NamesTable* names, int32_t argc);
int BuiltinReplaceName(ValueMemory* vm, NamesTable* names, int32_t argc);  // 288
int BuiltinGlobalCell(ValueMemory* vm, NamesTable* names);                 // 307
int BuiltinSetGlobal(ValueMemory* vm, NamesTable* names);                  // 308

// The cell of a global variable's value, 0 when the index is no global variable.
int32_t GlobalVariableCell(ValueMemory* vm, NamesTable* names, int32_t index);
extern "C" int NXGETVAR(int index);

int BuiltinGetEnv(ValueMemory* vm, EnvTable* env);                // 51: (name) -> value
int BuiltinSetEnv(ValueMemory* vm, EnvTable* env, int32_t argc);  // 52: (name [, value])
int BuiltinNextEnvName(ValueMemory* vm, EnvTable* env);           // 287: (prefix, restart)

}  // namespace engine
