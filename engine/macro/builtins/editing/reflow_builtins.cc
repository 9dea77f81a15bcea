/*
 * Copies the last reflow's cursor line and column into the two macro variables named by the
 * instruction's operands.
 */
#include "engine/macro/builtins/editing/reflow_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/cursor/reflow_paragraphs.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

void BuiltinReflowCursor(ValueMemory* vm, int32_t line_cell, int32_t column_cell) {
    const ReflowCursor& cursor = ReflowCursorResult();
    SetCellInt(vm, line_cell, cursor.line);
    SetCellInt(vm, column_cell, cursor.column);
}

void OpReflowCursor(Interpreter& in) {
    const int32_t line_cell = in.VariableCell(in.FetchU16());
    const int32_t column_cell = in.VariableCell(in.FetchU16());
    // Cell 0 stands for an operand with no usable variable. Both are tested before either is
    // written, so a failing call changes neither.
    if (line_cell == 0 || column_cell == 0) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    BuiltinReflowCursor(in.vm, line_cell, column_cell);
}

}  // namespace engine
