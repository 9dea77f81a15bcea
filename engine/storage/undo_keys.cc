#include "engine/storage/undo_keys.h"

#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_record.h"
#include "engine/storage/undo_replay.h"

namespace engine {

namespace {

// Change bits that make a new state of the text: everything but the cursor (2), the selection
// (4) and the modified flag alone (0x20: a save taken back with cursor moves).
constexpr uint32_t kStateChangeBits = 0x1D9;

constexpr UndoCursor kLogStart{kNoUndoBlock, 0};

UndoKeyHistory& KeysOf(UndoLog& log) {
    if (log.keys == nullptr) log.keys = new UndoKeyHistory{{}, {}, kLogStart};
    return *log.keys;
}

// The cursor as the replay reads on from it: at the end of a block's records it stands at the
// newest record of the next older block, and past the oldest record it is kLogStart.
UndoCursor Settled(UndoLog& log, UndoCursor at) {
    const int32_t room = UndoRecordRoom(*log.cache);
    while (at.block >= 0 && at.offset >= room) {
        bool moved = false;
        if (StepToOlderBlock(log, &at, &moved) < 0 || !moved) return kLogStart;
    }
    return at.block >= 0 ? at : kLogStart;
}

bool SamePlace(UndoCursor a, UndoCursor b) {
    return a.block == b.block && (a.block < 0 || a.offset == b.offset);
}

UndoCursor NewestRecord(UndoLog& log) {
    if (log.undoNewest < 0) return kLogStart;
    BlockNode* node;
    if (GetUndoBlock(log, log.undoNewest, &node) < 0) return kLogStart;
    return Settled(log, {log.undoNewest, UndoFreeOffset(node)});
}

// A change of the text ends the log's run of replays: the edits made since the last key are a
// new state. What lay ahead is cut off, and the edits become the newest stretch back (the log
// replays them one by one: they follow each other).
void TakeInEdits(UndoLog& log) {
    UndoKeyHistory& keys = KeysOf(log);
    if (log.undoCounter != 0) return;
    keys.forward.clear();
    ResetUndoReplay(log);
    const UndoCursor newest = NewestRecord(log);
    if (!SamePlace(newest, keys.seen)) keys.back.push_back({newest, keys.seen});
    keys.seen = newest;
}

// Whether all that is left of the stretch is a step holding nothing but the modified flag (a
// save). The log replays such a step together with the step before it, which begins the
// stretch below.
bool OnlyASaveLeft(UndoLog& log, UndoCursor start, UndoCursor end) {
    BlockNode* node;
    if (start.block < 0 || GetUndoBlock(log, start.block, &node) < 0) return false;
    const uint8_t kind = UndoRecordArea(node)[start.offset];
    if ((kind & undo::kKindMask) != undo::kModified || !(kind & undo::kStepStart)) return false;
    const UndoCursor next{start.block, start.offset + undo::kRecordSize[undo::kModified]};
    return SamePlace(Settled(log, next), Settled(log, end));
}

// Replays the one step at `at` as part of the keys' run of undos.
int ReplayStepAt(UndoBuffer& buffer, UndoView& view, UndoCursor at) {
    UndoLog& log = buffer.Log();
    log.undoReplayBlock = at.block;
    log.undoReplayOffset = at.offset;
    if (log.undoCounter < 1) log.undoCounter = 1;
    return UndoRedo('U', buffer, view);
}

UndoCursorTarget CursorNow(UndoView& view) {
    int32_t words[kUndoDisplayWords];
    view.DisplayWords(words);
    UndoCursorTarget target;
    target.bits = 3;
    target.column = words[0];
    target.cursor_row = words[1];
    target.left_edge = words[2];
    target.point = view.LinePoint();
    return target;
}

// One move along the line of states: replays steps from the newest stretch of `from` until one
// changes the state, and files the steps it appended as the newest stretch of `to`. At the end
// of the line the cursor goes back to where it stood (cursor moves replayed on the way do not
// count) and the result is `nothing`.
int MoveOneState(UndoBuffer& buffer, UndoView& view, bool back, int nothing) {
    UndoLog& log = buffer.Log();
    if (log.undoMaxSteps == 0 || log.undoNewest < 0) return nothing;
    TakeInEdits(log);
    const UndoCursor before = NewestRecord(log);
    const UndoCursorTarget cursor = CursorNow(view);
    bool replayed = false;
    int result = nothing;
    for (;;) {
        if (log.keys == nullptr) break;  // the log was emptied (a record could not be written)
        std::vector<UndoKeyStretch>& from = back ? log.keys->back : log.keys->forward;
        if (from.empty()) break;
        const UndoCursor start = Settled(log, from.back().start);
        if (SamePlace(start, Settled(log, from.back().end))) {
            from.pop_back();
            continue;
        }
        // The save goes back with the step before it, from the stretch below, which the
        // replay then goes on in.
        if (from.size() > 1 && OnlyASaveLeft(log, start, from.back().end)) from.pop_back();
        const int rc = ReplayStepAt(buffer, view, start);
        if (log.keys == nullptr) {
            result = rc < 0 ? rc : nothing;
            break;
        }
        std::vector<UndoKeyStretch>& stretches = back ? log.keys->back : log.keys->forward;
        if (rc == kErrNothingToUndo) {
            // The oldest steps were trimmed away: every older stretch went with them.
            stretches.clear();
            break;
        }
        replayed = true;
        const UndoCursor next = Settled(log, {log.undoReplayBlock, log.undoReplayOffset});
        stretches.back().start = next;
        if (SamePlace(next, Settled(log, stretches.back().end))) stretches.pop_back();
        if (rc < 0 || (uint32_t(rc) & kStateChangeBits) != 0) {
            result = rc;
            break;
        }
    }
    if (log.keys == nullptr) return result;
    UndoKeyHistory& keys = *log.keys;
    const UndoCursor newest = NewestRecord(log);
    if (result != nothing && !SamePlace(newest, before)) {
        (back ? keys.forward : keys.back).push_back({newest, before});
    } else if (result == nothing && replayed) {
        view.RestoreCursor(cursor, false);
    }
    keys.seen = NewestRecord(log);
    return result;
}

}  // namespace

int UndoKey(UndoBuffer& buffer, UndoView& view) {
    return MoveOneState(buffer, view, true, kErrNothingToUndo);
}

int RedoKey(UndoBuffer& buffer, UndoView& view) {
    return MoveOneState(buffer, view, false, kErrNothingToRedo);
}

int QueryUndoKeyStatus(UndoBuffer& buffer, char key) {
    UndoLog& log = buffer.Log();
    const bool back = key != 'Y';
    const int nothing = back ? kErrNothingToUndo : kErrNothingToRedo;
    if (log.undoMaxSteps == 0 || log.undoNewest < 0) return nothing;
    TakeInEdits(log);
    for (const UndoKeyStretch& s : back ? log.keys->back : log.keys->forward) {
        if (!SamePlace(Settled(log, s.start), Settled(log, s.end))) return 0;
    }
    return nothing;
}

void ForgetTrimmedUndoKeys(UndoLog& log, int32_t block, int32_t from_offset) {
    if (log.keys == nullptr) return;
    const auto gone = [&](const UndoCursor& at) {
        return at.block == block && at.offset >= from_offset;
    };
    for (std::vector<UndoKeyStretch>* stretches : {&log.keys->back, &log.keys->forward}) {
        std::erase_if(*stretches, [&](const UndoKeyStretch& s) { return gone(s.start); });
        for (UndoKeyStretch& s : *stretches) {
            if (gone(s.end)) s.end = kLogStart;
        }
    }
    if (gone(log.keys->seen)) log.keys->seen = kLogStart;
}

void FreeUndoKeys(UndoLog& log) {
    delete log.keys;
    log.keys = nullptr;
}

}  // namespace engine
