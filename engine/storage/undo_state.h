// The one replay state of the undo log (the design's UndoReplayState) and the hooks through
// which the log tells the editing layer what changed.
//
// Single instance, user-interface thread only. The replay fields are valid while `replaying`
// is set (UndoRedo); `force_column` and `one_line_run` are read by the recorders outside a
// replay too.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

struct UndoReplayState {
    bool replaying = false;
    bool records_made = false;  // a record was written while replaying
    uint32_t change_mask = 0;   // built by the handlers, returned by UndoRedo
    uint8_t modified_to_restore = 0;
    uint8_t modified_lock = 0;  // 0, or 2 once the replay has made the buffer modified again
    // View targets collected from view records; bit 1 column/left edge, bit 2 point.
    uint32_t view_bits = 0;
    int32_t column = 0;
    int32_t left_edge = 0;
    TextPoint point;
    int32_t cursor_row = 0;
    bool lines_reinserted = false;
    uint8_t selection_record[40] = {};  // the last kind-4 record met; kind byte 0 when none
    bool selection_met = false;
    uint8_t hex_digit_to_restore = 0;
    int32_t hex_top_to_restore = 0;
    // Read by the view recorder: record the column even when unchanged, so that a step whose
    // replay recorded nothing still closes as a step.
    bool force_column = false;
    // A record could not be written during the replay, so the log no longer matches the text:
    // it is emptied once the replay has closed its step (not under the replay's feet).
    bool clear_after_replay = false;
    // Set by a selection operation that deletes lines one at a time: each deleted line is
    // recorded with count -1 and the run ends with a RunEnd record.
    bool one_line_run = false;

    // Update reason 2 for the user interface (undo state changed); may be null.
    void (*note_update_reason)(int reason) = nullptr;
};

UndoReplayState& UndoReplay();

}  // namespace engine
