// The edit command's "+r": the text of a newly loaded buffer replaces the text of the buffer
// the current window shows, which keeps its identity (id, views, mode, margins, tab stops,
// word characters, color coding and every other setting of its own). What comes over with the
// new text: the file name and date, the line ends, record length and size, the read-only state,
// the undo limit and the file's extended attributes. The loaded buffer's record is freed.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// True when the buffer may have its text replaced: not the command buffer and no buffer the
// window host protects (the concurrent process's output, the keyboard-macro recording).
bool MayReplaceBufferText(const BufferRecord* buffer);

// Moves `loaded`'s text into `target` and frees `loaded`. The target's delete hooks run, its
// selections and marks are dropped and its old text is freed; every view of it goes to line 1,
// column 0, and the current view is marked for refresh.
void ReplaceBufferText(BufferRecord* target, BufferRecord* loaded);

}  // namespace engine
