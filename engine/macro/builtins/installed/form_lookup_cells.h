// The built-ins that look into forms and windows through the object model and the front end:
// a window by its template number, a control of the current form by name, the width of a text
// and the height of a line in the current window's font, and the widest line of the current
// view. Their bodies live above the interpreter and are installed when the program starts;
// until then each cell answers -3014 "Illegal opcode", as an unwired cell would. Every cell
// reads its argument count and hands it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpWindowByNumber = 422;
inline constexpr int32_t kOpFindObjectByName = 425;
inline constexpr int32_t kOpTextWidth = 427;
inline constexpr int32_t kOpLineHeight = 428;
inline constexpr int32_t kOpWidestLine = 430;

// The body slots, one per cell.
enum class FormLookupBuiltin : uint8_t {
    kWindowByNumber,
    kObjectByName,
    kTextWidth,
    kLineHeight,
    kWidestLine,
    kCount
};

// Each slot beside the cell it serves, in slot order. The opcode table checks when it is
// compiled that the row at each cell's number runs that cell's slot.
struct FormLookupCell {
    FormLookupBuiltin slot;
    int32_t opcode;
};

inline constexpr FormLookupCell kFormLookupCells[] = {
    {FormLookupBuiltin::kWindowByNumber, kOpWindowByNumber},
    {FormLookupBuiltin::kObjectByName, kOpFindObjectByName},
    {FormLookupBuiltin::kTextWidth, kOpTextWidth},
    {FormLookupBuiltin::kLineHeight, kOpLineHeight},
    {FormLookupBuiltin::kWidestLine, kOpWidestLine},
};
static_assert(std::size(kFormLookupCells) == std::size_t(FormLookupBuiltin::kCount));

using FormLookupBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
FormLookupBody SetFormLookupBuiltin(FormLookupBuiltin cell, FormLookupBody body);

void RunFormLookupBuiltin(Interpreter& in, FormLookupBuiltin cell);

template <FormLookupBuiltin kCell>
void OpFormLookup(Interpreter& in) {
    RunFormLookupBuiltin(in, kCell);
}

}  // namespace engine
