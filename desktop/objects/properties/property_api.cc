/*
 * Lets extension libraries read and write object properties through plain functions placed in the
 * engine's API table. A get runs the property's getter by handle, pops the value it left on the
 * interpreter's stack and converts that cell to an integer or to text. The sets all pass through
 * NXPROPSETB to SetPropertyByHandle. RegisterPropertyApiSlots hands over the function that fills
 * the table entries.
 */
#include "desktop/objects/properties/property_api.h"

#include <algorithm>
#include <cstring>

#include "api/api_slots.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace desktop {

namespace {

// The library call's interpreter, else the editor's own (null before the editor started).
Interpreter* PropertyInterpreter() {
    if (Interpreter* in = CurrentApiInterpreter()) return in;
    return UtilityInterpreter();
}

// Runs the get and pops the value's cell; 0 when there is none (an error, no interpreter).
int32_t GetValueCell(int handle, int property, Interpreter** in) {
    *in = PropertyInterpreter();
    // A null interpreter is reported as cell 0, so callers must test the cell before they use
    // in->vm.
    if (*in == nullptr) return 0;
    if (GetPropertyByHandle(**in, handle, property, true) != 0) return 0;
    return PopCell((*in)->vm);
}

// The value as text; false on any error.
bool GetValueText(int handle, int property, std::string_view* text, LstrBuf<16>* buffer) {
    // The caller owns `buffer` because the converted text may lie in it; it has to live as long as
    // `text` is used.
    Interpreter* in = nullptr;
    const int32_t cell = GetValueCell(handle, property, &in);
    if (cell == 0) return false;
    const lstr* value = nullptr;
    if (ValueToText(in->vm, cell, &value, buffer) != 0) return false;
    *text = value->view();
    return true;
}

int ApiSelectWindow(int window, int* saved) {
    return SelectWindowForApi(PropertyInterpreter(), window, saved);
}

void PutPropertyApiSlots(ApiTableEntry* table) {
    NX_PUT(table, NXPROPGETI, &object_api::NXPROPGETI);
    NX_PUT(table, NXPROPGETL, &object_api::NXPROPGETL);
    NX_PUT(table, NXPROPGETZ, &object_api::NXPROPGETZ);
    NX_PUT(table, NXPROPGETB, &object_api::NXPROPGETB);
    NX_PUT(table, NXPROPSETI, &object_api::NXPROPSETI);
    NX_PUT(table, NXPROPSETL, &object_api::NXPROPSETL);
    NX_PUT(table, NXPROPSETZ, &object_api::NXPROPSETZ);
    NX_PUT(table, NXPROPSETB, &object_api::NXPROPSETB);
    // The static_cast makes the compiler check the function against the slot's signature before
    // the reinterpret_cast drops the type.
    table[kSelectWindowSlot] =
        reinterpret_cast<ApiTableEntry>(static_cast<SelectWindowForApiFn>(&ApiSelectWindow));
}

}  // namespace

namespace object_api {

int NXPROPGETI(int handle, int property) {
    Interpreter* in = nullptr;
    const int32_t cell = GetValueCell(handle, property, &in);
    int32_t value = 0;
    // A result of 0 can be the property's real value or a failure; the caller cannot tell them
    // apart.
    if (cell == 0 || ValueToInt(in->vm, cell, &value) != 0) return 0;
    return value;
}

int NXPROPGETL(int handle, int property) {
    Interpreter* in = nullptr;
    const int32_t cell = GetValueCell(handle, property, &in);
    int32_t value = 0;
    if (cell == 0 || ValueToIntNumber(in->vm, cell, &value) != 0) return 0;
    return value;
}

int NXPROPGETZ(int handle, int property, char* buffer, int size, int* full_length) {
    const bool has_buffer = buffer != nullptr && size >= 1;
    // Done before the get, so a failed read leaves an empty string and not the buffer's old
    // contents.
    if (has_buffer) buffer[0] = '\0';
    LstrBuf<16> number;
    std::string_view text;
    if (!GetValueText(handle, property, &text, &number)) return 0;
    // Set before the buffer check, so a call with a null buffer can ask for the size needed: "abc"
    // gives 4. On an error it is left untouched.
    if (full_length != nullptr) *full_length = int(text.size()) + 1;
    if (!has_buffer) return 0;
    // One byte is kept for the terminator: "hello" with size 4 copies "hel" and returns 3, while
    // *full_length is 6.
    const size_t copied = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return int(copied);
}

int NXPROPGETB(int handle, int property, char* buffer, int size, int* length) {
    LstrBuf<16> number;
    std::string_view text;
    if (!GetValueText(handle, property, &text, &number)) return 0;
    if (length != nullptr) *length = int(text.size());
    // Also keeps a negative size from turning into a huge size_t below.
    if (buffer == nullptr || size <= 0) return 0;
    const size_t copied = std::min(text.size(), size_t(size));
    std::memcpy(buffer, text.data(), copied);
    return int(copied);
}

int NXPROPSETB(int handle, int property, const char* bytes, int length) {
    Interpreter* in = PropertyInterpreter();
    // Without an interpreter nothing is stored, so the answer must not be 0, which means success.
    if (in == nullptr) return kErrInvalidArgument;
    return SetPropertyByHandle(*in, handle, property, bytes, length);
}

int NXPROPSETI(int handle, int property, int value) {
    return NXPROPSETB(handle, property, nullptr, value);
}

int NXPROPSETL(int handle, int property, int value) {
    return NXPROPSETB(handle, property, nullptr, value);
}

int NXPROPSETZ(int handle, int property, const char* text) {
    // A null passed on would make NXPROPSETB take the call as setting the integer 0; the empty
    // string keeps it a text value of length 0.
    if (text == nullptr) text = "";
    return NXPROPSETB(handle, property, text, int(std::strlen(text)));
}

}  // namespace object_api

void RegisterPropertyApiSlots() {
    AddApiSlotFiller(PutPropertyApiSlots);
}

}  // namespace desktop
