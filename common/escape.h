// Backslash escapes shared by the regular-expression compiler and the replacement-string
// expander of search and replace.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

enum class EscapeDialect {
    // "\d065" is a decimal code, "\7" the digit itself, "\b" the letter b.
    kDecimalLetter,
    // "\065" is a decimal code, "\d" the letter d, "\b" backspace (8).
    kDigitsDecimal,
};

// Decodes one escape. `*cursor` points at the byte after the backslash and `remaining` counts
// the bytes from there; on success the cursor moves past what was consumed, the byte goes to
// `*out`, and `*newline` becomes true for "\n" (it is left alone otherwise). Letters match
// without regard to case. Returns 0, or -2500 ("Invalid regular expression") with the cursor
// unchanged.
int ParseEscape(const char** cursor, int32_t remaining, uint8_t* out, EscapeDialect dialect,
                bool* newline);

}  // namespace common
