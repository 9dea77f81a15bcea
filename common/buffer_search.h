// Plain-text search in an edit buffer: the literal prepared in text_search.h, found forward or
// backward through a text source reached by `RegexTextCallbacks`.
//
// Forward, the text is read a stretch in memory at a time (from the position to the limit of
// the text in memory) and each stretch is scanned whole; the last bytes of a stretch are carried
// over and tried joined with the next one, so a match may span stretches. Backward, the window
// is kept as an offset from the source's position while it stays in the current line; bytes are
// read straight from memory up to the limit of the text in memory and through `PeekChar` beyond
// it; a window move that leaves the line goes through `GotoPosition` and reads the pointers
// again. The slots used, as the search front end installs them per direction:
//   GetPointers (&current, &line limit, &memory limit): the position, the end of its line in
//     the search direction (forward: one past the line's last byte; backward: the line's first
//     byte), and the end of the text directly in memory beyond it in that direction (forward:
//     one past the last such byte; backward: the first); a null memory limit means the line's.
//   PeekChar (n): backward only: the byte at the position + n (n <= 0), crossing lines;
//     negative outside the text.
//   GotoPosition (p): forward p >= the position, backward p <= it; nonzero = no more text.
//   MoveBack (n <= 0): forward only, onto a match that began in an earlier stretch.
//   SetPosition, Skip, MoveRelative: as for the matcher.
// The double-byte value of the record is not consulted: the double-byte switch is never on in
// this system (see text_search.h), so every match begins on a character.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/regex/regex_text_callbacks.h"
#include "common/text_search.h"

namespace common {

// With `tables` prepared for this pattern forward: searches from the source's position for the
// first match beginning there or later. 0 = found, the source at the match start; 1 = not found
// (also for an empty pattern, or tables prepared otherwise).
int SearchBufferForward(const TextSearchTables& tables, const RegexTextCallbacks& text,
                        const char* pattern, int32_t patternLength);

// With `tables` prepared for this pattern backward: searches for the last match beginning at
// the source's position or before it (a position at the end of the text counts as its last
// byte). 0 = found, the source at the match start; 1 = not found. An empty pattern matches at
// the position. When the source cannot be placed at all (an empty text), nothing is found.
int SearchBufferBackward(const TextSearchTables& tables, const RegexTextCallbacks& text,
                         const char* pattern, int32_t patternLength);

// The same on the process's tables, `TextSearch`.
int SearchBufferForward(const RegexTextCallbacks& text, const char* pattern, int32_t patternLength);
int SearchBufferBackward(const RegexTextCallbacks& text, const char* pattern,
                         int32_t patternLength);

}  // namespace common
