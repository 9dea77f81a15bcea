// Paragraph reflow: the words of a range of lines laid out again between the buffer's margins
// as one paragraph, and the indentation text that word wrap and retabbing share with it.
//
// The first output line starts at the new-paragraph margin, the others at the left margin; a
// line ends before the word that would carry it past the right margin. Word-wrap flag bits of
// the buffer: 0x1 or 0x4 normalise the spacing (one blank between words, two after ".", "?" or
// "!", one with 0x8), as a block range always does; 0x4 also justifies every full line to the
// right margin. Buffers of fixed-length records are never normalised or justified.
//
// The reflowed lines are inserted after the range (after the current view's line when the
// range lies in another buffer); the source lines stay, and the caller deletes them. Blank
// lines inside the range do not start a new paragraph.
#pragma once

#include <cstdint>
#include <string>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Where the character under the cursor went: the 0-based index, among the inserted lines, of
// the line that holds it and its 1-based display column there. The line is -1 when the cursor
// was not in the range (the column is then left as it was). Set by every ReflowParagraphs.
struct ReflowCursor {
    int32_t line = -1;
    int32_t column = 0;
};
const ReflowCursor& ReflowCursorResult();

// Range kinds.
inline constexpr uint8_t kReflowLines = 1;
inline constexpr uint8_t kReflowBlock = 4;

// Reflows the lines from `first` to `last` (a block range keeps to the columns between the two
// positions). 0, or -2029 "Not enough memory", or the error of an insert; lines inserted before
// an error stay (they are part of the undo step). Whatever happens, only reflow's own work
// state is freed: the user's views and windows stay as they are. The caller reports the status.
int ReflowParagraphs(PositionRecord* first, PositionRecord* last, uint8_t kind);

// The text that fills display columns 1 .. width: when the buffer indents with tabs and the
// width is below 1024, as many tabs as fit whole within the width under the tab stops of the
// text-column buffer (the current view's buffer when none is set), then blanks; otherwise
// width blanks.
std::string MakeIndent(int32_t width, const BufferRecord* buffer);

}  // namespace engine
