/*
 * Connects the opcode table to the string built-ins: a handler decodes its operands from the
 * instruction stream, then calls the built-in on the interpreter's value memory. Handlers that
 * search or parse share one state object, so a query reads the match the last search left there. A
 * parse statement spans several instructions, and its piece handler dispatches the following ones
 * itself until a template element ends the piece.
 */
#include "engine/macro/builtins/values/string_builtins_cells.h"

#include "common/error_codes.h"
#include "engine/macro/builtins/values/string_builtins.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"

namespace engine {

namespace {

// The string built-ins' state (the last match, the template parse): one for the engine.
StringBuiltins g_strings;

}  // namespace

StringBuiltins& EngineStrings() {
    return g_strings;
}

// Replaces only the memory hook and the shared context pointer; the matcher's other hooks stay as
// they were.
void SetStringMatcherMemoryHook(int (*hook)(void* context), void* context) {
    RegexHooks& hooks = EngineStrings().matcher.hooks;
    hooks.MemoryHook = hook;
    hooks.context = context;
}

void OpParseAbsolutePosition(Interpreter& in) {
    BuiltinParseAbsolutePosition(in.vm, &EngineStrings());
}
void OpParsePattern(Interpreter& in) {
    BuiltinParsePattern(in.vm, &EngineStrings());
}
void OpParseRelativePosition(Interpreter& in) {
    BuiltinParseRelativePosition(in.vm, &EngineStrings());
}

void OpParse(Interpreter& in) {
    if (in.FetchByte() != 0) {
        BuiltinParseBegin(in.vm, &EngineStrings());
    } else {
        BuiltinParseEnd(in.vm, &EngineStrings());
    }
}

void OpParsePiece(Interpreter& in) {
    const int32_t count = in.FetchByte();
    // The count is a single byte, so 255 entries hold the longest operand list.
    int32_t variables[255];
    for (int32_t i = 0; i < count; ++i) {
        // Operands are all resolved before the piece begins, so a bad one leaves the parse state
        // untouched.
        variables[i] = in.VariableCell(in.FetchU16());
        if (variables[i] == 0) {
            in.ReportMacroError(kErrIllegalOpcode);
            return;
        }
    }
    StringBuiltins& strings = EngineStrings();
    // On false, this instruction's own variables get nothing.
    if (!ParsePieceBegin(&strings)) return;
    // The template element's own instructions run here, up to the one that ends the piece. A
    // halt lowers the frame depth and ends this loop as it ends the main one.
    while (strings.parse.pending && in.frames.depth > in.base_depth) {
        // The pointer moves past the opcode first, so the handler finds its operands there.
        const uint8_t op = *in.frame->ip++;
        kOpcodeTable[op].handler(in);
    }
    // After a halt the piece is dropped and no variable is assigned.
    if (in.frames.depth <= in.base_depth) return;
    ParsePieceEnd(in.vm, &strings, variables, count);
}

void OpLastPos(Interpreter& in) {
    BuiltinLastPos(in.vm, &EngineStrings(), in.FetchByte());
}
void OpStrip(Interpreter& in) {
    BuiltinStrip(in.vm, in.FetchByte());
}
void OpStringLength(Interpreter& in) {
    // The count is unused but must be consumed, or the dispatcher would take it for the next
    // opcode.
    in.FetchByte();
    BuiltinStringLength(in.vm);
}
void OpSubstring(Interpreter& in) {
    BuiltinSubstring(in.vm, in.FetchByte());
}
void OpUpperCase(Interpreter& in) {
    in.FetchByte();
    BuiltinUpperCase(in.vm);
}
void OpPos(Interpreter& in) {
    BuiltinPos(in.vm, &EngineStrings(), in.FetchByte());
}
void OpVerify(Interpreter& in) {
    BuiltinVerify(in.vm, in.FetchByte());
}
void OpLowerCase(Interpreter& in) {
    in.FetchByte();
    BuiltinLowerCase(in.vm);
}
void OpCharCode(Interpreter& in) {
    in.FetchByte();
    BuiltinCharCode(in.vm);
}
void OpCharFromCode(Interpreter& in) {
    in.FetchByte();
    BuiltinCharFromCode(in.vm);
}
void OpTranslate(Interpreter& in) {
    BuiltinTranslate(in.vm, in.FetchByte());
}
void OpCentre(Interpreter& in) {
    BuiltinCentre(in.vm, in.FetchByte());
}
void OpAppend(Interpreter& in) {
    // The target comes from a two-byte operand, not from the stack.
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (cell == 0) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    BuiltinAppendToVariable(in.vm, cell);
}
void OpCompareStrings(Interpreter& in) {
    in.FetchByte();
    BuiltinCompareStrings(in.vm);
}

}  // namespace engine
