// The process buffer's side of the concurrent process: output inserted at the output position,
// the line typed after the output taken for the shell, and the views that follow the output.
//
// On the output line, text before the output column is output and text after it is what the
// user types. Output is inserted segment by segment between control bytes: BEL sounds the
// warning alarm, CR sets the overwrite mark when default option 18 is on (the next byte other
// than LF clears the line first), LF splits the line at the insertion point and moves the
// output position to the new line. The screen is refreshed once per chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/storage/visible_lines.h"

namespace engine { struct PositionRecord; }

namespace desktop {

// Inserts output at the output position; nothing for length 0 or no output position.
void InsertProcessOutput(const char* text, int32_t length);
// The text the user typed after the output column when Enter split the output line (the line
// is joined again and the output column put at its end); nothing when the output line is the
// buffer's last line.
std::optional<std::string> TakeTypedInputLine();
// Moves the output position to the start of the next line, appending an empty line when it is
// the buffer's last.
void StartNextOutputLine();
// Views of the process buffer on line `line` at column `column` or right of it move `count`
// lines by `step`; their column becomes `new_column` (with kPrevious: old column plus it, at
// most 1023; with followColumn set: plus the view's old distance from `column`).
void MoveViewsWithOutput(int32_t line, int32_t column, LineStep step, int32_t new_column,
                         int32_t count);
// After lines were removed: an output position left on the top-of-file line gets an empty line
// after it to stand on.
void EnsureProcessOutputLine();
// Marks the output position's views for repainting with the bits and asks for a repaint.
void RefreshProcessBuffer(uint32_t bits);

}  // namespace desktop
