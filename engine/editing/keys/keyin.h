// Keyin: typing one character at the cursor of the current view.
//
// In order: nothing on the top-of-file line; a cursor beyond the end of the text pads the line
// up to the cursor (blanks; in a buffer that indents with tabs, whole tabs where they fit and
// blanks for the rest); the character is inserted (insert state) or replaces the character at
// the cursor (overwrite state); then, in a buffer of lines with word-wrap bit 0x2, a last
// non-blank character right of the right margin wraps the line: the macro `_on_RightMargin`
// does it when it exists, otherwise the last word goes to the next line (joined onto that line's
// text in insert state when the result fits the margin, else as a new line). Trailing blanks
// never cause a wrap. A word longer than the space between the margins is cut at the margin.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The global insert (true) or overwrite (false) state; insert at start.
bool& InsertState();

// Word-wrap flag bits of a buffer.
inline constexpr uint8_t kWrapWhileTyping = 0x2;
inline constexpr uint8_t kWrapTrimBlanksA = 0x1;
inline constexpr uint8_t kWrapTrimBlanksB = 0x4;

// Types `ch` at the cursor of the current view. 0, the line engine's error, or -2073 "This
// property or method is not allowed on this object" without a view.
int Keyin(uint8_t ch);

}  // namespace engine
