// Readers of ini-like text that is already in memory: lines, sections opened by a line whose
// first non-blank character is "[", comment lines whose first non-blank character is ";".
//
// The text is a byte range and need not be zero-terminated; a line ends at CR, LF or any run
// of them. The caller keeps its place in an offset that every call starts from and leaves at
// the start of the next line to read, or on the "[" that ends the section (so a call made
// after the end of a section stops there again). No reader allocates or changes the text;
// outputs are caller-owned, always zero-terminated and cut to fit.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kIniKeySize = 1024;  // the key buffer of IniNextKeyValue

// Offset of the first byte after the line "[name]" (name compared without regard to case)
// and the line-end run that follows it; -1 when the text has no such section. At most 1023
// bytes of a section name are compared; the "]" is looked for past line ends.
int32_t IniFindSection(const char* text, uint32_t length, const char* name);

// The next non-comment line of the current section, from its first non-blank character to
// its line end (cut to out_size - 1 bytes), and 0; -1 at the end of the section or the text.
int32_t IniNextRawLine(const char* text, uint32_t length, uint32_t* position, char* out,
                       int32_t out_size);

// The next key and value of the current section and 0; -1 at the end of the section or the
// text. The key (kIniKeySize bytes) runs from the first non-blank character to "=" or the
// line end, upper-cased, nothing trimmed; the value is the rest of the line after "=" (empty
// without one), cut to value_size - 1 bytes.
int32_t IniNextKeyValue(const char* text, uint32_t length, uint32_t* position, char* key,
                        char* value, int32_t value_size);

}  // namespace engine
