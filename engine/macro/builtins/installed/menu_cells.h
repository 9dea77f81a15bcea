// The menu built-ins: load, show, set, set state, get state, query, destroy, delete, insert,
// find, key text, move a template item.
// Menus belong to the object model, which sits above the interpreter and installs the bodies
// when the program starts; until then the cells answer -3014 "Illegal opcode", as an unwired
// cell would. Each cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

using MenuBuiltin = int (*)(Interpreter& in, int32_t argc);

// The cells of the menu built-ins, by the names of the opcode table.
inline constexpr int32_t kOpMenuLoad = 453;
inline constexpr int32_t kOpMenuShow = 454;
inline constexpr int32_t kOpMenuSet = 376;
inline constexpr int32_t kOpMenuSetState = 377;
inline constexpr int32_t kOpMenuGetState = 384;
inline constexpr int32_t kOpMenuQueryInfo = 457;
inline constexpr int32_t kOpMenuDestroy = 458;
inline constexpr int32_t kOpMenuDelete = 459;
inline constexpr int32_t kOpMenuInsert = 460;
inline constexpr int32_t kOpMenuFind = 461;
inline constexpr int32_t kOpMenuKeyText = 464;
inline constexpr int32_t kOpMenuMoveItem = 467;

// The opcodes of the menu built-ins, in the order of their bodies.
inline constexpr int32_t kMenuBuiltinOpcodes[] = {
    kOpMenuLoad,     kOpMenuShow,      kOpMenuSet,     kOpMenuSetState,
    kOpMenuGetState, kOpMenuQueryInfo, kOpMenuDestroy, kOpMenuDelete,
    kOpMenuInsert,   kOpMenuFind,      kOpMenuKeyText, kOpMenuMoveItem};
inline constexpr int32_t kMenuBuiltinCount = 12;

// Installs the body of one opcode of the list (others are ignored); returns the one replaced.
MenuBuiltin SetMenuBuiltin(int32_t opcode, MenuBuiltin body);

void OpMenuLoad(Interpreter& in);
void OpMenuShow(Interpreter& in);
void OpMenuSet(Interpreter& in);
void OpMenuSetState(Interpreter& in);
void OpMenuGetState(Interpreter& in);
void OpMenuQueryInfo(Interpreter& in);
void OpMenuDestroy(Interpreter& in);
void OpMenuDelete(Interpreter& in);
void OpMenuInsert(Interpreter& in);
void OpMenuFind(Interpreter& in);
void OpMenuKeyText(Interpreter& in);
void OpMenuMoveItem(Interpreter& in);

}  // namespace engine
