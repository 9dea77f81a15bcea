#include "ext/symstore/database/position_chain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace position_set;

namespace {

inline constexpr int32_t kFrontSetCapacity = 250;

// At or above this capacity a set is moved to a whole block of capacity M.
int32_t WholeBlockThreshold(int32_t m) { return m - m / 4; }

// Growth step by the number of positions seen so far in the chain.
int32_t GrowthStep(int32_t total) {
    if (total <= 32) return 4;
    if (total <= 128) return 16;
    if (total <= 256) return 64;
    return 250;
}

// A chain cannot hold more sets than the file has room for items of 12 bytes.
int32_t ChainBudget(const HeaderBlock& header) {
    return header.FileEnd() / kHeaderSize + 1;
}

// Sets `field` of the set at `position` (next or previous) to `value`.
int LinkNeighbour(HeaderBlock& header, DatabaseCache& cache, int32_t position, int32_t field,
                  int32_t value) {
    if (position <= 0) return kOk;
    PositionSetBlock neighbour;
    int rc = LoadPositionSet(header, cache, neighbour, position);
    if (rc < 0) return rc;
    PutI32(neighbour.Data() + field, value);
    neighbour.MarkObjectDirty();
    return kOk;
}

// Reaches the set at `position` after checking that its block holds one there: loaded into the
// pool for changes, or, with `view`, only viewed (BlockObject::ViewBlockObject): valid until the
// cache's next fetch or peek and never changed through it. A viewed set whose block lies among
// the cache's copies is read there in place instead of being brought into the pool (a walk over
// many keys reads a set in a different block for each).
int ReachPositionSet(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set,
                     int32_t position, bool view) {
    int32_t size = header.BlockSize();
    int32_t block_position = BlockPositionOf(position, size);
    if (position < 0 || block_position < size || block_position >= header.FileEnd())
        return kErrDbInvalidSeekPosition;
    const uint8_t* block = view ? cache.PeekCacheBlock(block_position)
                                : cache.FetchCacheBlock(block_position, true);
    if (!block) return kErrInsufficientMemory;
    BlockKind kind = KindOfBlock(block);
    bool whole_block = kind == BlockKind::kPositionSet && position % size == kKindWordSize;
    if ((kind != BlockKind::kRecordData && !whole_block) ||
        OwnPositionOfBlock(block) != block_position)
        return kErrDbInvalidSeekPosition;
    int rc = view ? set.ViewBlockObject(cache, position) : set.LoadBlockObject(cache, position);
    if (rc < 0) return rc;
    if (whole_block && set.Capacity() != MaxCapacity(size)) return kErrDbBlockInvalid;
    return kOk;
}

// Loads each set of the chain from `head` into `set` (viewed for reading only with `view`) and
// calls visit(its position) until that returns true. 0, the loading error, or -3951 for a
// chain longer than the file could hold.
template <typename Visit>
int WalkChain(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set, int32_t head,
              Visit visit, bool view = false) {
    for (int32_t steps = 0, at = head; at > 0; ++steps) {
        if (steps > ChainBudget(header)) return kErrDbBlockInvalid;
        int rc = ReachPositionSet(header, cache, set, at, view);
        if (rc < 0) return rc;
        if (visit(at)) return kOk;
        at = set.Next();
    }
    return kOk;
}

}  // namespace

int32_t FrontSetCapacity(int32_t block_size) {
    return std::min(kFrontSetCapacity, WholeBlockThreshold(MaxCapacity(block_size)) - 1);
}

int LoadPositionSet(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set,
                    int32_t position) {
    return ReachPositionSet(header, cache, set, position, false);
}

int NewPositionSet(HeaderBlock& header, DatabaseCache& cache, int32_t capacity,
                   TableBlockLists* table, const int32_t* hints, int32_t* position) {
    if (capacity <= 0 || capacity > 0xFFFF) return kErrDbTooManySeekPositions;
    std::vector<uint8_t> image(static_cast<size_t>(ImageSizeFor(capacity)), 0);
    PutI32(image.data() + kNext, kNoPosition);
    PutI32(image.data() + kPrevious, kNoPosition);
    PutU16(image.data() + kCapacity, static_cast<uint16_t>(capacity));
    StoredItem stored;
    int rc = StoreItem(header, cache, image.data(), static_cast<int32_t>(image.size()), table,
                       hints, &stored);
    if (rc < 0) return rc;
    *position = stored.position;
    return kOk;
}

int FreePositionSet(HeaderBlock& header, DatabaseCache& cache, int32_t position,
                    TableBlockLists* table) {
    PositionSetBlock set;
    int rc = LoadPositionSet(header, cache, set, position);
    if (rc < 0) return rc;
    int32_t next = set.Next();
    int32_t previous = set.Previous();
    bool whole_block = KindOfBlock(set.Block()) == BlockKind::kPositionSet;
    set.AttachImage(nullptr, 0);  // lets go of the block before its storage goes
    rc = whole_block ? FreeBlock(header, cache, position)
                     : DeleteStoredItem(header, cache, position, table);
    if (rc < 0) return rc;
    rc = LinkNeighbour(header, cache, previous, kNext, next);
    if (rc < 0) return rc;
    return LinkNeighbour(header, cache, next, kPrevious, previous);
}

int GrowPositionSet(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set,
                    int32_t* position, int32_t step, TableBlockLists* table) {
    if (step <= 0) return kOk;
    int32_t old_position = *position;
    int rc = LoadPositionSet(header, cache, set, old_position);
    if (rc < 0) return rc;
    int32_t m = MaxCapacity(header.BlockSize());
    int32_t capacity = set.Capacity();
    if (capacity >= m) return kErrDbTooManySeekPositions;
    int32_t grown = capacity + step;
    if (grown >= WholeBlockThreshold(m)) grown = m;
    int32_t previous = set.Previous();
    int32_t next = set.Next();
    int32_t old_size = ImageSizeFor(capacity);
    int32_t new_position;
    if (grown == m) {
        AllocatedBlock made;
        rc = AllocateBlock(header, cache, BlockKind::kPositionSet, &made);
        if (rc < 0) return rc;
        std::memcpy(made.image, set.ConstData(), static_cast<size_t>(old_size));
        std::memset(made.image + old_size, 0,
                    static_cast<size_t>(ImageSizeFor(grown) - old_size));
        PutU16(made.image + kCapacity, static_cast<uint16_t>(grown));
        new_position = made.position;
    } else {
        std::vector<uint8_t> work(static_cast<size_t>(ImageSizeFor(grown)), 0);
        std::memcpy(work.data(), set.ConstData(), static_cast<size_t>(old_size));
        PutU16(work.data() + kCapacity, static_cast<uint16_t>(grown));
        // A small set is placed near the records it lists.
        int32_t hints[13] = {};
        const int32_t* hint_list = nullptr;
        if (2 * grown < m) {
            int32_t n = std::min(12, set.Count());
            for (int32_t i = 0; i < n; ++i) hints[i] = set.PositionAt(i);
            hint_list = hints;
        }
        StoredItem stored;
        rc = StoreItem(header, cache, work.data(), static_cast<int32_t>(work.size()), table,
                       hint_list, &stored);
        if (rc < 0) return rc;
        new_position = stored.position;
    }
    rc = LinkNeighbour(header, cache, previous, kNext, new_position);
    if (rc < 0) return rc;
    rc = LinkNeighbour(header, cache, next, kPrevious, new_position);
    if (rc < 0) return rc;
    // The old item goes before the set is loaded again: deleting may move the items of its
    // block, the new one among them when it landed there.
    set.AttachImage(nullptr, 0);
    rc = DeleteStoredItem(header, cache, old_position, table);
    if (rc < 0) return rc;
    *position = new_position;
    return LoadPositionSet(header, cache, set, new_position);
}

namespace {

// The capacity the set will have after `take` more positions added one by one (each growing a
// full set by the step for the chain's total then), and how many of `wanted` fit; `total` is
// the number of positions in the chain up to and including the set.
struct Room {
    int32_t capacity = 0;
    int32_t take = 0;
};

Room RoomFor(int32_t count, int32_t capacity, int32_t total, int32_t wanted, int32_t m) {
    Room room{capacity, 0};
    while (room.take < wanted) {
        if (count + room.take == room.capacity) {
            if (room.capacity >= m) break;
            int32_t grown = room.capacity + GrowthStep(total + room.take);
            room.capacity = grown >= WholeBlockThreshold(m) ? m : grown;
        }
        ++room.take;
    }
    return room;
}

// Adds what fits of `positions` to the chain's first set that is not at capacity M (grown once
// to the capacity the adds one by one would give it); *added is how many were taken, 0 when
// every set is at M (or the chain is empty). A position the set lists already is passed over,
// and -3954 is answered after the others went in.
int FillFirstOpenSet(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                     const int32_t* positions, int32_t n, TableBlockLists* table,
                     int32_t* added) {
    int32_t m = MaxCapacity(header.BlockSize());
    int32_t total = 0;
    int result = kOk;
    *added = 0;
    PositionSetBlock set;
    int rc = WalkChain(header, cache, set, *head, [&](int32_t at) {
        total += set.Count();
        if (set.Count() >= m) return false;
        const Room room = RoomFor(set.Count(), set.Capacity(), total, n, m);
        if (room.capacity > set.Capacity()) {
            bool was_head = at == *head;
            result = GrowPositionSet(header, cache, set, &at, room.capacity - set.Capacity(),
                                     table);
            if (result < 0) return true;
            if (was_head) *head = at;
        }
        set.MarkObjectDirty();
        for (int32_t i = 0; i < room.take; ++i) {
            int inserted = set.InsertPosition(positions[i]);
            if (inserted < 0) result = inserted;
            if (inserted < 0 && inserted != kErrDbSeekPositionInSet) return true;
        }
        *added = room.take;
        return true;
    });
    return rc < 0 ? rc : result;
}

// A new set of the front capacity goes in front of the chain (every set of which is at M).
int AddFrontSet(HeaderBlock& header, DatabaseCache& cache, int32_t* head) {
    int32_t front = 0;
    int rc = NewPositionSet(header, cache, FrontSetCapacity(header.BlockSize()), nullptr,
                            nullptr, &front);
    if (rc < 0) return rc;
    PositionSetBlock set;
    int32_t old_head = *head;
    int32_t old_previous = kNoPosition;
    if (old_head > 0) {
        rc = LoadPositionSet(header, cache, set, old_head);
        if (rc < 0) return rc;
        old_previous = set.Previous();
        set.SetPrevious(front);
        set.MarkObjectDirty();
    }
    rc = LoadPositionSet(header, cache, set, front);
    if (rc < 0) return rc;
    set.SetNext(old_head > 0 ? old_head : kNoPosition);
    set.SetPrevious(old_previous);
    set.MarkObjectDirty();
    *head = front;
    return kOk;
}

}  // namespace

int AddPositionToChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                       int32_t position, TableBlockLists* table) {
    return AddPositionsToChain(header, cache, head, &position, 1, table);
}

int AddPositionsToChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                        const int32_t* positions, int32_t n, TableBlockLists* table) {
    int result = kOk;
    for (int32_t done = 0; done < n;) {
        int32_t added = 0;
        int rc = FillFirstOpenSet(header, cache, head, positions + done, n - done, table, &added);
        if (rc == kErrDbSeekPositionInSet)
            result = rc;
        else if (rc < 0)
            return rc;
        if (added == 0 && (rc = AddFrontSet(header, cache, head)) < 0) return rc;
        done += added;
    }
    return result;
}

int RemovePositionFromChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                            int32_t position, TableBlockLists* table) {
    PositionSetBlock set;
    int result = kOk;
    int rc = WalkChain(header, cache, set, *head, [&](int32_t at) {
        result = set.RemovePosition(position);
        if (result == kErrDbSeekPositionNotInSet) {
            result = kOk;
            return false;
        }
        if (result < 0) return true;
        set.MarkObjectDirty();
        if (set.Count() > 0) return true;
        if (at == *head) *head = set.Next();
        set.AttachImage(nullptr, 0);
        result = FreePositionSet(header, cache, at, table);
        return true;
    });
    return rc < 0 ? rc : result;
}

int32_t OrdinalInChain(HeaderBlock& header, DatabaseCache& cache, int32_t head,
                       int32_t position) {
    PositionSetBlock set;
    int32_t before = 0;
    int32_t result = kErrDbSeekPositionNotInSet;
    int rc = WalkChain(header, cache, set, head, [&](int32_t) {
        int index = set.FindPosition(position);
        if (index >= 0) {
            result = before + index;
            return true;
        }
        before += set.Count();
        return false;
    }, true);
    return rc < 0 ? rc : result;
}

int32_t PositionAtOrdinal(HeaderBlock& header, DatabaseCache& cache, int32_t head,
                          int32_t ordinal, ChainPlace* place) {
    if (ordinal < 0) return kErrDbSeekPositionNotInSet;
    PositionSetBlock set;
    int32_t before = 0;
    int32_t result = kErrDbSeekPositionNotInSet;
    int rc = WalkChain(header, cache, set, head, [&](int32_t at) {
        if (ordinal < before + set.Count()) {
            result = set.PositionAt(ordinal - before);
            if (place) *place = ChainPlace{at, ordinal - before};
            return true;
        }
        before += set.Count();
        return false;
    }, true);
    return rc < 0 ? rc : result;
}

int32_t StepInChain(HeaderBlock& header, DatabaseCache& cache, int32_t position, bool forward,
                    ChainPlace* place) {
    PositionSetBlock set;
    if (place->set <= 0 || ReachPositionSet(header, cache, set, place->set, true) < 0 ||
        place->index >= set.Count() || set.PositionAt(place->index) != position)
        return kErrDbBlockInvalid;
    int32_t index = place->index + (forward ? 1 : -1);
    int32_t at = place->set;
    // Empty sets are passed over (a chain frees them, but a file may hold one).
    for (int32_t steps = 0; index < 0 || index >= set.Count(); ++steps) {
        if (steps > ChainBudget(header)) return kErrDbBlockInvalid;
        at = forward ? set.Next() : set.Previous();
        if (at <= 0) return kErrDbSeekPositionNotInSet;
        int rc = ReachPositionSet(header, cache, set, at, true);
        if (rc < 0) return rc;
        index = forward ? 0 : set.Count() - 1;
    }
    *place = ChainPlace{at, index};
    return set.PositionAt(index);
}

int32_t CountChainPositions(HeaderBlock& header, DatabaseCache& cache, int32_t head) {
    PositionSetBlock set;
    int32_t total = 0;
    int rc = WalkChain(header, cache, set, head, [&](int32_t) {
        total += set.Count();
        return false;
    }, true);
    return rc < 0 ? rc : total;
}

int32_t ReadSetPositions(HeaderBlock& header, DatabaseCache& cache, int32_t set_position,
                         int32_t* buffer, int32_t n) {
    return ReadSetPositionsFrom(header, cache, set_position, 0, buffer, n);
}

int32_t ReadSetPositionsFrom(HeaderBlock& header, DatabaseCache& cache, int32_t set_position,
                             int32_t from, int32_t* buffer, int32_t n) {
    PositionSetBlock set;
    if (from < 0 || ReachPositionSet(header, cache, set, set_position, true) < 0) return 0;
    const int32_t count = std::min(n, set.Count() - from);
    for (int32_t i = 0; i < count; ++i) buffer[i] = set.PositionAt(from + i);
    return std::max(count, 0);
}

}  // namespace symstore
