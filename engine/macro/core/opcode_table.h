// The opcode table: the 592 cells of the p-code machine, interpreter operations and built-in
// functions alike. A built-in is named by its cell number everywhere (built-in 41 is cell 41).
//
// Cells are reached in three pages:
//   0-254    the opcode byte itself
//   255      escape: the next byte b selects cell 256 + b (256-511)
//   42       escape: the next byte b, below 80, selects cell 512 + b (512-591)
// So cells 42 and 255 are the escapes themselves and can never be called as built-ins.
//
// Each record carries the cell's number, its mnemonic (used by the nxtw assembler and by
// dumps), its operand layout, the subsystem that gives it meaning, and its handler. Cells whose
// subsystem is not wired yet answer -3014 "Illegal opcode" through OpIllegal; the issue that
// builds a subsystem replaces OpIllegal by its handlers in this one table. Numbers never move.
//
// Operand layout letters (what follows the opcode and any escape byte, in order):
//   b  u8 count or flag byte            k  u8 variable operand (argument or local slot)
//   w  u16 word                         v  u16 variable operand (<=1015 frame slot, else global)
//   s  u16 symbol number                c  u16 constant-pool offset
//   h  i16 immediate                    d  i32 immediate
//   j  i16 branch offset, relative to the address of the offset word itself
// An empty layout means no operands; "*" means the layout belongs to a subsystem not built yet
// (the assembler then takes explicitly sized operands).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

using OpcodeHandler = void (*)(Interpreter&);

inline constexpr int32_t kOpcodeCount = 592;
inline constexpr uint8_t kEscapePage2 = 255;  // followed by b: cell 256 + b
inline constexpr uint8_t kEscapePage3 = 42;   // followed by b < 80: cell 512 + b
inline constexpr int32_t kPage2First = 256;
inline constexpr int32_t kPage3First = 512;
inline constexpr int32_t kPage3Size = 80;

// Which subsystem gives a cell its meaning.
enum class CellOwner : uint8_t {
    kCore,           // calls, returns, branches, levels, traps, escapes
    kRunTimeErrors,  // error position
    kCommandLine,    // command-line interpreter
    kEvalStack,      // evaluation stack and values
    kOperators,      // arithmetic, compare-and-branch
    kStrings,        // string built-ins
    kArrays,         // arrays and hash tables
    kNames,          // names table
    kModules,        // module load, link, late binding
    kEventTables,    // event tables
    kDllLoading,     // extension libraries
    kEnvironment,    // environment table
    kFileListing,    // file listing
    kLexer,          // lexer definitions
    kRecolor,        // re-coloring after edits
    kPrinting,       // printing
    kPrinterDevice,  // printer devices and queues
    kRefresh,        // refresh cycle
    kScrolling,      // view scrolling
    kProcesses,      // external programs and the concurrent process
    kHostWindows,    // host windows
    kStorage,        // text storage built-ins
    kEditing,        // buffers and editing built-ins
    kObjectModel,    // object model and GUI built-ins
    kControls,       // controls and help viewer built-ins
    kIllegal,        // no meaning: always -3014
};

struct OpcodeCell {
    uint16_t number;
    const char* name;
    const char* operands;
    CellOwner owner;
    OpcodeHandler handler;
};

extern const OpcodeCell kOpcodeTable[kOpcodeCount];

// The cell named by a mnemonic, or -1.
int32_t FindOpcodeByName(std::string_view name);

// The bytes that select a cell: 1 for page 1, 2 for the escaped pages; out gets them.
// Cells 42 and 255 (the escapes) give 0.
int32_t EncodeOpcode(int32_t cell, uint8_t out[2]);

// The handler every unwired or meaningless cell holds: reports -3014 "Illegal opcode".
void OpIllegal(Interpreter& in);

}  // namespace engine
