// The arguments a macro passes beyond a registered prototype's parameters, read through the
// API library (NXARG: the count, and the value-cell handle of argument n from 1), and the
// texts the library hands back as NXPSZ results.
#pragma once

#include <string>
#include <string_view>

#include "api/nxapi.h"

namespace symstore {

// Argument n (from 1) as text: present when the macro passed it and its text is not empty.
bool OptionalTextArgument(int n, std::string* text);
// Argument n as an integer: present when the macro passed it.
bool OptionalIntArgument(int n, int* value);
// Argument n as an integer, or `fallback` when the macro did not pass it.
int OptionalInt(int n, int fallback);
// Argument n as a class name: null when the macro did not pass it, else its text (an empty
// text is a class too: the global scope).
const std::string* OptionalClassArgument(int n, std::string* text);

// An NXPSZ result: the text is copied into the library's result buffer, which the editor
// copies from before the next call into the library.
NXPSZ ResultText(std::string_view text);

// Sets a macro variable to the text (any bytes).
inline void SetVariableText(NXHREFVAR variable, std::string_view text) {
    NXHVARSETB(variable, text.data(), int(text.size()));
}

// A text parameter as the macro passed it; a null pointer reads as empty text.
inline std::string_view ArgumentText(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace symstore
