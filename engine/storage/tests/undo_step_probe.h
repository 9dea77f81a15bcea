// What a test learns about the step just closed from the log itself.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/undo_record.h"

namespace engine {

// The newest block of the log and the free offset in it ({-1, 0} without a log): a command
// that recorded nothing leaves it as it was.
inline std::pair<int32_t, int32_t> NewestUndoRecord(UndoLog& log) {
    if (log.undoNewest < 0) return {-1, 0};
    BlockNode* node = nullptr;
    if (GetUndoBlock(log, log.undoNewest, &node) != 0) return {-2, 0};
    return {log.undoNewest, UndoFreeOffset(node)};
}

// Whether the step just closed is one modified-flag record alone (what a save leaves): the log
// grew by exactly that record since `before` (NewestUndoRecord then). Undo and redo take such a
// step together with the step before it.
inline bool StepHoldsOnlyTheModifiedFlag(UndoLog& log, std::pair<int32_t, int32_t> before) {
    constexpr int32_t kFlagRecordSize = 2;
    const auto [block, offset] = NewestUndoRecord(log);
    const bool same_block = block == before.first && offset == before.second - kFlagRecordSize;
    const bool fresh_block = block >= 0 && block != before.first &&
                             offset == UndoRecordRoom(*log.cache) - kFlagRecordSize;
    if (!same_block && !fresh_block) return false;
    BlockNode* node = nullptr;
    if (GetUndoBlock(log, block, &node) != 0) return false;
    return (UndoRecordArea(node)[offset] & undo::kKindMask) == undo::kModified;
}

}  // namespace engine
