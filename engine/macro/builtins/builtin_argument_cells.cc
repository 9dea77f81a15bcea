/*
 * Pops a built-in's arguments into an array of cell indexes and later turns those cells into text
 * or numbers.
 */
#include "engine/macro/builtins/builtin_argument_cells.h"

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

void PopArgumentCells(ValueMemory* vm, int32_t argc, int32_t* cells, int32_t capacity,
                      bool* is_variable) {
    // The last argument is on top, so the loop counts down: with argc 3 and capacity 2, argument 2
    // is popped and dropped, then 1 and 0 are stored.
    for (int32_t i = argc - 1; i >= 0; --i) {
        const int32_t entry = PopCell(vm);
        const bool variable = Cell(vm, entry).type == kCellReference;
        if (i >= capacity) continue;
        cells[i] = variable ? Cell(vm, entry).payload : entry;
        if (is_variable != nullptr) is_variable[i] = variable;
    }
}

std::string CellText(ValueMemory* vm, int32_t cell) {
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    // A failed conversion gives the same empty string as an empty value.
    if (ValueToText(vm, cell, &text, &buffer) != 0 || text == nullptr) return {};
    return std::string(text->view());
}

int32_t CellNumber(ValueMemory* vm, int32_t cell, int32_t* out) {
    return ValueToIntNumber(vm, cell, out);
}

}  // namespace engine
