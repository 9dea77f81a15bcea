/*
 * Decodes the operands that follow each spelling opcode and hands them, with the one shared spell
 * checker, to the built-in that does the work on the value stack.
 */
#include "engine/macro/spell_builtins_cells.h"

#include "common/error_codes.h"
#include "engine/editing/spell_checker.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/spell_builtins.h"

void OpSpellCheck(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    SpellOutCells out;
    out.word = in.VariableCell(in.FetchU16());
    out.replacement = in.VariableCell(in.FetchU16());
    out.place = in.VariableCell(in.FetchU16());
    // Cell 0 stands for no usable variable. The error is reported before the built-in runs, so no
    // output is written when even one of the three is missing.
    if (out.word == 0 || out.replacement == 0 || out.place == 0) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    BuiltinSpellCheck(in.vm, &TheSpellChecker(), argc, out);
}
void OpSpellOption(Interpreter& in) {
    // A single fetch can sit in the argument list; several could not, as C++ leaves their order
    // open.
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
