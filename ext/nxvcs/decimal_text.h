// Small numeric-text helpers shared by the whole version-control library.
#pragma once

#include <cstdint>

namespace nxvcs {

// Writes the decimal digits of a non-negative value and a NUL into `buffer` (12 bytes hold
// any int32_t); returns `buffer`. A negative value writes "0".
char* IntToDecimal(char* buffer, int32_t value);

// Skips blanks from *position (from 0 when `position` is null), then reads a run of digits and
// '-' characters: each digit weighs ten to the power of the number of run characters after it,
// and any '-' in the run makes the value negative. So "  -12" gives -12 and "1-2" gives -102.
// Stores the index after the run through `position` and returns the value; an empty run
// gives 0. A value beyond the int32_t range is held at the nearest end of the range.
int32_t ParseDecimal(const char* text, int32_t* position);

// The number of leading characters of `text` that are digits or '-'.
int32_t DigitRunLength(const char* text);

// base to the exponent (1 for exponent 0 or less), held within the int64_t range.
int64_t PowerOf(int64_t base, int32_t exponent);

}  // namespace nxvcs
