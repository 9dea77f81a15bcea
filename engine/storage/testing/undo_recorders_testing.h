// The functions of undo_recorders.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_recorders.h"

namespace engine {

// A whole line is being replaced: records only the middle part that differs between the
// replaced bytes of the old line (`old_text`, `replaced` bytes of its full `old_length`) and
// the new text.
int RecordLineReplace(UndoLog& log, int64_t line_offset, TextPoint before, int32_t old_length,
                      const uint8_t* old_text, int32_t replaced, const uint8_t* new_text,
                      int32_t new_length, uint32_t flags);
int RecordStepMarker(UndoLog& log);  // kind 15

}  // namespace engine
