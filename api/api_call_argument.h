// One argument of a macro call made by an extension library (NXCALLINDEX).
#pragma once

#include <cstdint>

// `kind` 0: the integer `value`; 1: `value` as its decimal text; 2: a reference to value cell
// `value` (the macro may set it); 3: `text`, zero-terminated; 4: `text`, length-prefixed;
// 5: a copy of value cell `value`. Any other kind passes the integer 0. A text travels as a
// machine address of its own, since a 64-bit address does not fit the 32-bit value word.
struct NXCALLARG {
    int32_t kind;
    int32_t value;
    const void* text;
};
