// UndoLog: one buffer's log of changes, kept as a chain of undo blocks in the block cache.
//
// Undo blocks are ordinary blocks of the block table (block_cache.h): each has a table entry
// that belongs to no buffer's text chain, so the cache keeps it resident, spills it when it is
// evicted and reads it back on demand exactly like a block of text. The chain of a buffer's undo
// blocks runs through those entries' next (newer) and prev (older) links; the log holds the
// indexes of its oldest and newest blocks and of the block the replay stands in.
//
// Undo block image (the whole cache image, image_size bytes):
//   offset  width  field
//   0       4      stepsInBlock: step starts (records with 0x80) counted in this block
//   4       4      freeOffset: offset in the record area of the newest record; records are
//                  allocated downward from the end, so an empty block has freeOffset = room
//   8       4      firstStepOffset: offset of the first counted step start marked in it
//   12      16     reserved, 0
//   28      room   the record area (room = image_size - 28)
// A record's fixed part always lies whole in one block. Its text follows it in reading order:
// on to the end of the record area, then on at the freeOffset of the next older block.
//
// Invariants:
//   - oldest and newest are both -1 (no log) or both name blocks of one chain; oldest has no
//     prev, newest no next;
//   - undoStepsInOldest equals the oldest block's stepsInBlock;
//   - undoStepsKept counts the counted step starts of the chain minus the stop-marked ones;
//   - every write into a block marks its node dirty, so a block read back clean from its spill
//     slot is written again when it is evicted after a change.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class BlockCache;
struct BlockNode;
struct TextStore;
struct UndoKeyHistory;

// A place named independently of blocks (see undo_record.h).
struct TextPoint {
    int64_t offset = 0;
    int32_t down = 0;
};
inline bool operator==(const TextPoint& a, const TextPoint& b) {
    return a.offset == b.offset && a.down == b.down;
}

inline constexpr int32_t kUndoHeaderSize = 28;
inline constexpr int32_t kNoUndoBlock = -1;
inline constexpr int kUndoDisplayWords = 6;

struct UndoLog {
    BlockCache* cache = nullptr;
    TextStore* store = nullptr;  // the buffer's text: its reload flag and line ends

    int32_t undoReplayBlock = kNoUndoBlock;  // the next record to replay
    int32_t undoReplayOffset = 0;
    int32_t undoOldest = kNoUndoBlock;
    int32_t undoStepsInOldest = 0;
    int32_t undoNewest = kNoUndoBlock;
    // > 0: undos done in a row; < 0: a redo run (minus the undos left to redo); 0 neither.
    int32_t undoCounter = 0;
    // The modified flag changed during a run of undos or redos outside its replays (a save):
    // the file now holds a text of the run, not the one the run's older steps knew, so every
    // further replay leaves the buffer modified. Cleared when a change of the text ends the run.
    uint8_t undoSavedInRun = 0;
    int32_t undoStepsKept = 0;
    int32_t undoMaxSteps = 0;  // 0: undo is off and every recorder does nothing
    uint8_t undoRecordedModified = 0;
    uint8_t undoRecordedHexDigit = 0;
    uint8_t undoStepHasRecords = 0;
    // A record of the open step could not be written: the log was emptied (it no longer
    // matched the text) and records nothing more until the step closes, which leaves it empty,
    // so no undo ever takes back part of a command.
    uint8_t undoStepLost = 0;
    // The loss is still to be told to the user; the editing layer tells it once and clears it.
    uint8_t undoLossUnreported = 0;
    int32_t undoRecordedHexTop = 0;
    int32_t undoRecordedView[kUndoDisplayWords] = {};
    TextPoint undoRecordedPoint;
    // Beside the log: where the undo and redo keys replay from (undo_keys.h); null until a key
    // is used, freed with the log's blocks.
    UndoKeyHistory* keys = nullptr;
};

// A stretch of bytes handed to the record writer. The bytes must not live in a cache node:
// writing may take a node and evict any block.
struct UndoBytes {
    const uint8_t* data;
    int64_t size;
};

void InitUndoLog(UndoLog* log, BlockCache* cache, TextStore* store);

// Record room of one undo block.
int32_t UndoRecordRoom(const BlockCache& cache);

// Header fields of a resident undo block.
int32_t UndoStepsInBlock(BlockNode* node);
int32_t UndoFreeOffset(BlockNode* node);
int32_t UndoFirstStepOffset(BlockNode* node);
uint8_t* UndoRecordArea(BlockNode* node);

// Makes the block resident and most recently used (`index` >= 0), or appends a new empty block
// as the newest (`index` == -1, the index then in `*appended`). 0 or -2031 (the cache has
// reported its own error).
int GetUndoBlock(UndoLog& log, int32_t index, BlockNode** out, int32_t* appended = nullptr);

// Writes one record: its fixed part (`fixed`, whole in one block) and then, in reading order,
// the body pieces. Ends any undo or redo run when not replaying (the replay state notes records
// made instead). 0 or -2031.
int WriteUndoRecord(UndoLog& log, const uint8_t* fixed, int32_t fixed_size,
                    const UndoBytes* body = nullptr, int body_count = 0);

// Where the replay reads: a block and an offset in its record area. Advancing past the end of
// the area continues at the freeOffset of the next older block.
struct UndoCursor {
    int32_t block = kNoUndoBlock;
    int32_t offset = 0;
};

// Copies `count` bytes of record text at the cursor and advances it. 0 or -2031; running off
// the oldest block is -2031 too (a damaged log).
int ReadUndoBytes(UndoLog& log, UndoCursor* cursor, uint8_t* dest, int64_t count);
// Moves a cursor standing at the end of a block's area on to the next older block's newest
// record; false when there is none.
int StepToOlderBlock(UndoLog& log, UndoCursor* cursor, bool* moved);

// Step close, the log's part: marks the newest record as a step start (0x80, and 0x20 for a
// cursor-only step) unless it already is one, counts the step, and trims the oldest steps past
// the limit. 0 or -2031.
int MarkUndoStep(UndoLog& log, bool cursor_only, bool replaying);

// Releases every undo block, resident or spilled, and what the keys kept beside them; counters
// and the limit become 0.
void FreeUndoChain(UndoLog& log);
// Releases every undo block like FreeUndoChain but keeps the limit: the log is empty, undo
// stays as it was.
void ClearUndoLog(UndoLog& log);

// A record could not be written and the change goes on without it: the log is emptied (during a
// replay once the replay has closed its step, not under its feet), records nothing more until
// the step closes, and the loss is noted for the user.
void LoseUndoLog(UndoLog& log);

// Replay position := the newest record.
void ResetUndoReplay(UndoLog& log);

}  // namespace engine
