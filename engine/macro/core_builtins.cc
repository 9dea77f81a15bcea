/*
 * Handlers that run the macro language's p-code for calls and returns, function pointers,
 * branches, stores, trap levels and the error position. A handler reads its operands from the
 * instruction stream at in.frame.ip, takes its values from the evaluation stack in in.values and
 * pushes a result there if it has one. The escape handlers read a further byte and dispatch again
 * through kOpcodeTable. No state is kept here: what passes from one handler to the next lives in
 * the Interpreter. Failures go to ReportMacroError or HaltMacroWithError and the handler then
 * returns, so the helpers' false results mean that the error was already reported only where the
 * helper itself reports it.
 */
#include "engine/macro/core_builtins.h"

#include <charconv>
#include <string>

#include "common/error_codes.h"
#include "common/varint.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_loader.h"
#include "engine/macro/opcode_table.h"

using interim::ValueCell;

namespace {

// A damaged module can name a symbol beyond its table; that is reported, never read.
constexpr int32_t kBadCode = kErrIllegalOpcode;

// Runs after OpJump and OpJumpIfTrue, in the latter even when the branch was not taken.
// OpJumpIfFalse and the case tests do not poll. The key is polled only while break_checking is on.
void PollAfterJump(Interpreter& in) {
    // The level's break marker is not consulted here: the error path ignores -3020 in a level
    // whose marker is -1.
    if (in.break_checking && in.PollBreakKey()) in.ReportMacroError(kErrBreakKeyPressed);
}

// The displacement is signed and counts from its own first byte, not from the instruction after
// it. A displacement of 2 therefore lands where the not-taken path's ip += 2 does, and ip must
// still stand on the displacement word when this is called.
void Jump(Interpreter& in) { in.frame.ip += GetI16(in.frame.ip); }

// Pops a condition: an integer directly, anything else converted.
bool PopCondition(Interpreter& in, int32_t* out) {
    const int32_t cell = in.values.Pop();
    const ValueCell& c = in.values.Cell(cell);
    if (c.type == interim::kCellInt) {
        *out = c.value;
        return true;
    }
    // On failure the error is reported here, so a caller just returns and leaves ip on the
    // displacement.
    if (const int32_t rc = in.values.ToInt(cell, out)) {
        in.ReportMacroError(rc);
        return false;
    }
    return true;
}

bool PopInt(Interpreter& in, int32_t* out) {
    if (const int32_t rc = in.values.ToInt(in.values.Pop(), out)) {
        in.ReportMacroError(rc);
        return false;
    }
    return true;
}

// The constant at a pool offset; false when it runs outside the image.
bool PoolString(Interpreter& in, uint16_t offset, std::string_view* out) {
    const ModuleImage* m = in.frame.module;
    const int32_t pool = m->Word(kImageConstantPool);
    // The size handed over is what remains of the image after the pool's start, which is the limit
    // the offset is checked against.
    return ReadPoolString(m->bytes + pool, m->size - pool, offset, out);
}

// The function-pointer value of a cell: an integer or a function pointer.
bool FuncPointerValue(Interpreter& in, int32_t cell, int32_t* out) {
    // References are followed, but nothing is converted: a string of digits is not a function
    // pointer, and the caller decides what false means.
    const ValueCell& c = in.values.Cell(in.values.Deref(cell));
    if (c.type == interim::kCellInt || c.type == interim::kCellFuncPointer) {
        *out = c.value;
        return true;
    }
    return false;
}

// Resolves a function pointer to a module-local procedure; null when it names none.
ModuleImage* StaticTarget(Interpreter& in, int32_t value, int32_t* code_offset) {
    // The high half of the value is the module's name index and the low half the symbol number:
    // 0x00120034 is symbol 0x34 of module 0x12. OpPushFuncPointer builds the same layout.
    ModuleImage* image = in.names->ModuleData(value >> 16);
    if (!image) return nullptr;
    const int32_t n = value & 0xFFFF;
    // Must come before SymbolAt, since the number comes from a macro value and may lie outside
    // this module's table.
    if (n < kFirstSymbol || n > image->LastSymbol()) return nullptr;
    const uint8_t* symbol = image->SymbolAt(n);
    // Only a static procedure has a code offset to enter, so other symbol kinds give null and
    // code_offset stays unwritten.
    if ((GetU16(symbol + 2) & kSymbolKindMask) != kSymbolStaticProcedure) return nullptr;
    *code_offset = GetU16(symbol + 6);
    return image;
}

bool ValidFuncPointer(Interpreter& in, int32_t value) {
    // Values from 0x10000 up carry a module in the high half; smaller ones are plain name indexes
    // and are judged by their name kind.
    if (value >= 0x10000) {
        int32_t offset = 0;
        return StaticTarget(in, value, &offset) != nullptr;
    }
    return (in.names->Kind(value) & kNameCallable) != 0;
}

// The instruction holds the constant's offset, the variable and then the displacement. Once the
// first two are fetched, ip stands on the displacement, as Jump needs. The comparison is by exact
// text, so "01" does not equal "1" and upper and lower case differ.
void CaseTest(Interpreter& in, bool jump_when_equal) {
    const uint16_t constant = in.FetchU16();
    const int32_t cell = in.VariableCell(in.FetchU16());
    std::string_view expected;
    if (!PoolString(in, constant, &expected)) {
        in.ReportMacroError(kBadCode);
        return;
    }
    std::string text;
    if (const int32_t rc = in.values.ToText(cell, &text)) {
        in.ReportMacroError(rc);
        return;
    }
    ValueCell& c = in.values.Cell(in.values.Deref(cell));
    // The change is made in the variable's own cell, behind any reference, so the variable stays a
    // string after the test whichever way the branch goes.
    if (c.type != interim::kCellString) {  // the operand becomes its text, as the design says
        c.type = interim::kCellString;
        c.text = text;
    }
    if ((text == expected) == jump_when_equal) {
        Jump(in);
    } else {
        in.frame.ip += 2;
    }
}

}  // namespace

void OpIllegal(Interpreter& in) { in.ReportMacroError(kErrIllegalOpcode); }

void OpEscapePage2(Interpreter& in) {
    const uint8_t b = in.FetchByte();
    kOpcodeTable[kPage2First + b].handler(in);
}

void OpEscapePage3(Interpreter& in) {
    const uint8_t b = in.FetchByte();
    // Unlike page 2, this page is shorter than the range of a byte, so a byte past its end must
    // not index the table.
    if (b >= kPage3Size) {
        OpIllegal(in);
        return;
    }
    kOpcodeTable[kPage3First + b].handler(in);
}

void OpNothing(Interpreter&) {}

// The halt takes the same route as an error, with code 0.
void OpHalt(Interpreter& in) { in.ReportMacroError(0); }

// --- Calls and returns

void OpCallIndex(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t index = 0;
    if (!PopInt(in, &index)) return;
    // The count includes the index, which lay on top and is popped already. With n = 3, two
    // arguments remain for the call. Only a negative result halts the macro; positive ones are
    // passed over.
    if (const int32_t rc = in.CallIndexFromPcode(index, true, n - 1)) {
        if (rc < 0) in.HaltMacroWithError(rc);
    }
}

void OpReturnIntoRc(Interpreter& in) { in.ReturnIntoRc(); }

void OpReturnFromCall(Interpreter& in) {
    // Call mode 1 hands the result over in rc; other modes return to the calling procedure.
    if (in.frame.call_mode == 1) {
        in.ReturnIntoRc();
    } else {
        in.ReturnFromProcedure();
    }
}

void OpReturnWithoutValue(Interpreter& in) { in.ReturnWithoutValue(); }

void OpCallSymbol(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    const uint8_t* symbol = in.Symbol(in.FetchU16());
    if (!symbol) {
        in.ReportMacroError(kBadCode);
        return;
    }
    // A static procedure is entered at its code offset (word at 6) in the module now running.
    // Other symbols are called through the name index in word 0.
    if ((GetU16(symbol + 2) & kSymbolKindMask) == kSymbolStaticProcedure) {
        in.EnterProcedure(argc, GetU16(symbol + 6), in.frame.module, 0);
    } else {
        in.CallCommandIndex(argc, GetU16(symbol));
    }
}

void OpPushFuncPointer(Interpreter& in) {
    const uint16_t n = in.FetchU16();
    const uint8_t* symbol = in.Symbol(n);
    if (!symbol) {
        in.ReportMacroError(kBadCode);
        return;
    }
    int32_t value = GetU16(symbol);
    if ((GetU16(symbol + 2) & kSymbolKindMask) == kSymbolStaticProcedure) {
        // Symbol 0x34 with module word 0x12 gives 0x00120034, which StaticTarget takes apart
        // again. A symbol that is not static keeps its bare name index.
        value = int32_t(GetU16(symbol + 4)) << 16 | n;
    }
    in.values.PushInt(value);
}

// The pointer is read from a variable named by the operand and not from the stack, so the stack
// holds just the arguments. A bad pointer halts the macro here, whereas OpIsBadFuncPointer only
// answers 1 for it.
void OpCallFuncPointer(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    const int32_t cell = in.VariableCell(in.FetchU16());
    int32_t value = 0;
    if (!cell || !FuncPointerValue(in, cell, &value)) {
        in.HaltMacroWithError(kErrInvalidFunctionPointer);
        return;
    }
    if (value >= 0x10000) {
        int32_t offset = 0;
        ModuleImage* image = StaticTarget(in, value, &offset);
        if (!image) {
            in.HaltMacroWithError(kErrInvalidFunctionPointer);
            return;
        }
        in.EnterProcedure(argc, offset, image, 0);
        return;
    }
    if (!(in.names->Kind(value) & kNameCallable)) {
        in.HaltMacroWithError(kErrInvalidFunctionPointer);
        return;
    }
    in.CallCommandIndex(argc, value);
}

void OpIsBadFuncPointer(Interpreter& in) {
    int32_t value = 0;
    // The type test comes first, so ValidFuncPointer sees a value only when one was read. A cell
    // of another type counts as bad and raises no error.
    const bool valid = FuncPointerValue(in, in.values.Pop(), &value) && ValidFuncPointer(in, value);
    in.values.PushInt(valid ? 0 : 1);
}

void OpIndexToFuncPointer(Interpreter& in) {
    int32_t index = 0;
    if (!PopInt(in, &index)) return;
    // Index 0 is accepted and gives the integer 0, not a function pointer; other indexes must name
    // something callable.
    if (index == 0) {
        in.values.PushInt(0);
    } else if (in.names->Kind(index) & kNameCallable) {
        in.values.PushFuncPointer(index);
    } else {
        in.HaltMacroWithError(kErrInvalidNameIndex);
    }
}

void OpDefiningModule(Interpreter& in) {
    int32_t index = 0;
    if (!PopInt(in, &index)) return;
    in.values.PushInt(in.GetDefiningModule(index));
}

// --- Branches

void OpJump(Interpreter& in) {
    Jump(in);
    PollAfterJump(in);
}

void OpJumpIfTrue(Interpreter& in) {
    int32_t condition = 0;
    if (!PopCondition(in, &condition)) return;
    if (condition) {
        Jump(in);
    } else {
        in.frame.ip += 2;
    }
    PollAfterJump(in);
}

void OpJumpIfFalse(Interpreter& in) {
    int32_t condition = 0;
    if (!PopCondition(in, &condition)) return;
    if (!condition) {
        Jump(in);
    } else {
        in.frame.ip += 2;
    }
}

void OpCaseDiffers(Interpreter& in) { CaseTest(in, false); }
void OpCaseEquals(Interpreter& in) { CaseTest(in, true); }

// --- Variables

void OpStore(Interpreter& in) {
    // Operand and value are both consumed before the target is checked.
    const int32_t target = in.VariableCell(in.FetchU16());
    const int32_t cell = in.values.Pop();
    if (!target) {
        in.ReportMacroError(kBadCode);
        return;
    }
    // A reference on the stack stands for another cell, so that cell's value is copied and its
    // owner keeps it. Swapping here would put the reference itself into the variable.
    if (in.values.Cell(cell).type == interim::kCellReference) {
        in.values.AssignValue(target, in.values.Cell(cell).value);
    } else {
        // The popped value has no further use, so it is moved without a copy; the variable's old
        // contents end up in the popped cell.
        in.values.SwapContents(target, cell);
    }
}

// --- Levels and traps

void OpTrapOpen(Interpreter& in) {
    if (const int32_t rc = in.PushInterpreterLevel()) {
        in.ReportMacroError(rc);
        return;
    }
    // The tag and the unload_module of -1 together mark the level as a trap; OpTrapClose pops a
    // level only when it finds both.
    in.SetLevelTag(kLevelTrap);
    ++in.frames.depth;  // the same procedure keeps running inside the new level
    in.CurrentLevel().unload_module = -1;
    in.SetMacroRc(0);
}

void OpTrapClose(Interpreter& in) {
    // The count is tested first because CurrentLevel needs a level to exist. If the innermost
    // level is not a trap, nothing is popped.
    if (in.level_count > 0 && in.CurrentLevel().unload_module < 0 &&
        in.CurrentLevel().tag == kLevelTrap) {
        in.PopInterpreterLevel();
    }
}

void OpBreakMarker(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t value = -1;
    // The value lies above the option and is popped first. With one argument it stays -1, the
    // setting under which the level ignores the break key.
    if (n >= 2 && !PopInt(in, &value)) return;
    if (value > 0) {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    std::string option;
    const int32_t rc = in.values.ToText(in.values.Pop(), &option);
    size_t b = 0;
    while (b < option.size() && (option[b] == ' ' || option[b] == '\t')) ++b;
    // Only the first character after the blanks counts, in either case: "B", "b" and " Break" all
    // pass, since 'B' (0x42) | 0x20 is 'b' (0x62).
    if (rc || b >= option.size() || (option[b] | 0x20) != 'b') {
        in.ReportMacroError(kErrInvalidArgument);
        return;
    }
    in.CurrentLevel().break_marker = value;
    in.values.PushInt(value);
}

void OpExitEditor(Interpreter& in) {
    const int32_t n = in.FetchByte();
    int32_t code = 0;
    if (n > 0 && !PopInt(in, &code)) return;
    in.host->ExitEditor(code);
}

// --- Error position

void OpErrorPosition(Interpreter& in) {
    const int32_t n = in.FetchByte();
    // With an argument the position is set first; either way the current position is pushed as
    // "offset name", the form that is accepted here.
    if (n > 0) {
        std::string text;
        if (const int32_t rc = in.values.ToText(in.values.Pop(), &text)) {
            in.ReportMacroError(rc);
            return;
        }
        size_t b = text.find_first_not_of(" \t");
        if (b == std::string::npos) b = text.size();
        size_t e = text.find_first_of(" \t", b);
        if (e == std::string::npos) e = text.size();
        int32_t offset = 0;
        const auto r = std::from_chars(text.data() + b, text.data() + e, offset);
        // The whole word must be a number, so "12x" fails, as does a blank text, where b equals e.
        // from_chars takes a minus sign but no plus sign.
        if (b == e || r.ptr != text.data() + e) {
            in.ReportMacroError(kErrInvalidNumberArgument);
            return;
        }
        const size_t m = text.find_first_not_of(" \t", e);
        in.errors.offset = offset;
        // For "  120 edit", b is 2, e is 5 and m is 6, giving offset 120 and name "edit". Without
        // a name the old one is cleared; a longer name is cut at 256 characters, and blanks inside
        // or after it are kept.
        in.errors.module_name = m == std::string::npos ? "" : text.substr(m, 256);
    }
    in.values.PushText(std::to_string(in.errors.offset) + " " + in.errors.module_name);
}

// --- INTERIM stand-ins for evaluation-stack cells

void InterimPushReference(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    in.values.PushReference(cell);
}

void InterimPushVariable(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    // The empty entry gives AssignValue a stack cell to fill, so the stack receives the variable's
    // value and not a reference to it.
    if (in.values.PushEmpty()) return;
    in.values.AssignValue(in.values.SlotCellIndex(in.values.Top()), cell);
}

void InterimPushString(Interpreter& in) {
    std::string_view text;
    if (!PoolString(in, in.FetchU16(), &text)) {
        in.ReportMacroError(kBadCode);
        return;
    }
    in.values.PushText(text);
}

void InterimPushLocalReference(Interpreter& in) {
    const int32_t cell = in.values.SlotCellIndex(in.frame.argument_base + in.FetchByte());
    // An argument may itself be a reference; following it first makes the pushed entry point
    // straight at the final cell instead of lengthening the chain.
    in.values.PushReference(in.values.Deref(cell));
}

void InterimDrop(Interpreter& in) { in.values.Pop(); }

void InterimPushInt(Interpreter& in) {
    const int32_t v = int32_t(GetU32(in.frame.ip));
    // The operand is stepped over before the push, so ip is past the instruction even when the
    // stack is full.
    in.frame.ip += 4;
    if (in.values.PushInt(v)) in.ReportMacroError(kErrExpressionStackOverflow);
}

void InterimPushShort(Interpreter& in) {
    if (in.values.PushInt(in.FetchI16())) in.ReportMacroError(kErrExpressionStackOverflow);
}

void InterimPushEmpty(Interpreter& in) { in.values.PushEmpty(); }
