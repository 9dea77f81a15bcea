/*
 * Keeps a chained hash table of record positions in memory and moves one cursor through it.
 * InsertEntry and Search pick a bucket from the hash of the first key field; Search then reads
 * stored records to compare whole keys, so the kept hash only rules entries out. The cursor is an
 * item number together with its bucket, and RemoveCurrent and the steps go on from where an
 * earlier call left it. Steps follow bucket and chain order.
 */
#include "ext/symstore/database/hash_index.h"

#include <algorithm>

#include "common/error_codes.h"
#include "ext/symstore/database/table_object.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

HashIndex::HashIndex(IndexDefinition& definition) : IndexAccess(definition) {
    Attach(definition);
    // Needs buckets_ from Attach. The table starts with B heads and B overflow items, and the cap
    // on B keeps 2 * B within an int32_t.
    ResetItems(2 * buckets_);
}

// The items stay as they are, so chains already built can be reached only while a new definition
// gives the same size. A size of 0 or less becomes one bucket, which keeps BucketOf from dividing
// by zero.
void HashIndex::Attach(IndexDefinition& definition) {
    IndexAccess::Attach(definition);
    buckets_ = std::clamp(definition.SizeValue(), 1, kMaxHashBuckets);
}

void HashIndex::ResetItems(int32_t capacity) {
    items_.assign(static_cast<size_t>(capacity), Item{0, 0, 0});
    free_head_ = 0;
    ChainFree(buckets_);
    entries_ = 0;
    ClearCursor();
}

// Runs downwards so that the lowest item is handed out first. With 4 buckets and 8 items, starting
// from 4 gives the free list 4, 5, 6, 7.
void HashIndex::ChainFree(int32_t from) {
    int32_t capacity = static_cast<int32_t>(items_.size());
    for (int32_t i = capacity - 1; i >= from; --i) {
        items_[static_cast<size_t>(i)] = Item{0, free_head_, 0};
        free_head_ = i;
    }
}

void HashIndex::ClearCursor() {
    cursor_item_ = -1;
    cursor_bucket_ = -1;
}

int32_t HashIndex::CurrentPosition() {
    return cursor_item_ < 0 ? kErrDbRecordNotFound : items_[static_cast<size_t>(cursor_item_)].position;
}

// Links only lead forwards, so this walks from the head of cursor_bucket_, which must be the
// item's own bucket. Gives -1 for a head.
int32_t HashIndex::Predecessor(int32_t item) const {
    for (int32_t at = cursor_bucket_;;) {
        int32_t next = items_[static_cast<size_t>(at)].next;
        if (next == item) return at;
        if (next == 0) return -1;
        at = next;
    }
}

int32_t HashIndex::LastOfChain(int32_t head) const {
    int32_t at = head;
    while (items_[static_cast<size_t>(at)].next != 0) at = items_[static_cast<size_t>(at)].next;
    return at;
}

// Entries already there are not checked for the same key or position; one entry per record is the
// caller's duty.
int HashIndex::InsertEntry(Database, const RecordBuffer& key, int32_t position) {
    if (entries_ >= kMaxHashEntries) return kErrInsufficientMemory;
    if (Definition().KeyCount() == 0) return kErrDbKeyNotFound;
    const uint32_t hash = key.KeyHash(Definition().Keys().front());
    int32_t bucket = BucketOf(hash);
    cursor_bucket_ = bucket;
    Item& head = items_[static_cast<size_t>(bucket)];
    if (head.position == 0) {
        head = Item{position, 0, hash};
        ++entries_;
        cursor_item_ = bucket;
        return kOk;
    }
    // With no free item left the table grows by B items: with 4 buckets, 8 items become 12 and 8
    // to 11 are free. The bucket count stays, so no entry changes its chain.
    if (free_head_ == 0) {
        int64_t grown = std::min<int64_t>(int64_t{static_cast<int32_t>(items_.size())} + buckets_,
                                          kMaxHashEntries);
        int32_t from = static_cast<int32_t>(items_.size());
        if (grown <= from) return kErrInsufficientMemory;
        items_.resize(static_cast<size_t>(grown), Item{0, 0, 0});
        ChainFree(from);
    }
    int32_t item = free_head_;
    free_head_ = items_[static_cast<size_t>(item)].next;
    // The resize may have moved the items, so the head is looked up anew. A chain A, B becomes A,
    // C, B without a walk to its end.
    Item& head_again = items_[static_cast<size_t>(bucket)];
    items_[static_cast<size_t>(item)] = Item{position, head_again.next, hash};
    head_again.next = item;
    ++entries_;
    cursor_item_ = item;
    return kOk;
}

// The key's hash picks the bucket even in a search by position, so `key` must hold the key the
// record was entered with. With exact 1 only the position can match; otherwise an equal key does
// too, whichever comes first in the chain.
int HashIndex::Search(Database db, const RecordBuffer& key, int32_t position, int exact) {
    if (Definition().KeyCount() == 0) return kErrDbKeyNotFound;
    KeyField first = Definition().Keys().front();
    uint32_t hash = key.KeyHash(first);
    int32_t bucket = BucketOf(hash);
    cursor_bucket_ = bucket;
    cursor_item_ = bucket;
    // An empty head means an empty chain, because RemoveCurrent moves the next entry up into a
    // head.
    if (items_[static_cast<size_t>(bucket)].position == 0) {
        ClearCursor();
        return kErrDbRecordNotFound;
    }
    RecordBuffer stored;
    const std::vector<KeyField>& keys = Definition().Keys();
    for (int32_t at = bucket;;) {
        const Item& item = items_[static_cast<size_t>(at)];
        const int32_t p = item.position;
        if (p > 0) {
            // A record that cannot be read counts as no match and the search goes on.
            bool found = position > 0 && p == position;
            if (!found && exact != 1 && item.hash == hash && key.Layout() &&
                LoadRecordView(db, *key.Layout(), p, stored) == kOk)
                found = key.KeysDiffer(keys, stored.ConstData()) == 0;
            if (found) {
                cursor_item_ = at;
                return kOk;
            }
        }
        at = items_[static_cast<size_t>(at)].next;
        if (at == 0) break;
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

int HashIndex::RemoveCurrent(Database, TableObject&) {
    if (cursor_item_ < 0) return kErrDbUpdateIndex;
    int32_t c = cursor_item_;
    int32_t n = items_[static_cast<size_t>(c)].next;
    // Copying the successor over the removed entry keeps heads in place and saves a walk. In a
    // chain 2, 9, 6, removing at 2 puts the entry of 9 and its link to 6 into item 2 and frees 9;
    // the cursor then stands on the following entry.
    if (n >= 1) {
        items_[static_cast<size_t>(c)] = items_[static_cast<size_t>(n)];
        items_[static_cast<size_t>(n)] = Item{0, free_head_, 0};
        free_head_ = n;
    } else if (c < buckets_) {
        // The cursor stays on the emptied head: CurrentPosition gives 0, yet Next and Prev can
        // still step from here.
        items_[static_cast<size_t>(c)].position = 0;
    } else {
        int32_t before = Predecessor(c);
        if (before < 0) return kErrDbUpdateIndex;
        items_[static_cast<size_t>(before)].next = 0;
        items_[static_cast<size_t>(c)] = Item{0, free_head_, 0};
        free_head_ = c;
        cursor_item_ = before;
    }
    --entries_;
    return kOk;
}

// Drops all entries at once, without the base's removal one by one, and keeps the items gained by
// growth.
int HashIndex::ClearIndex(Database, TableObject&) {
    ResetItems(static_cast<int32_t>(items_.size()));
    return kOk;
}

int HashIndex::First(Database) {
    for (int32_t b = 0; b < buckets_; ++b) {
        if (items_[static_cast<size_t>(b)].position != 0) {
            cursor_bucket_ = b;
            cursor_item_ = b;
            return kOk;
        }
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

int HashIndex::Last(Database) {
    for (int32_t b = buckets_ - 1; b >= 0; --b) {
        if (items_[static_cast<size_t>(b)].position != 0) {
            cursor_bucket_ = b;
            // Starting at the chain's end makes Prev visit entries in the reverse order of Next.
            cursor_item_ = LastOfChain(b);
            return kOk;
        }
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

int HashIndex::Next(Database) {
    if (cursor_item_ < 0) return kErrDbRecordNotFound;
    int32_t next = items_[static_cast<size_t>(cursor_item_)].next;
    if (next != 0) {
        cursor_item_ = next;
        return kOk;
    }
    for (int32_t b = cursor_bucket_ + 1; b < buckets_; ++b) {
        if (items_[static_cast<size_t>(b)].position != 0) {
            cursor_bucket_ = b;
            cursor_item_ = b;
            return kOk;
        }
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

int HashIndex::Prev(Database) {
    if (cursor_item_ < 0) return kErrDbRecordNotFound;
    if (cursor_item_ >= buckets_) {
        int32_t before = Predecessor(cursor_item_);
        if (before < 0) {
            ClearCursor();
            return kErrDbRecordNotFound;
        }
        cursor_item_ = before;
        return kOk;
    }
    for (int32_t b = cursor_bucket_ - 1; b >= 0; --b) {
        if (items_[static_cast<size_t>(b)].position != 0) {
            cursor_bucket_ = b;
            cursor_item_ = LastOfChain(b);
            return kOk;
        }
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

// Equal keys share a chain, but entries of other keys can lie between them, so the whole rest of
// the chain is searched.
int HashIndex::NextSameKey(Database db, TableObject& table) {
    if (cursor_item_ < 0 || items_[static_cast<size_t>(cursor_item_)].next == 0) {
        ClearCursor();
        return kErrDbRecordNotFound;
    }
    RecordBuffer here;
    int rc = LoadRecordView(db, table.Layout(), CurrentPosition(), here);
    if (rc < 0) return rc;
    const std::vector<KeyField>& keys = Definition().Keys();
    const uint32_t hash = items_[static_cast<size_t>(cursor_item_)].hash;
    RecordBuffer other;
    for (int32_t at = items_[static_cast<size_t>(cursor_item_)].next; at != 0;
         at = items_[static_cast<size_t>(at)].next) {
        const Item& item = items_[static_cast<size_t>(at)];
        if (item.hash == hash && LoadRecordView(db, table.Layout(), item.position, other) == kOk &&
            here.KeysDiffer(keys, other.ConstData()) == 0) {
            cursor_item_ = at;
            return kOk;
        }
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

// Each step back is a new walk from the head. Starting on a head leaves the cursor there, while a
// search without a match clears it.
int HashIndex::PrevSameKey(Database db, TableObject& table) {
    if (cursor_item_ < 0 || cursor_item_ < buckets_) return kErrDbRecordNotFound;
    RecordBuffer here;
    int rc = LoadRecordView(db, table.Layout(), CurrentPosition(), here);
    if (rc < 0) return rc;
    const std::vector<KeyField>& keys = Definition().Keys();
    const uint32_t hash = items_[static_cast<size_t>(cursor_item_)].hash;
    RecordBuffer other;
    while (cursor_item_ >= buckets_) {
        int32_t before = Predecessor(cursor_item_);
        if (before < 0) break;
        cursor_item_ = before;
        const Item& item = items_[static_cast<size_t>(before)];
        if (item.hash == hash && LoadRecordView(db, table.Layout(), item.position, other) == kOk &&
            here.KeysDiffer(keys, other.ConstData()) == 0)
            return kOk;
    }
    ClearCursor();
    return kErrDbRecordNotFound;
}

// Positions can repeat: the cursor's record comes first and again within its chain. With 4 buckets
// and the cursor in bucket 3, the chains follow in the order 3, 0, 2.
int HashIndex::NeighbourPositions(Database, int32_t* out, int32_t max) {
    if (cursor_item_ < 0 || max <= 0) return 0;
    int32_t n = 0;
    auto add = [&](int32_t position) {
        if (position != 0 && n < max) out[n++] = position;
    };
    auto add_chain = [&](int32_t head) {
        for (int32_t at = head; n < max;) {
            add(items_[static_cast<size_t>(at)].position);
            at = items_[static_cast<size_t>(at)].next;
            if (at == 0) break;
        }
    };
    add(items_[static_cast<size_t>(cursor_item_)].position);
    add_chain(cursor_bucket_);
    add_chain(cursor_bucket_ + 1 < buckets_ ? cursor_bucket_ + 1 : 0);
    add_chain(cursor_bucket_ > 0 ? cursor_bucket_ - 1 : 0);
    return n;
}

// The test-support functions (testing/hash_index_testing.h).

int32_t Buckets(const HashIndex& index) {
    return index.buckets_;
}

int32_t Entries(const HashIndex& index) {
    return index.entries_;
}

}  // namespace symstore
