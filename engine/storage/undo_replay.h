// Undo and redo: replaying a buffer's log one step at a time.
//
// Undo replays the step at the replay position backwards, newest record first, through one
// handler per record kind. Each handler performs the inverse edit with the buffer's ordinary
// primitives (UndoBuffer), which record their own inverses at the newest end of the log; the
// replay's own step close makes those the step that redo replays. View records only collect
// where the cursor must go; the cursor, the selection and the hex state are put back once the
// whole step has been replayed.
//
// Runs: the first undo starts at the newest step; further undos go on from the replay position,
// past the inverse steps they appended. Redo starts at the newest step (the inverse of the last
// undo) and walks the older inverse steps. Any change made outside a replay ends the run (the
// record writer sets the counter to 0), after which redo reports -2034.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class UndoBuffer;
class UndoView;

// Change-mask bits returned by a successful UndoRedo.
inline constexpr uint32_t kUndoLinesReinserted = 0x1;
inline constexpr uint32_t kUndoViewChanged = 0x2;
inline constexpr uint32_t kUndoSelectionChanged = 0x4;
inline constexpr uint32_t kUndoTextChanged = 0x8;
inline constexpr uint32_t kUndoLinesDeleted = 0x10;
inline constexpr uint32_t kUndoNoLongerModified = 0x20;
inline constexpr uint32_t kUndoFlagsChanged = 0x40;
inline constexpr uint32_t kUndoLineEndsChanged = 0x80;
inline constexpr uint32_t kUndoAttributesRestored = 0x100;

// Mode 'U' undoes one step; 'C' undoes one step and, when it was cursor-only, every cursor-only
// step right before it; 'R' redoes one step. A step that holds nothing but the modified flag
// (a save) counts as part of the step before it. The change mask (>= 0), -2033, -2034, or the error
// of a handler (what was replayed before it stays replayed and is closed as a step).
int UndoRedo(char mode, UndoBuffer& buffer, UndoView& view);

// 0 when UndoRedo in that mode ('U' or 'R') could run, else -2033 / -2034. The caller closes the
// current step first.
int QueryUndoStatus(UndoBuffer& buffer, char mode);

}  // namespace engine
