// A selection as plain text: what the clipboard copy and the selected-text exports give out.
//
// Every line of the selection is followed by a separator (CR LF for the clipboard), except
// where a character selection ends inside its last line. Line selections and the whole middle
// lines of character selections keep their bytes (tabs too); the partial lines of character
// selections and every line of a block selection are cut by display columns, tabs expanded:
//   line       whole line without its line end, separator
//   character  first line from the begin column to its end, separator; middle lines whole,
//              separator; last line up to the end column (included when inclusive), no
//              separator; a last line that ends before that column whole, with a separator
//              (its line end is selected). On one line: from the begin column as above; a
//              begin column past the line's end gives only a separator, and that only when
//              the selection is inclusive.
//   block      the columns begin .. end, padded with blanks to the width, separator
// A single-position mark stands for a selection of its type from its place to itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

inline constexpr std::string_view kClipboardLineEnd = "\r\n";

// The bytes of a line (its line end only when asked). 0 or the read error.
int ReadLineBytes(BufferRecord* buffer, const LinePosition& line, bool keep_line_end,
                  std::string* out);

// The selection's text with `separator` after its lines, walking at most `max_lines` lines
// (< 0: all). `*line_count` gets the lines walked. 0 or the read error.
int SelectionText(PositionRecord* begin, std::string_view separator, int32_t max_lines,
                  std::string* out, int32_t* line_count);

// The separator given as bytes and a length (< 0: zero-terminated; null: CR LF).
std::string_view SeparatorOf(const char* separator, int32_t length);

// The number of bytes of the selection's text, or a negative read status; `*line_count` gets
// its number of lines.
int64_t SelectionTextSize(PositionRecord* begin, int32_t* line_count, const char* separator,
                          int32_t separator_length);

}  // namespace engine
