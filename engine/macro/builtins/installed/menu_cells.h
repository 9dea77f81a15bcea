// The menu built-ins (453 load, 454 show, 376 set, 377 set state, 384 get state, 457 query,
// 458 destroy, 459 delete, 460 insert, 461 find, 464 key text, 467 move a template item).
// Menus belong to the object model, which sits above the interpreter and installs the bodies
// when the program starts; until then the cells answer -3014 "Illegal opcode", as an unwired
// cell would. Each cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

using MenuBuiltin = int (*)(Interpreter& in, int32_t argc);

// The opcodes of the menu built-ins, in the order of their bodies.
inline constexpr int32_t kMenuBuiltinOpcodes[] = {453, 454, 376, 377, 384, 457,
                                                  458, 459, 460, 461, 464, 467};
inline constexpr int32_t kMenuBuiltinCount = 12;

// Installs the body of one opcode of the list (others are ignored); returns the one replaced.
MenuBuiltin SetMenuBuiltin(int32_t opcode, MenuBuiltin body);

void OpMenuLoad(Interpreter& in);       // 453
void OpMenuShow(Interpreter& in);       // 454
void OpMenuSet(Interpreter& in);        // 376
void OpMenuSetState(Interpreter& in);   // 377
void OpMenuGetState(Interpreter& in);   // 384
void OpMenuQueryInfo(Interpreter& in);  // 457
void OpMenuDestroy(Interpreter& in);    // 458
void OpMenuDelete(Interpreter& in);     // 459
void OpMenuInsert(Interpreter& in);     // 460
void OpMenuFind(Interpreter& in);       // 461
void OpMenuKeyText(Interpreter& in);    // 464
void OpMenuMoveItem(Interpreter& in);   // 467
