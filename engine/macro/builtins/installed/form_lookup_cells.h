// The built-ins that look into forms and windows through the object model and the front end:
// a window by its template number (422), a control of the current form by name (425), the
// width of a text (427) and the height of a line (428) in the current window's font, and the
// widest line of the current view (430). Their bodies live above the interpreter and are
// installed when the program starts; until then each cell answers -3014 "Illegal opcode", as
// an unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

enum class FormLookupBuiltin : uint8_t {
    kWindowByNumber,  // 422
    kObjectByName,    // 425
    kTextWidth,       // 427
    kLineHeight,      // 428
    kWidestLine,      // 430
    kCount
};

using FormLookupBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
FormLookupBody SetFormLookupBuiltin(FormLookupBuiltin cell, FormLookupBody body);

void RunFormLookupBuiltin(Interpreter& in, FormLookupBuiltin cell);

template <FormLookupBuiltin kCell>
void OpFormLookup(Interpreter& in) {
    RunFormLookupBuiltin(in, kCell);
}
