/*
 * Decodes the operands of the spelling opcodes and passes each call on to its built-in. The
 * operands come from the instruction stream, while the arguments they count stay on the evaluation
 * stack for the built-in to pop. The handlers share one checker, so state such as the last word
 * found carries over from one call to the next.
 */
#include "engine/macro/builtins/spelling/spell_builtins_cells.h"

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/macro/builtins/spelling/spell_builtins.h"
#include "engine/macro/builtins/spelling/spell_builtins_view.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// The three variable operands after the count byte; false (the macro told) when one names no
// variable.
bool FetchOutCells(Interpreter& in, SpellOutCells* out) {
    // The three operands are read in the order the instruction holds them, and all three before
    // any test, so the instruction pointer stands past the whole instruction even when one is
    // rejected. Cell 0 means "no variable".
    out->word = in.VariableCell(in.FetchU16());
    out->replacement = in.VariableCell(in.FetchU16());
    out->place = in.VariableCell(in.FetchU16());
    if (out->word != 0 && out->replacement != 0 && out->place != 0) return true;
    in.ReportMacroError(kErrIllegalOpcode);
    return false;
}

}  // namespace

// The count byte precedes the variable operands, so it has to be fetched first.
void OpSpellCheck(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    SpellOutCells out;
    if (FetchOutCells(in, &out)) BuiltinSpellCheck(in.vm, &TheSpellChecker(), argc, out);
}
void OpSpellCheckLine(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    SpellOutCells out;
    if (FetchOutCells(in, &out)) BuiltinSpellCheckLine(in.vm, &TheSpellChecker(), argc, out);
}
void OpSpellSuggest(Interpreter& in) {
    BuiltinSpellSuggest(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellOption(Interpreter& in) {
    BuiltinSpellOption(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellForget(Interpreter& in) {
    BuiltinSpellForget(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellAddWord(Interpreter& in) {
    BuiltinSpellAddWord(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellAddHistory(Interpreter& in) {
    BuiltinSpellAddHistory(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellSave(Interpreter& in) {
    BuiltinSpellSave(in.vm, &TheSpellChecker(), in.FetchByte());
}
void OpSpellDeleteWord(Interpreter& in) {
    BuiltinSpellDeleteWord(in.vm, &TheSpellChecker(), in.FetchByte());
}

}  // namespace engine
