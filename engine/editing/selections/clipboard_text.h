// Copying a selection to the clipboard and pasting the clipboard's text at the cursor.
//
// A copy puts two formats on the clipboard: the selection as text with CR LF line ends
// (selection_text.h) in the standard text format, and a header in "Norvex Text" naming the
// copying process and the selection's kind, so that a paste can tell what it gets:
//   "pid=<pid> line", "pid=<pid> char", "pid=<pid> block <width in columns>".
#pragma once

#include <cstdint>
#include <string>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The header of a copy of the selection.
std::string ClipboardHeader(const PositionRecord* begin);

// Puts the selection on the clipboard; `size` and `line_count` come from SelectionTextSize
// without a separator (the line count bounds the walk). 0, -2029 "Not enough memory" when the
// clipboard takes no data, or the status of reading the text.
int CopySelectionToClipboard(PositionRecord* begin, int64_t size, int32_t line_count);

// Inserts the clipboard's text at the cursor of the current view (CR LF line ends). 0, -2085
// "Unable to get clipboard data", or the insertion's status.
int PasteClipboardText();

// 1 when the clipboard holds neither text nor copied controls, else 0.
int32_t ClipboardEmptyForPaste();

// ---- API export.
// The integer the macro command "_HaveClipboard" leaves in rc, run in the current window; 0
// when the macros define no such command.
int NXHAVECLIPBOARD();

}  // namespace engine
