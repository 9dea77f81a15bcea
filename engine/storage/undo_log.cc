/*
 * Keeps one buffer's undo records in a chain of cache blocks, each filled from its end downward,
 * so that reading forward from the newest free offset meets the newest record first.
 * WriteUndoRecord adds a record, appending blocks through GetUndoBlock when room runs out and
 * taking everything back on failure. MarkUndoStep later turns the newest record into a step start
 * and trims old steps; ReadUndoBytes follows a record's text from newer into older blocks.
 * InitUndoLog must come first, and the replay state is one object shared by every log.
 */
#include "engine/storage/undo_log.h"

#include <algorithm>
#include <cstring>

#include "engine/storage/block_cache.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_keys.h"
#include "engine/storage/undo_record.h"
#include "engine/storage/undo_state.h"

namespace engine {

namespace {

constexpr int32_t kStepsAt = 0;
constexpr int32_t kFreeAt = 4;
constexpr int32_t kFirstStepAt = 8;

UndoReplayState g_replay;

void SetField(BlockNode* node, int32_t at, int32_t value) {
    undo::Put32(node->image() + at, uint32_t(value));
    node->dirty = 1;
}

int32_t Older(UndoLog& log, int32_t block) {
    return log.cache->Entry(block).prev;
}
int32_t Newer(UndoLog& log, int32_t block) {
    return log.cache->Entry(block).next;
}

// Drops the oldest block; the next newer one becomes the oldest.
void DropOldestBlock(UndoLog& log) {
    // The newer link is read before the entry is cut loose and freed. undoStepsKept and
    // undoStepsInOldest are left untouched; MarkUndoStep corrects them once it knows which block
    // is the oldest.
    int32_t oldest = log.undoOldest;
    ForgetTrimmedUndoKeys(log, oldest, 0);
    int32_t newer = Newer(log, oldest);
    if (newer >= 0) log.cache->Entry(newer).prev = -1;
    log.cache->Entry(oldest).next = -1;
    log.cache->FreeBlockEntry(oldest);
    log.undoOldest = newer;
    if (newer < 0) log.undoNewest = kNoUndoBlock;
}

// A record that could not be written whole leaves no trace: the blocks appended for its text are
// freed and the block it began in gets its free offset back.
void RollBackWrite(UndoLog& log, int32_t first_block, int32_t first_free) {
    while (log.undoNewest != first_block && log.undoNewest >= 0) {
        int32_t newest = log.undoNewest;
        int32_t older = Older(log, newest);
        log.cache->Entry(older).next = -1;
        log.cache->Entry(newest).prev = -1;
        log.cache->FreeBlockEntry(newest);
        log.undoNewest = older;
    }
    // The first block may have been evicted while later ones were appended, so it is fetched
    // again. Bytes already copied below the restored offset need no clearing, as the next record
    // overwrites them. If the log was empty before the write, this block stays in the chain as an
    // empty one.
    BlockNode* node;
    if (GetUndoBlock(log, first_block, &node) == 0) SetField(node, kFreeAt, first_free);
}

}  // namespace

UndoReplayState& UndoReplay() {
    return g_replay;
}

// Overwrites the whole log without freeing anything, so a log that still holds blocks must go
// through FreeUndoChain first. The step limit starts at 0, which leaves undo off until a limit is
// set.
void InitUndoLog(UndoLog* log, BlockCache* cache, TextStore* store) {
    *log = UndoLog{};
    log->cache = cache;
    log->store = store;
}

int32_t UndoRecordRoom(const BlockCache& cache) {
    return cache.sizes().image_size - kUndoHeaderSize;
}

int32_t UndoStepsInBlock(BlockNode* node) {
    return undo::GetI32(node->image() + kStepsAt);
}
int32_t UndoFreeOffset(BlockNode* node) {
    return undo::GetI32(node->image() + kFreeAt);
}
int32_t UndoFirstStepOffset(BlockNode* node) {
    return undo::GetI32(node->image() + kFirstStepAt);
}
uint8_t* UndoRecordArea(BlockNode* node) {
    return node->image() + kUndoHeaderSize;
}

int GetUndoBlock(UndoLog& log, int32_t index, BlockNode** out, int32_t* appended) {
    BlockCache& cache = *log.cache;
    if (index >= 0) {
        if (cache.FetchBlock(index, *log.store, out) < 0) return kErrSpillFileIo;
        return 0;
    }
    int32_t made = cache.NewEmptyBlock(-1, -1, log.undoNewest);
    if (made < 0) return kErrSpillFileIo;
    BlockNode* node = cache.Entry(made).node;
    // Only the header is cleared. The record area needs no clearing because nothing above the free
    // offset counts as written, and that offset starts at the end of the area.
    std::memset(node->image(), 0, kUndoHeaderSize);
    SetField(node, kFreeAt, UndoRecordRoom(cache));
    if (log.undoNewest >= 0) {
        cache.Entry(log.undoNewest).next = made;
    } else {
        log.undoOldest = made;
        log.undoStepsInOldest = 0;
    }
    log.undoNewest = made;
    *out = node;
    if (appended != nullptr) *appended = made;
    return 0;
}

int WriteUndoRecord(UndoLog& log, const uint8_t* fixed, int32_t fixed_size, const UndoBytes* body,
                    int body_count) {
    UndoReplayState& replay = g_replay;
    if (!replay.replaying) {
        // Must run before the counter is reset below, since it tests whether this record starts a
        // log or ends a run of undos.
        if ((log.undoNewest < 0 || log.undoCounter > 0) && replay.note_update_reason) {
            replay.note_update_reason(2);
        }
        log.undoCounter = 0;
        log.undoSavedInRun = 0;
    } else {
        replay.records_made = true;
    }
    int64_t remaining = 0;
    for (int i = 0; i < body_count; ++i) remaining += body[i].size;
    // Body bytes are placed from the end backwards; `piece`/`within` find the source position.
    int piece = body_count - 1;
    int64_t within = piece >= 0 ? body[piece].size : 0;
    // Copies the last `count` body bytes not yet placed so that they end at `dest_end`. `piece`
    // and `within` persist between calls, so the next block goes on where this one stopped. With
    // pieces of 5, 0 and 3 bytes, a count of 4 takes the 3 bytes, skips the empty piece and takes
    // the last byte of the first.
    auto copy_tail = [&](uint8_t* dest_end, int64_t count) {
        while (count > 0) {
            while (within == 0) {
                --piece;
                within = body[piece].size;
            }
            int64_t n = std::min(count, within);
            std::memcpy(dest_end - n, body[piece].data + within - n, size_t(n));
            dest_end -= n;
            within -= n;
            count -= n;
        }
    };

    BlockNode* node;
    int32_t first_block = log.undoNewest;
    if (GetUndoBlock(log, first_block, &node) < 0) return kErrSpillFileIo;
    // An empty log has just gained its first block; its index is needed so that a rollback knows
    // where to stop.
    if (first_block < 0) first_block = log.undoNewest;
    int32_t first_free = UndoFreeOffset(node);
    for (;;) {
        int32_t free_offset = UndoFreeOffset(node);
        uint8_t* area = UndoRecordArea(node);
        // With a room of 100, a free offset of 30, a fixed part of 28 and 50 body bytes, 78 do not
        // fit: the last 30 body bytes fill offsets 0 to 29 here. The next block takes the other 20
        // at 80 to 99 and the fixed part at 52. Reading from 52 then gives the fixed part, the 20
        // bytes and, in the older block, the last 30.
        if (int64_t(free_offset) >= fixed_size + remaining) {
            copy_tail(area + free_offset, remaining);
            int32_t at = free_offset - int32_t(remaining) - fixed_size;
            std::memcpy(area + at, fixed, size_t(fixed_size));
            // This call also marks the node dirty for the text and fixed part copied just above.
            SetField(node, kFreeAt, at);
            log.undoStepHasRecords = 1;
            return 0;
        }
        // The fixed part does not fit with the rest of the body: this block takes the body's
        // tail, as much as there is room for, and the next block continues.
        int64_t take = std::min<int64_t>(free_offset, remaining);
        if (take > 0) {
            copy_tail(area + free_offset, take);
            SetField(node, kFreeAt, free_offset - int32_t(take));
            remaining -= take;
        }
        // Appending may evict the block just filled, so `node` is replaced here and the old
        // pointer is not used again.
        if (GetUndoBlock(log, -1, &node) < 0) {
            RollBackWrite(log, first_block, first_free);
            return kErrSpillFileIo;
        }
    }
}

// At the oldest block this returns 0 with `moved` false and leaves the cursor where it was; only a
// failed fetch is an error.
int StepToOlderBlock(UndoLog& log, UndoCursor* cursor, bool* moved) {
    *moved = false;
    int32_t older = Older(log, cursor->block);
    if (older < 0) return 0;
    BlockNode* node;
    if (GetUndoBlock(log, older, &node) < 0) return kErrSpillFileIo;
    cursor->block = older;
    cursor->offset = UndoFreeOffset(node);
    *moved = true;
    return 0;
}

int ReadUndoBytes(UndoLog& log, UndoCursor* cursor, uint8_t* dest, int64_t count) {
    int32_t room = UndoRecordRoom(*log.cache);
    while (count > 0) {
        // The move to the older block happens only when more bytes are wanted, so a read ending
        // exactly at the end of an area leaves the cursor there. An empty older block has its free
        // offset at the end too and is passed over by the next turn of the loop.
        if (cursor->offset >= room) {
            bool moved;
            if (StepToOlderBlock(log, cursor, &moved) < 0 || !moved) return kErrSpillFileIo;
            continue;
        }
        BlockNode* node;
        if (GetUndoBlock(log, cursor->block, &node) < 0) return kErrSpillFileIo;
        int64_t n = std::min<int64_t>(count, room - cursor->offset);
        // A null `dest` advances the cursor over the bytes without copying them.
        if (dest != nullptr) {
            std::memcpy(dest, UndoRecordArea(node) + cursor->offset, size_t(n));
            dest += n;
        }
        cursor->offset += int32_t(n);
        count -= n;
    }
    return 0;
}

int MarkUndoStep(UndoLog& log, bool cursor_only, bool replaying) {
    if (log.undoNewest < 0) return 0;
    BlockNode* node;
    if (GetUndoBlock(log, log.undoNewest, &node) < 0) return kErrSpillFileIo;
    int32_t room = UndoRecordRoom(*log.cache);
    int32_t free_offset = UndoFreeOffset(node);
    uint8_t* newest = UndoRecordArea(node) + free_offset;
    // An empty newest block has no record to mark, and a record that is already a step start must
    // not be counted twice.
    if (free_offset < room && !(*newest & undo::kStepStart)) {
        *newest |= undo::kStepStart | (cursor_only ? undo::kCursorOnly : 0);
        node->dirty = 1;
        int32_t steps = UndoStepsInBlock(node);
        // Records grow downward, so the first start marked in a block has the highest offset and
        // belongs to its oldest step. Trimming relies on this when it picks the step to stop at.
        if (steps == 0) SetField(node, kFirstStepAt, free_offset);
        SetField(node, kStepsAt, steps + log.undoStepHasRecords);
        log.undoStepsKept += log.undoStepHasRecords;
        if (log.undoNewest == log.undoOldest) log.undoStepsInOldest = UndoStepsInBlock(node);
    }

    // Trimming. The oldest block goes only when more than the limit would remain after it and
    // the partial step that follows it. Not during an undo or redo run, and not while a replay
    // closes its step: the replay position may lie in the oldest block.
    // At most one block with step starts goes per step close.
    if (log.undoMaxSteps < log.undoStepsKept - log.undoStepsInOldest - 1 && log.undoCounter == 0 &&
        !replaying && log.undoOldest != log.undoNewest) {
        // With a limit of 10 and 3 steps in the oldest block, 15 steps kept leave 15 - 3 - 1 = 11
        // and the block goes; 14 would leave 10 and it stays.
        DropOldestBlock(log);
        // Blocks holding only older records of one long step go with it.
        for (;;) {
            if (GetUndoBlock(log, log.undoOldest, &node) < 0) return kErrSpillFileIo;
            int32_t steps = UndoStepsInBlock(node);
            if (steps > 0) {
                // undoStepsInOldest still holds the count of the first block dropped. The extra 1
                // is the oldest step starting in this block: its older records may have been in
                // the dropped blocks, so it gets the stop mark and is no longer counted, here or
                // in the block's header.
                log.undoStepsKept -= log.undoStepsInOldest + 1;
                int32_t first = UndoFirstStepOffset(node);
                UndoRecordArea(node)[first] |= undo::kOldestKept;
                ForgetTrimmedUndoKeys(log, log.undoOldest, first);
                SetField(node, kStepsAt, steps - 1);
                log.undoStepsInOldest = steps - 1;
                break;
            }
            // The newest block is kept even without a counted step, because later records are
            // written into it.
            if (log.undoOldest == log.undoNewest) {
                log.undoStepsKept = 0;
                log.undoStepsInOldest = 0;
                break;
            }
            DropOldestBlock(log);
        }
    }
    return 0;
}

void FreeUndoChain(UndoLog& log) {
    // The keys are released while the log still names its blocks. undoStepLost and
    // undoLossUnreported are not reset here, which LoseUndoLog depends on.
    FreeUndoKeys(log);
    if (log.undoOldest >= 0) log.cache->FreeBlockChain(log.undoOldest);
    log.undoOldest = kNoUndoBlock;
    log.undoNewest = kNoUndoBlock;
    log.undoReplayBlock = kNoUndoBlock;
    log.undoReplayOffset = 0;
    log.undoStepsInOldest = 0;
    log.undoCounter = 0;
    log.undoSavedInRun = 0;
    log.undoStepsKept = 0;
    log.undoMaxSteps = 0;
}

void ClearUndoLog(UndoLog& log) {
    const int32_t limit = log.undoMaxSteps;
    FreeUndoChain(log);
    log.undoMaxSteps = limit;
}

void LoseUndoLog(UndoLog& log) {
    // Set before the replay test, so UndoLineRecorder::Recording turns false at once even when the
    // clearing is put off.
    log.undoStepLost = 1;
    log.undoLossUnreported = 1;
    if (g_replay.replaying) {
        g_replay.clear_after_replay = true;
        return;
    }
    ClearUndoLog(log);
}

void ResetUndoReplay(UndoLog& log) {
    g_replay.modified_lock = 0;
    log.undoReplayBlock = log.undoNewest;
    // The cache is null in a log that was never initialised. For an empty log the position is no
    // block, with the offset at the end of the area.
    log.undoReplayOffset = log.cache != nullptr ? UndoRecordRoom(*log.cache) : 0;
    if (log.undoNewest < 0) return;
    BlockNode* node;
    if (GetUndoBlock(log, log.undoNewest, &node) == 0) log.undoReplayOffset = UndoFreeOffset(node);
}

// Walks the chain from oldest to newest and stops at the first broken rule, giving its text in
// `why` unless that is null. An empty log passes.
bool CheckUndoLog(UndoLog& log, const char** why) {
    auto fail = [why](const char* text) {
        if (why != nullptr) *why = text;
        return false;
    };
    if ((log.undoOldest < 0) != (log.undoNewest < 0)) return fail("one chain end missing");
    if (log.undoOldest < 0) return true;
    if (Older(log, log.undoOldest) >= 0) return fail("oldest block has an older one");
    if (Newer(log, log.undoNewest) >= 0) return fail("newest block has a newer one");
    int32_t room = UndoRecordRoom(*log.cache);
    int32_t steps = 0;
    int32_t block = log.undoOldest;
    int32_t last = -1;
    while (block >= 0) {
        BlockNode* node;
        if (GetUndoBlock(log, block, &node) < 0) return fail("block unreadable");
        int32_t free_offset = UndoFreeOffset(node);
        if (free_offset < 0 || free_offset > room) return fail("free offset out of the area");
        if (block == log.undoOldest && UndoStepsInBlock(node) != log.undoStepsInOldest) {
            return fail("steps in oldest out of step");
        }
        steps += UndoStepsInBlock(node);
        last = block;
        block = Newer(log, block);
    }
    if (last != log.undoNewest) return fail("chain does not end at the newest block");
    // The sum matches because trimming lowers the header counts and undoStepsKept by the same
    // amount.
    if (steps != log.undoStepsKept) return fail("steps kept out of step");
    return true;
}

}  // namespace engine
