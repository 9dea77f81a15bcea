// Decimal text of 32-bit integers: parsing with a validity flag, and formatting into an lstr.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/lstr.h"

namespace common {

// Set by ParseIntText: 1 when the text was not a valid integer, 0 when it was. Read it right
// after the call.
extern int32_t InvalidNumberFlag;
// When non-zero, the next FormatNumberLstr formats its value as unsigned and clears this.
extern uint8_t UnsignedNumberOnce;

// Most text bytes a formatted 32-bit number takes ("-2147483648", "4294967295").
inline constexpr int32_t kNumberTextSize = 11;

// Parses [text, text + length): blanks and tabs, an optional '-' or '+', blanks and tabs,
// decimal digits, blanks and tabs. Anything else, nothing at all, or a value outside the
// signed 32-bit range is invalid: the result is 0 and InvalidNumberFlag 1.
int32_t ParseIntText(const char* text, int32_t length);
int32_t LstrToInt(const lstr* s);

// Decimal text of a signed value into dst, which must hold kNumberTextSize bytes.
void IntToLstr(int32_t value, lstr* dst);
// As IntToLstr, but unsigned once after UnsignedNumberOnce was set.
void FormatNumberLstr(int32_t value, lstr* dst);

}  // namespace common
