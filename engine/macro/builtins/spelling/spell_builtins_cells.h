// The opcode-table handlers of the spell checker's cells: each reads its argument-count byte
// (and, for 409, its three variable operands: word, replacement, place) at the instruction
// pointer and hands the work to spell_builtins.h on the engine's one checker.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

void OpSpellCheck(Interpreter& in);       // 409: count byte, three variables
void OpSpellCheckLine(Interpreter& in);   // 410: count byte, three variables
void OpSpellSuggest(Interpreter& in);     // 411: count byte
void OpSpellOption(Interpreter& in);      // 412: count byte
void OpSpellForget(Interpreter& in);      // 413: count byte
void OpSpellAddWord(Interpreter& in);     // 414: count byte
void OpSpellAddHistory(Interpreter& in);  // 415: count byte
void OpSpellSave(Interpreter& in);        // 416: count byte
void OpSpellDeleteWord(Interpreter& in);  // 443: count byte

}  // namespace engine
