// Editing lines: the primitive text edits every command, the undo replay, the clipboard, search
// and replace, sorting and reflow are made of.
//
// Each edit keeps the block layout valid before it returns:
//   - a block's used space (entry count x 12 + byte count shifted by its attribute shift) never
//     exceeds the text area; a block that would overflow is split first;
//   - a block with no line entries leaves the chain and its table entry is freed;
//   - a block's line count is its entry count minus its continues flag; its imaginary count
//     and byte total match its entries;
//   - the buffer size is the sum of the chain's byte counts minus 1 (line 0);
//   - a changed line gets the modified flag (0x400), a new line the inserted flag (0x800); the
//     block becomes dirty and the buffer modified.
// Joining and splitting inside a block only change line entries; text moves only where bytes
// are inserted or removed. Neighbouring blocks that fit into one are merged after an edit
// (not while an EditBatch of the edit is open).
//
// What an edit tells the layers above goes through LineEditHooks (positions, the modified
// range for color coding, insert/delete notifications, the buffer's modified flag); what it
// needs undone goes to the UndoRecorder. When a record cannot be written the edit still
// happens and succeeds: the recorder is told the record was lost (it empties the buffer's
// undo log, so log and text never disagree, and notes the loss for the user), so a caller
// counts and reports the edit as made.
//
// Line 0, the top pseudo line, cannot be changed: edits of its text, deleting it, joining it
// and splitting it return -2025 "Top of file" and change nothing.
//
// Each kind of edit has its own header; this one gathers them for the code that edits lines.
#pragma once

#include "engine/storage/char_attributes.h"
#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_copy.h"
#include "engine/storage/line_delete.h"
#include "engine/storage/line_flag_edit.h"
#include "engine/storage/line_insert.h"
#include "engine/storage/line_join.h"
#include "engine/storage/line_replace.h"
#include "engine/storage/line_run_copy.h"
#include "engine/storage/line_split.h"
#include "engine/storage/trailing_ctrl_z.h"

