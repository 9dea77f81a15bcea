// Telling the user that undo was lost. When a record of a buffer's undo log cannot be written,
// the change is made anyway and the log is emptied (undo_log.h): nothing before it can be
// undone any more. The user learns it once, after the command that lost it, on the message line
// after whatever the command itself put there (a replace-all's count stays readable).
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr char kUndoLostNotice[] = "Undo history lost: no room to record the change";

// After a command at the base level: when any buffer's log lost a record since the last notice,
// shows the notice (sticky) and clears every buffer's mark, so one command's losses are told once.
// True when it told.
bool ReportLostUndo();

}  // namespace engine
