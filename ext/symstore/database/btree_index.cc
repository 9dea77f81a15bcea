#include "ext/symstore/database/btree_index.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/position_chain.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace btree_node;
using Entry = BTreeIndex::Entry;

namespace btree_node {

// One node of the tree, viewed in its cached block.
class Node : public BlockObject {
public:
    explicit Node(int32_t capacity) : capacity_(capacity) {}

    bool IsSlotted() const override { return false; }
    int32_t Size() const override { return capacity_ * kEntrySize + 8; }
    int Validate() const override {
        if (!ConstData()) return kOk;
        if (ImageCapacity() < Size()) return kErrDbIndexNodeInvalid;
        if (Next() < kNoPosition || Previous() < kNoPosition || Parent() < kNoPosition)
            return kErrDbInvalidSeekPosition;
        if (ConstData()[kLeaf] > 1) return kErrDbIndexNodeInvalid;
        if (Count() > capacity_) return kErrDbInternal;
        return kOk;
    }

    int32_t Next() const { return GetI32(ConstData() + kNext); }
    void SetNext(int32_t p) { PutI32(Data() + kNext, p); }
    int32_t Previous() const { return GetI32(ConstData() + kPrevious); }
    void SetPrevious(int32_t p) { PutI32(Data() + kPrevious, p); }
    int32_t Parent() const { return GetI32(ConstData() + kParent); }
    void SetParent(int32_t p) { PutI32(Data() + kParent, p); }
    int32_t Count() const { return GetU16(ConstData() + kCount); }
    bool Leaf() const { return ConstData()[kLeaf] == 1; }

    const uint8_t* EntryAt(int32_t i) const { return ConstData() + kEntries + (i - 1) * kEntrySize; }
    uint8_t* EntryAt(int32_t i) { return Data() + kEntries + (i - 1) * kEntrySize; }
    int32_t Pointer(int32_t i) const {
        return i == 0 ? GetI32(ConstData() + kPointer0) : GetI32(EntryAt(i) + 8);
    }
    void SetPointer(int32_t i, int32_t p) {
        if (i == 0)
            PutI32(Data() + kPointer0, p);
        else
            PutI32(EntryAt(i) + 8, p);
    }
    int32_t Prefix(int32_t i) const { return GetI32(EntryAt(i)); }
    int32_t KeyRecord(int32_t i) const { return GetI32(EntryAt(i) + 4); }
    void SetKey(int32_t i, int32_t prefix, int32_t key_record) {
        PutI32(EntryAt(i), prefix);
        PutI32(EntryAt(i) + 4, key_record);
    }

    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(Count()) + 1);  // room for the one a split adds
        for (int32_t i = 0; i < Count(); ++i)
            entries.push_back(i == 0 ? Entry{0, 0, Pointer(0)}
                                     : Entry{Prefix(i), KeyRecord(i), Pointer(i)});
        return entries;
    }
    void SetEntries(const std::vector<Entry>& entries) {
        std::memset(Data() + kPointer0, 0, static_cast<size_t>(Size() - kPointer0));
        for (size_t i = 0; i < entries.size(); ++i) {
            auto at = static_cast<int32_t>(i);
            SetPointer(at, entries[i].pointer);
            if (at >= 1) SetKey(at, entries[i].prefix, entries[i].key_record);
        }
        PutU16(Data() + kCount, static_cast<uint16_t>(entries.size()));
        MarkObjectDirty();
    }

    // Makes room at pointer number i (1 <= i <= n < C) for the entry.
    void InsertAt(int32_t i, const Entry& entry) {
        int32_t n = Count();
        std::memmove(EntryAt(i + 1), EntryAt(i), static_cast<size_t>((n - i) * kEntrySize));
        SetKey(i, entry.prefix, entry.key_record);
        SetPointer(i, entry.pointer);
        PutU16(Data() + kCount, static_cast<uint16_t>(n + 1));
        MarkObjectDirty();
    }

    int ChildIndex(int32_t child) const {
        for (int32_t i = 0; i < Count(); ++i)
            if (Pointer(i) == child) return i;
        return kErrDbIndexNodeNotFound;
    }

private:
    int32_t capacity_;
};

}  // namespace btree_node

namespace {

// A tree deeper than this would need more keys than a file can hold: a cycle in damaged nodes.
constexpr int32_t kMaxDepth = 64;

// Searches with keys in random order rarely find their place in the leaf of the search before.
constexpr int32_t kHintSteadyMisses = 4;
constexpr int32_t kHintRetryEvery = 16;

// A walk reads ahead the records of at most this many positions at once (of which at most
// DatabaseCache::kReadAheadBlocks blocks are read; most records are often kept as copies).
constexpr int32_t kAheadPositions = 4 * DatabaseCache::kReadAheadBlocks;

// How many leading bytes of their keys two key prefixes share (4: equal prefixes).
int32_t SharedPrefixBytes(int32_t a, int32_t b) {
    const auto differ = static_cast<uint32_t>(a ^ b);
    return differ == 0 ? 4 : std::countl_zero(differ) / 8;
}

// A set of chain heads that may answer yes for a head it does not hold (about one in 32),
// never no for one it holds: one bit per hash, at least 32 bits per head.
class HeadFilter {
public:
    explicit HeadFilter(const std::vector<int32_t>& heads) {
        const size_t wanted = std::max<size_t>(64, heads.size() * 32);
        const int bits = std::bit_width(wanted - 1);
        shift_ = 32 - bits;
        words_.assign(size_t{1} << (bits - 6), 0);
        for (const int32_t head : heads) {
            const uint32_t hash = Hash(head);
            words_[hash >> 6] |= uint64_t{1} << (hash & 63);
        }
    }
    bool MayHold(int32_t head) const {
        const uint32_t hash = Hash(head);
        return (words_[hash >> 6] >> (hash & 63)) & 1;
    }

private:
    uint32_t Hash(int32_t head) const {
        return (static_cast<uint32_t>(head) * 2654435761u) >> shift_;
    }
    std::vector<uint64_t> words_;
    int shift_ = 0;
};

int32_t Capacity(Database db, const IndexDefinition& definition) {
    return std::min(definition.SizeValue(), NodeCapacity(db.header->BlockSize()));
}

int LoadNode(Database db, Node& node, int32_t position) {
    int32_t size = db.header->BlockSize();
    int32_t block = position - kKindWordSize;
    if (position % size != kKindWordSize || block < size || block >= db.header->FileEnd())
        return kErrDbInvalidSeekPosition;
    int rc = node.LoadRawBlockObject(*db.cache, position);
    if (rc < 0) return rc;
    if (KindOfBlock(node.Block()) != BlockKind::kBTreeNode ||
        OwnPositionOfBlock(node.Block()) != block)
        return kErrDbIndexNodeInvalid;
    return kOk;
}

int FixChildParents(Database db, int32_t capacity, int32_t position) {
    Node node(capacity);
    int rc = LoadNode(db, node, position);
    if (rc < 0) return rc;
    if (node.Leaf()) return kOk;
    Node child(capacity);
    for (int32_t i = 0; i < node.Count(); ++i) {
        if ((rc = LoadNode(db, child, node.Pointer(i))) < 0) return rc;
        if (child.Parent() != position) {
            child.SetParent(position);
            child.MarkObjectDirty();
        }
    }
    return kOk;
}

}  // namespace

int BTreeIndex::Open(Database db) {
    Node root(Capacity(db, Definition()));
    int rc = LoadNode(db, root, Definition().Root());
    if (rc < 0) return rc;
    empty_ = root.Count() == 0;
    return kOk;
}

int BTreeIndex::CompareWithRecord(Database db, const RecordBuffer& key, int32_t record,
                                  int* result) {
    return CompareWithRecord(db, key, Definition().Keys(), record, result);
}

int BTreeIndex::KeyImage(Database db, const RecordBuffer& key, const std::vector<KeyField>& keys,
                         int32_t record, RecordBuffer& view, const uint8_t** image) {
    // A kept copy serves when it is whole, or holds every byte the comparison reads.
    int32_t held = 0;
    bool whole = false;
    *image = db.cache->RecordImages().FindLeading(record, &held, &whole);
    if (*image && (whole || key.KeyBytesEnd(keys, *image, held) <= held)) return kOk;
    // Key records are kept always: a search compares with the same few again and again.
    int32_t length = 0;
    int rc = StoredRecordImage(db, *key.Layout(), record, view, image, &length, false);
    if (rc == kOk && *image == view.ConstData())
        db.cache->RecordImages().Put(record, *image, length);
    return rc;
}

int BTreeIndex::CompareWithRecord(Database db, const RecordBuffer& key,
                                  const std::vector<KeyField>& keys, int32_t record, int* result) {
    RecordBuffer view;
    const uint8_t* image = nullptr;
    int rc = KeyImage(db, key, keys, record, view, &image);
    if (rc < 0) return rc;
    *result = key.CompareRecordKey(keys, image);
    return kOk;
}

BTreeIndex::SearchKey BTreeIndex::MakeSearchKey(const RecordBuffer& key, int32_t position) const {
    const std::vector<KeyField>& keys = Definition().Keys();
    const uint64_t head = Definition().PrefixDecides() ? 0 : key.KeyHead(keys.front());
    const uint32_t digest_tag = Definition().PrefixDecides() ? 0 : key.KeyDigestTag(keys);
    // The head's last text byte is 0: the text ends inside it.
    const bool head_ends_text = head != 0 && ((head >> 8) & 0xFF) == 0;
    const uint32_t short_tag = head_ends_text ? key.ShortKeyDigestTag(keys) : 0;
    return SearchKey{key,
                     keys,
                     key.KeyPrefix(keys.front()),
                     head,
                     position,
                     digest_tag,
                     digest_tag != 0 ? key.KeyDigest(keys) : 0,
                     short_tag,
                     short_tag != 0 ? key.ShortKeyDigest(keys) : 0};
}

int BTreeIndex::CompareWithKeyRecord(Database db, const SearchKey& key, int32_t record,
                                     int* result) {
    RecordImageCache& copies = db.cache->RecordImages();
    if (key.digest_tag != 0) {
        uint64_t digest = 0;
        if (!copies.FindDigest(record, key.digest_tag, &digest)) {
            RecordBuffer view;
            const uint8_t* image = nullptr;
            int rc = KeyImage(db, key.record, key.keys, record, view, &image);
            if (rc < 0) return rc;
            digest = key.record.KeyDigest(key.keys, image);
            copies.SetDigest(record, key.digest_tag, digest);
        }
        *result = key.digest < digest ? -1 : key.digest > digest ? 1 : 0;
        return kOk;
    }
    // One look at the table gives the head and where the copy lies; the copy is read only
    // when the head does not decide.
    uint64_t kept = 0;
    const uint8_t* copy = copies.FindCopyAndHead(record, &kept);
    if (key.head == 0) kept = 0;
    const bool head_fits = kept != 0 && (kept & 0xFF) == (key.head & 0xFF);
    if (head_fits && (kept >> 8) != (key.head >> 8)) {
        *result = (key.head >> 8) < (kept >> 8) ? -1 : 1;
        return kOk;
    }
    // Equal heads that end the key's text end the record's text as well, with the same bytes:
    // the short-key digests decide.
    const bool short_decides = head_fits && key.short_tag != 0;
    if (uint64_t digest = 0; short_decides && copies.FindDigest(record, key.short_tag, &digest)) {
        *result = key.short_digest < digest ? -1 : key.short_digest > digest ? 1 : 0;
        return kOk;
    }
    RecordBuffer view;
    const uint8_t* image = nullptr;
    if (copy) {
        int32_t held = 0;
        bool whole = false;
        image = RecordImageCache::LeadingBytes(copy, &held, &whole);
        if (!whole && key.record.KeyBytesEnd(key.keys, image, held) > held) image = nullptr;
    }
    if (!image) {
        int rc = KeyImage(db, key.record, key.keys, record, view, &image);
        if (rc < 0) return rc;
    }
    *result = key.record.CompareRecordKey(key.keys, image);
    // Kept only when a copy of the record is (the image read is the stored record's), and
    // never in place of another index's head: indexes that share key records would otherwise
    // take turns making heads that the other one cannot use.
    if (key.head != 0 && kept == 0)
        copies.SetHead(record, key.record.KeyHead(key.keys.front(), image));
    if (short_decides)
        copies.SetDigest(record, key.short_tag, key.record.ShortKeyDigest(key.keys, image));
    return kOk;
}

int BTreeIndex::CompareEntry(Database db, const SearchKey& key, int32_t prefix, int32_t key_record,
                             int* result) {
    if (key.prefix != prefix) {
        *result = key.prefix < prefix ? -1 : 1;
        return kOk;
    }
    if (Definition().PrefixDecides() || (key.position > 0 && key_record == key.position)) {
        *result = 0;
        return kOk;
    }
    return CompareWithKeyRecord(db, key, key_record, result);
}

int BTreeIndex::EnterPointer(Database db, int32_t pointer, bool last_of_set, bool read_ahead) {
    if (pointer > 0) {
        cursor_record_ = pointer;
        set_index_ = 0;
        return kOk;
    }
    int32_t head = -pointer;
    set_index_ = 0;
    if (last_of_set) {
        int32_t count = CountChainPositions(*db.header, *db.cache, head);
        if (count <= 0) return count < 0 ? count : kErrDbRecordNotFound;
        set_index_ = count - 1;
    }
    int rc = EnterChainAt(db, head);
    if (rc == kOk && read_ahead && !last_of_set) ReadChainAhead(db, head);
    return rc == kErrDbSeekPositionNotInSet ? kErrDbRecordNotFound : rc;  // an empty chain
}

void BTreeIndex::ReadChainAhead(Database db, int32_t head) {
    // A reader may want only the chain's first records: a walk that goes on reads on.
    chain_ahead_head_ = head;
    chain_ahead_until_ = ReadPositionsAhead(db, head, 0, DatabaseCache::kReadAheadBlocks);
}

void BTreeIndex::ReadChainOnward(Database db, int32_t head) {
    if (head != chain_ahead_head_) {
        chain_ahead_head_ = head;
        chain_ahead_until_ = set_index_;
    }
    if (set_index_ < chain_ahead_until_ || place_record_ != cursor_record_ || place_.set <= 0)
        return;
    chain_ahead_until_ =
        set_index_ + std::max(ReadPositionsAhead(db, place_.set, place_.index, kAheadPositions), 1);
}

int32_t BTreeIndex::ReadPositionsAhead(Database db, int32_t set, int32_t from, int32_t limit) {
    int32_t positions[kAheadPositions];
    const int32_t n = ReadSetPositionsFrom(*db.header, *db.cache, set, from, positions,
                                           std::min(limit, kAheadPositions));
    const RecordImageCache& copies = db.cache->RecordImages();
    for (int32_t i = 0; i < n; ++i) copies.PrefetchSlot(positions[i]);
    int32_t unread[kAheadPositions];
    int32_t index_of[kAheadPositions];  // of each unread one in `positions`
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (copies.Find(positions[i])) continue;
        unread[m] = positions[i];
        index_of[m++] = i;
    }
    const int32_t covered = db.cache->ReadAhead(unread, m);
    return covered < m ? index_of[covered] : n;
}

void BTreeIndex::ReadEntriesAhead(Database db, const Node& leaf, int32_t node, int32_t entry) {
    if (entry < 1 || (node == ahead_node_ && entry < ahead_until_)) return;
    // While the block cache has room every block read stays there: a walk reads each once.
    const NodePool& pool = db.cache->Pool();
    if (pool.NodeCount() < pool.MaxNodes()) return;
    // Each entry's record, or its chain's first set and key record (one of the chain's).
    int32_t positions[kAheadPositions];
    int32_t entry_of[kAheadPositions];
    bool is_record[kAheadPositions];
    const RecordImageCache& copies = db.cache->RecordImages();
    int32_t n = 0;
    int32_t i = entry;
    for (; i < leaf.Count() && n + 2 <= kAheadPositions &&
           SharedPrefixBytes(walk_prefix_, leaf.Prefix(i)) >= walk_shared_;
         ++i) {
        const int32_t pointer = leaf.Pointer(i);
        const int32_t record = pointer > 0 ? pointer : leaf.KeyRecord(i);
        if (pointer < 0) {
            positions[n] = -pointer;
            is_record[n] = false;
            entry_of[n++] = i;
        }
        if (record > 0) {
            copies.PrefetchSlot(record);
            positions[n] = record;
            is_record[n] = true;
            entry_of[n++] = i;
        }
    }
    int32_t m = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (is_record[k] && copies.Find(positions[k])) continue;
        positions[m] = positions[k];
        entry_of[m++] = entry_of[k];
    }
    const int32_t covered = db.cache->ReadAhead(positions, m);
    ahead_node_ = node;
    ahead_until_ = covered < m ? entry_of[covered] : i;
}

int BTreeIndex::EnterChainAt(Database db, int32_t head) {
    cursor_record_ = PositionAtOrdinal(*db.header, *db.cache, head, set_index_, &place_);
    place_record_ = cursor_record_;
    return cursor_record_ < 0 ? cursor_record_ : kOk;
}

int BTreeIndex::StepWithinChain(Database db, int32_t head, bool forward) {
    if (!forward && set_index_ == 0) return kErrDbRecordNotFound;
    if (place_record_ == cursor_record_ && cursor_record_ > 0) {
        int32_t next = StepInChain(*db.header, *db.cache, cursor_record_, forward, &place_);
        if (next > 0 || next == kErrDbSeekPositionNotInSet) {
            if (next < 0) return kErrDbRecordNotFound;
            set_index_ += forward ? 1 : -1;
            cursor_record_ = next;
            place_record_ = next;
            return kOk;
        }
    }
    // The place is not known (or no longer holds the record): count from the head.
    if (forward) {
        int32_t count = CountChainPositions(*db.header, *db.cache, head);
        if (count < 0) return count;
        if (set_index_ + 1 >= count) return kErrDbRecordNotFound;
    }
    set_index_ += forward ? 1 : -1;
    return EnterChainAt(db, head);
}

int BTreeIndex::SearchNode(Database db, const Node& node, const SearchKey& key, int32_t* taken,
                           int* comparison) {
    // The entries whose prefixes tie with the key's lie together, found by prefix alone; only
    // they need the key records. Below them every entry is smaller than the key.
    const int32_t n = node.Count();
    auto first_above = [&](int32_t from, bool or_equal) {
        int32_t low = from, high = n;  // the answer lies in [low, high]
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            const int32_t prefix = node.Prefix(middle);
            if (prefix > key.prefix || (or_equal && prefix == key.prefix))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const int32_t ties = first_above(1, true);
    int32_t low = ties, high = first_above(ties, false) - 1;
    *taken = ties - 1;
    *comparison = *taken >= 1 ? 1 : 0;
    // The binary search's candidates among the ties two levels below the one being compared
    // are known before it is: their copies' table slots are fetched meanwhile, so a comparison
    // seldom waits for its slot. One level below, those slots have arrived and show which
    // candidates' heads will not decide (names alike in their first bytes): their copies are
    // fetched too, so the comparison that reads one seldom waits for it either.
    const RecordImageCache& copies = db.cache->RecordImages();
    // Digests lie in a small table of their own: nothing worth fetching ahead.
    const bool ties_read = !Definition().PrefixDecides() && key.digest_tag == 0;
    auto fetch_level = [&](auto& self, int32_t from, int32_t to, int depth, auto fetch) -> void {
        if (from > to) return;
        const int32_t middle = from + (to - from) / 2;
        if (depth == 0) {
            fetch(node.KeyRecord(middle));
            return;
        }
        self(self, from, middle - 1, depth - 1, fetch);
        self(self, middle + 1, to, depth - 1, fetch);
    };
    auto fetch_slot = [&](int32_t record) { copies.PrefetchSlot(record); };
    auto fetch_copy = [&](int32_t record) { copies.PrefetchCopy(record, key.head); };
    if (ties_read) {
        fetch_level(fetch_level, low, high, 0, fetch_slot);
        fetch_level(fetch_level, low, high, 1, fetch_slot);
    }
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        if (ties_read) {
            fetch_level(fetch_level, low, high, 2, fetch_slot);
            fetch_level(fetch_level, low, high, 1, fetch_copy);
        }
        int c = 0;
        int rc = CompareEntry(db, key, node.Prefix(middle), node.KeyRecord(middle), &c);
        if (rc < 0) return rc;
        if (c >= 0) {
            *taken = middle;
            *comparison = c;
        }
        if (c == 0) break;
        if (c > 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return kOk;
}

bool BTreeIndex::InThisTree(Database db, const Node& leaf) {
    int32_t at = hint_leaf_;
    int32_t up = leaf.Parent();
    Node node(Capacity(db, Definition()));
    for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
        if (up <= 0) return at == Definition().Root();
        if (LoadNode(db, node, up) < 0 || node.Leaf()) return false;
        at = up;
        up = node.Parent();
    }
    return false;
}

int BTreeIndex::GuessEntry(Database db, const Node& leaf, const SearchKey& key, int32_t* taken,
                           int* comparison) {
    auto compare = [&](int32_t i, int* c) {
        return CompareEntry(db, key, leaf.Prefix(i), leaf.KeyRecord(i), c);
    };
    int32_t last = leaf.Count() - 1;
    int32_t guess = std::clamp(hint_entry_ + 1, 1, last);
    int c = 0;
    int rc = compare(guess, &c);
    if (rc < 0) return rc;
    if (c < 0) {
        // Below the guess: the entry in front of it may still be the one.
        if (guess == 1) return 0;
        if ((rc = compare(--guess, &c)) < 0) return rc;
        if (c < 0) return 0;
    } else if (c > 0 && guess < last) {
        int above = 0;
        if ((rc = compare(guess + 1, &above)) < 0) return rc;
        if (above >= 0) return 0;
    }
    *taken = guess;
    *comparison = c;
    return 1;
}

bool BTreeIndex::SameStartAsLast(const SearchKey& key) const {
    return hint_start_known_ && key.prefix == hint_prefix_ && key.head == hint_head_ &&
           !Definition().PrefixDecides() && (key.head != 0 || key.digest_tag != 0);
}

bool BTreeIndex::TryHintLeaf(Database db, Node& leaf, const SearchKey& key, int* comparison,
                             bool same_start) {
    if (hint_leaf_ <= 0 || (hint_failures_ > kHintSteadyMisses && !same_start)) return false;
    if (LoadNode(db, leaf, hint_leaf_) < 0 || !leaf.Leaf() || leaf.Count() < 2) return false;
    int32_t taken = 0;
    int c = 0;
    int guessed = GuessEntry(db, leaf, key, &taken, &c);
    if (guessed < 0) return false;
    if (guessed == 0 && SearchNode(db, leaf, key, &taken, &c) < 0) return false;
    if (taken < 1) return false;
    if (taken == leaf.Count() - 1 && c > 0) {
        // Past the last entry: the key must come before the next leaf's smallest key.
        int32_t next = leaf.Next();
        int order = -1;
        if (next > 0 && (CompareWithNextLeaf(db, leaf, next, key, &order) < 0 || order >= 0))
            return false;
    }
    if (!InThisTree(db, leaf)) return false;
    cursor_node_ = hint_leaf_;
    cursor_entry_ = taken;
    *comparison = c;
    return true;
}

int BTreeIndex::CompareWithNextLeaf(Database db, const Node& leaf, int32_t next,
                                    const SearchKey& key, int* order) {
    Node node(Capacity(db, Definition()));
    const int32_t parent = leaf.Parent();
    if (parent > 0 && LoadNode(db, node, parent) >= 0 && !node.Leaf()) {
        for (int32_t i = 0; i + 1 < node.Count(); ++i) {
            if (node.Pointer(i) != hint_leaf_) continue;
            if (node.Pointer(i + 1) != next) break;
            return CompareEntry(db, key, node.Prefix(i + 1), node.KeyRecord(i + 1), order);
        }
    }
    int rc = LoadNode(db, node, next);
    if (rc < 0) return rc;
    if (!node.Leaf() || node.Count() < 1) return kErrDbIndexNodeInvalid;
    int32_t smallest = node.Pointer(0);
    if (smallest < 0) smallest = PositionAtOrdinal(*db.header, *db.cache, -smallest, 0);
    if (smallest <= 0) return smallest < 0 ? smallest : kErrDbIndexNodeInvalid;
    return CompareWithRecord(db, key.record, key.keys, smallest, order);
}

int BTreeIndex::Search(Database db, const RecordBuffer& key, int32_t position, int exact) {
    pending_head_ = 0;
    walk_node_ = -1;
    ahead_node_ = -1;
    cursor_record_ = -1;
    set_index_ = 0;
    cursor_entry_ = 0;
    cursor_node_ = -1;
    last_comparison_ = 0;
    if (Definition().KeyCount() == 0 || !key.Layout()) return kErrDbKeyNotFound;
    int32_t capacity = Capacity(db, Definition());
    const SearchKey search = MakeSearchKey(key, position);
    Node node(capacity);
    int rc = kOk;
    // The comparison of the key with the entry the leaf search settled on (entry >= 1 only).
    int taken_comparison = 0;
    // A key that starts as the last one searched for (a tag's partner looked up just before
    // the tag goes in, tags of one name or class one after another) most likely lies in the
    // same leaf, next to the entry found then, even while keys come in random order: the leaf
    // is tried, and the try counts neither as a hit nor as a miss of ordered inserts.
    const bool same_start = SameStartAsLast(search);
    hint_start_known_ = true;
    hint_prefix_ = search.prefix;
    hint_head_ = search.head;
    if (TryHintLeaf(db, node, search, &taken_comparison, same_start)) {
        if (!same_start) hint_failures_ = 0;
        empty_ = false;
    } else {
        // After kHintSteadyMisses misses in a row the leaf is tried once in kHintRetryEvery
        // searches.
        if (!same_start && ++hint_failures_ == kHintSteadyMisses + kHintRetryEvery)
            hint_failures_ = kHintSteadyMisses;
        int32_t at = Definition().Root();
        if ((rc = LoadNode(db, node, at)) < 0) return rc;
        empty_ = node.Count() == 0;
        if (empty_) return kErrDbRecordNotFound;
        for (int32_t depth = 0;; ++depth) {
            if (depth > kMaxDepth) return kErrDbIndexNodeInvalid;
            if (node.Count() == 0) return kErrDbIndexNodeInvalid;
            int32_t taken = 0;
            rc = SearchNode(db, node, search, &taken, &taken_comparison);
            if (rc < 0) return rc;
            if (node.Leaf()) {
                cursor_node_ = at;
                cursor_entry_ = taken;
                hint_leaf_ = at;
                break;
            }
            at = node.Pointer(taken);
            if ((rc = LoadNode(db, node, at)) < 0) return rc;
        }
    }
    hint_entry_ = cursor_entry_;
    int32_t pointer = node.Pointer(cursor_entry_);
    int32_t record = cursor_entry_ >= 1 ? node.KeyRecord(cursor_entry_) : pointer;
    int c = 0;
    if (cursor_entry_ >= 1 && record > 0) {
        // Already compared with this entry's key record: a prefix that differs orders the
        // keys as the full comparison would, and an equal one was compared in full (or
        // decides, or is the record itself).
        c = taken_comparison;
    } else {
        if (record < 0) {
            record = PositionAtOrdinal(*db.header, *db.cache, -pointer, 0);
            if (record < 0) return record;
        }
        if (position > 0 && record == position) {
            c = 0;
        } else if ((rc = CompareWithRecord(db, key, search.keys, record, &c)) < 0) {
            return rc;
        }
    }
    last_comparison_ = c;
    if (c != 0 && cursor_entry_ == 0 && pointer < 0 && unwritten_.Holds(-pointer)) {
        // The cursor stays on the chain's first record, which a held position may come before.
        if ((rc = WriteHeldAt(db, node, cursor_node_, cursor_entry_)) < 0) return rc;
        pointer = node.Pointer(cursor_entry_);
        record = PositionAtOrdinal(*db.header, *db.cache, -pointer, 0);
        if (record < 0) return record;
    }
    if (c != 0 || pointer > 0) {
        cursor_record_ = pointer > 0 ? pointer : record;
        if (c == 0 && pointer > 0) cursor_record_ = pointer;
        return c;
    }
    if (position <= 0 || exact == 0) {
        // The cursor's record, the chain's first, is named on first use (CurrentPosition): an
        // insert that follows needs only the entry, and holds its position without reading
        // the chain.
        set_index_ = 0;
        cursor_record_ = -1;
        pending_head_ = -pointer;
        pending_last_ = false;
        pending_db_ = db;
        return kOk;
    }
    if ((rc = WriteHeldAt(db, node, cursor_node_, cursor_entry_)) < 0) return rc;
    int32_t head = -node.Pointer(cursor_entry_);
    if (position == INT32_MAX) {
        int32_t count = CountChainPositions(*db.header, *db.cache, head);
        if (count <= 0) return count < 0 ? count : kErrDbRecordNotFound;
        set_index_ = count - 1;
        return EnterChainAt(db, head);
    }
    int32_t ordinal = OrdinalInChain(*db.header, *db.cache, head, position);
    if (ordinal < 0) {
        cursor_record_ = -1;
        return kErrDbRecordNotFound;
    }
    set_index_ = ordinal;
    cursor_record_ = position;
    return kOk;
}

int BTreeIndex::KeyOfPointer(Database db, int32_t pointer, Entry* key) {
    int32_t record = pointer;
    if (pointer < 0) {
        record = PositionAtOrdinal(*db.header, *db.cache, -pointer, 0);
        if (record < 0) return record;
    }
    RecordBuffer stored;
    int rc = LoadRecordView(db, *layout_, record, stored);
    if (rc < 0) return rc;
    *key = Entry{stored.KeyPrefix(Definition().Keys().front()), record, pointer};
    return kOk;
}

int BTreeIndex::SetAncestorKey(Database db, int32_t node, int32_t prefix, int32_t key_record) {
    int32_t capacity = Capacity(db, Definition());
    Node child(capacity), parent(capacity);
    int32_t at = node;
    for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
        int rc = LoadNode(db, child, at);
        if (rc < 0) return rc;
        int32_t up = child.Parent();
        if (up <= 0) return kOk;
        if ((rc = LoadNode(db, parent, up)) < 0) return rc;
        int c = parent.ChildIndex(at);
        if (c < 0) return c;
        if (c >= 1) {
            parent.SetKey(c, prefix, key_record);
            parent.MarkObjectDirty();
            return kOk;
        }
        at = up;
    }
    return kErrDbIndexNodeInvalid;
}

int BTreeIndex::InsertEntry(Database db, const RecordBuffer& key, int32_t position) {
    place_record_ = -1;  // sets of this index may move or go from here on
    pending_head_ = 0;   // the cursor is set anew
    new_key_record_ = false;
    layout_ = key.Layout();
    if (!layout_ || Definition().KeyCount() == 0) return kErrDbKeyNotFound;
    int32_t capacity = Capacity(db, Definition());
    if (capacity < 3) return kErrDbInternal;
    Node leaf(capacity);
    int rc = LoadNode(db, leaf, Definition().Root());
    if (rc < 0) return rc;
    if (leaf.Count() == 0) {
        leaf.SetEntries({Entry{0, 0, position}});
        new_key_record_ = !Definition().PrefixDecides();
        cursor_node_ = Definition().Root();
        cursor_entry_ = 0;
        cursor_record_ = position;
        empty_ = false;
        return kOk;
    }
    if (cursor_node_ < 0) {
        rc = Search(db, key, position, 0);
        if (rc < -1 && rc != kErrDbRecordNotFound) return rc;
    }
    if ((rc = LoadNode(db, leaf, cursor_node_)) < 0) return rc;
    int32_t e = cursor_entry_;
    if (e >= leaf.Count()) return kErrDbRecordNotFound;
    if (last_comparison_ == 0) {
        if (leaf.Pointer(e) < 0) {
            rc = HoldPosition(db, leaf, e, position);
            if (rc < 0) return rc;
            if (rc > 0) {
                cursor_record_ = position;
                return kOk;
            }
        }
        int32_t pointer = leaf.Pointer(e);
        int32_t head;
        if (pointer > 0) {
            int32_t hints[] = {position, pointer, 0};
            rc = NewPositionSet(*db.header, *db.cache, 4, nullptr, hints, &head);
            if (rc < 0) return rc;
            if ((rc = AddPositionToChain(*db.header, *db.cache, &head, pointer, nullptr)) < 0) {
                FreePositionSet(*db.header, *db.cache, head, nullptr);  // in no leaf yet
                return rc;
            }
        } else {
            head = -pointer;
        }
        rc = AddPositionToChain(*db.header, *db.cache, &head, position, nullptr);
        if (head != -pointer) {
            leaf.SetPointer(e, -head);
            leaf.MarkObjectDirty();
        }
        cursor_record_ = position;
        return rc;
    }
    new_key_record_ = !Definition().PrefixDecides();
    Entry pending{key.KeyPrefix(Definition().Keys().front()), position, position};
    int32_t at = e + 1;
    int32_t node = cursor_node_;
    std::vector<int32_t> reserved;
    if ((rc = ReserveSplitNodes(db, node, &reserved)) < 0) return rc;
    if (e == 0 && last_comparison_ < 0) {
        // The new key is the leaf's smallest: it takes pointer 0, and the old pointer 0 goes
        // in as entry 1 with its own key. The old key is read before anything changes.
        Entry old{};
        if ((rc = KeyOfPointer(db, leaf.Pointer(0), &old)) < 0 ||
            (rc = SetAncestorKey(db, node, pending.prefix, position)) < 0) {
            ReleaseReservedNodes(db, reserved);
            return rc;
        }
        if ((rc = LoadNode(db, leaf, node)) < 0) {
            ReleaseReservedNodes(db, reserved);
            return rc;
        }
        leaf.SetPointer(0, position);
        leaf.MarkObjectDirty();
        pending = old;
        at = 1;
    }
    cursor_node_ = -1;  // callers search again before they step
    cursor_record_ = position;
    empty_ = false;
    rc = InsertUp(db, node, at, pending, reserved);
    ReleaseReservedNodes(db, reserved);  // any an error left unused
    return rc;
}

int BTreeIndex::ReserveSplitNodes(Database db, int32_t position, std::vector<int32_t>* reserved) {
    int32_t capacity = Capacity(db, Definition());
    Node node(capacity);
    for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
        int rc = LoadNode(db, node, position);
        if (rc < 0) break;
        if (node.Count() < capacity) return kOk;
        int32_t made = 0;
        int32_t parent = node.Parent();
        if ((rc = NewNodeBlock(db, node.Leaf(), parent, &made)) < 0) {
            node.AttachImage(nullptr, 0);
            ReleaseReservedNodes(db, *reserved);
            return rc;
        }
        reserved->push_back(made);
        if (parent <= 0) {
            if ((rc = NewNodeBlock(db, false, kNoPosition, &made)) < 0) {
                node.AttachImage(nullptr, 0);
                ReleaseReservedNodes(db, *reserved);
                return rc;
            }
            reserved->push_back(made);
            return kOk;
        }
        position = parent;
    }
    node.AttachImage(nullptr, 0);
    ReleaseReservedNodes(db, *reserved);
    return kErrDbIndexNodeInvalid;
}

void BTreeIndex::ReleaseReservedNodes(Database db, std::vector<int32_t>& reserved) {
    // Last made first, so the free list hands them out again in the order they were made.
    for (auto it = reserved.rbegin(); it != reserved.rend(); ++it)
        if (*it > 0) FreeBlock(*db.header, *db.cache, *it);
    reserved.clear();
}

int BTreeIndex::InsertUp(Database db, int32_t position, int32_t at, Entry pending,
                         std::vector<int32_t>& reserved) {
    int32_t capacity = Capacity(db, Definition());
    Node node(capacity);
    size_t next_reserved = 0;
    for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
        int rc = LoadNode(db, node, position);
        if (rc < 0) return rc;
        int32_t n = node.Count();
        if (at < 1 || at > n) return kErrDbUpdateIndex;
        if (n < capacity) {
            node.InsertAt(at, pending);
            return kOk;
        }
        std::vector<Entry> entries = node.Entries();
        entries.insert(entries.begin() + at, pending);
        auto keep = static_cast<ptrdiff_t>((entries.size() + 1) / 2);
        std::vector<Entry> left(entries.begin(), entries.begin() + keep);
        std::vector<Entry> right(entries.begin() + keep, entries.end());
        Entry separator = right.front();
        right.front().prefix = 0;
        right.front().key_record = 0;
        bool leaf = node.Leaf();
        int32_t parent = node.Parent();
        int32_t next = leaf ? node.Next() : kNoPosition;
        // Every node the split changes is loaded, and every block it needs was made
        // (ReserveSplitNodes), before the first change, so that a failure here leaves the tree
        // as it was.
        bool new_root = parent <= 0;
        if (next_reserved + (new_root ? 2 : 1) > reserved.size()) return kErrDbInternal;
        int32_t sibling_position = reserved[next_reserved];
        int32_t root_position = new_root ? reserved[next_reserved + 1] : kNoPosition;
        Node sibling(capacity), above(capacity), after(capacity);
        if ((rc = LoadNode(db, sibling, sibling_position)) < 0) return rc;
        if ((rc = LoadNode(db, above, new_root ? root_position : parent)) < 0) return rc;
        if (next > 0 && (rc = LoadNode(db, after, next)) < 0) return rc;
        int c = new_root ? 0 : above.ChildIndex(position);
        if (c < 0) return c;
        reserved[next_reserved++] = 0;  // in the tree from here on
        if (new_root) reserved[next_reserved++] = 0;
        node.SetEntries(left);
        sibling.SetEntries(right);
        if (leaf) {
            sibling.SetPrevious(position);
            sibling.SetNext(next);
            node.SetNext(sibling_position);
            if (next > 0) {
                after.SetPrevious(sibling_position);
                after.MarkObjectDirty();
            }
            if (Definition().LastLeaf() == position) Definition().SetLastLeaf(sibling_position);
        } else {
            if ((rc = FixChildParents(db, capacity, sibling_position)) < 0) return rc;
        }
        if (new_root) {
            above.SetEntries({Entry{0, 0, position},
                              Entry{separator.prefix, separator.key_record, sibling_position}});
            node.SetParent(root_position);
            node.MarkObjectDirty();
            sibling.SetParent(root_position);
            sibling.MarkObjectDirty();
            Definition().SetRoot(root_position);
            return kOk;
        }
        pending = Entry{separator.prefix, separator.key_record, sibling_position};
        at = c + 1;
        position = parent;
    }
    return kErrDbIndexNodeInvalid;
}

int BTreeIndex::RemoveCurrent(Database db, TableObject& table) {
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    if (int rc = EnterPendingChain(); rc < 0) return rc;
    place_record_ = -1;  // sets of this index may move or go from here on
    layout_ = &table.Layout();
    int32_t capacity = Capacity(db, Definition());
    Node leaf(capacity);
    int rc = LoadNode(db, leaf, cursor_node_);
    if (rc < 0) return rc;
    int32_t e = cursor_entry_;
    if (e >= leaf.Count()) return kErrDbRecordNotFound;
    if ((rc = WriteHeldAt(db, leaf, cursor_node_, e)) < 0) return rc;
    int32_t pointer = leaf.Pointer(e);
    int32_t removed = cursor_record_;
    if (pointer < 0) {
        int32_t head = -pointer;
        rc = RemovePositionFromChain(*db.header, *db.cache, &head, removed, nullptr);
        if (rc < 0) return rc;
        if ((rc = LoadNode(db, leaf, cursor_node_)) < 0) return rc;
        if (head > 0) {
            if (head != -pointer) {
                leaf.SetPointer(e, -head);
                leaf.MarkObjectDirty();
            }
            int32_t first = PositionAtOrdinal(*db.header, *db.cache, head, 0);
            if (first < 0) return first;
            // The key's key record must stay a record that carries the key.
            if (e >= 1) {
                if (leaf.KeyRecord(e) == removed) {
                    leaf.SetKey(e, leaf.Prefix(e), first);
                    leaf.MarkObjectDirty();
                }
            } else {
                Entry key{};
                if ((rc = KeyOfPointer(db, -head, &key)) < 0) return rc;
                if ((rc = SetAncestorKey(db, cursor_node_, key.prefix, first)) < 0) return rc;
            }
            cursor_node_ = -1;
            return kOk;
        }
    }
    std::vector<Entry> entries = leaf.Entries();
    bool new_smallest = false;
    Entry smallest{};
    if (e == 0 && entries.size() >= 2) {
        smallest = entries[1];
        new_smallest = true;
        entries.erase(entries.begin());
        entries.front().prefix = 0;
        entries.front().key_record = 0;
    } else {
        entries.erase(entries.begin() + e);
    }
    leaf.SetEntries(entries);
    int32_t node = cursor_node_;
    cursor_node_ = -1;
    cursor_record_ = -1;
    if (new_smallest && (rc = SetAncestorKey(db, node, smallest.prefix, smallest.key_record)) < 0)
        return rc;
    rc = Rebalance(db, node);
    Node root(capacity);
    if (LoadNode(db, root, Definition().Root()) == kOk) empty_ = root.Count() == 0;
    return rc;
}

int BTreeIndex::Rebalance(Database db, int32_t position) {
    int32_t capacity = Capacity(db, Definition());
    int32_t minimum = capacity / 2 + 1;
    Node node(capacity), parent(capacity), left(capacity), right(capacity);
    for (int32_t depth = 0; depth <= kMaxDepth; ++depth) {
        int rc = LoadNode(db, node, position);
        if (rc < 0) return rc;
        int32_t up = node.Parent();
        if (up <= 0) {
            // A root left with one child hands the root over to it.
            if (!node.Leaf() && node.Count() == 1) {
                int32_t child = node.Pointer(0);
                if ((rc = LoadNode(db, left, child)) < 0) return rc;
                left.SetParent(kNoPosition);
                left.MarkObjectDirty();
                Definition().SetRoot(child);
                node.AttachImage(nullptr, 0);
                return FreeBlock(*db.header, *db.cache, position);
            }
            return kOk;
        }
        if (node.Count() >= minimum) return kOk;
        if ((rc = LoadNode(db, parent, up)) < 0) return rc;
        int c = parent.ChildIndex(position);
        if (c < 0) return c;
        if (parent.Count() < 2) return kErrDbIndexNodeInvalid;
        int32_t li = c >= 1 ? c - 1 : 0;
        int32_t ri = li + 1;
        int32_t left_position = parent.Pointer(li);
        int32_t right_position = parent.Pointer(ri);
        if ((rc = LoadNode(db, left, left_position)) < 0) return rc;
        if ((rc = LoadNode(db, right, right_position)) < 0) return rc;
        std::vector<Entry> combined = left.Entries();
        std::vector<Entry> moved = right.Entries();
        if (moved.empty()) return kErrDbIndexNodeInvalid;
        moved.front().prefix = parent.Prefix(ri);
        moved.front().key_record = parent.KeyRecord(ri);
        combined.insert(combined.end(), moved.begin(), moved.end());
        bool leaf = left.Leaf();
        if (static_cast<int32_t>(combined.size()) > capacity) {
            auto half = static_cast<ptrdiff_t>(combined.size() / 2);
            std::vector<Entry> to_left(combined.begin(), combined.begin() + half);
            std::vector<Entry> to_right(combined.begin() + half, combined.end());
            Entry separator = to_right.front();
            to_right.front().prefix = 0;
            to_right.front().key_record = 0;
            left.SetEntries(to_left);
            right.SetEntries(to_right);
            parent.SetKey(ri, separator.prefix, separator.key_record);
            parent.MarkObjectDirty();
            if (!leaf) {
                if ((rc = FixChildParents(db, capacity, left_position)) < 0) return rc;
                if ((rc = FixChildParents(db, capacity, right_position)) < 0) return rc;
            }
            return kOk;
        }
        left.SetEntries(combined);
        if (leaf) {
            int32_t next = right.Next();
            left.SetNext(next);
            left.MarkObjectDirty();
            if (next > 0) {
                Node after(capacity);
                if ((rc = LoadNode(db, after, next)) < 0) return rc;
                after.SetPrevious(left_position);
                after.MarkObjectDirty();
            }
            if (Definition().LastLeaf() == right_position) Definition().SetLastLeaf(left_position);
        } else if ((rc = FixChildParents(db, capacity, left_position)) < 0) {
            return rc;
        }
        std::vector<Entry> above = parent.Entries();
        above.erase(above.begin() + ri);
        parent.SetEntries(above);
        right.AttachImage(nullptr, 0);
        if ((rc = FreeBlock(*db.header, *db.cache, right_position)) < 0) return rc;
        position = up;
    }
    return kErrDbIndexNodeInvalid;
}

int BTreeIndex::First(Database db) {
    Node leaf(Capacity(db, Definition()));
    cursor_node_ = -1;
    walk_node_ = -1;
    ahead_node_ = -1;
    pending_head_ = 0;
    int rc = LoadNode(db, leaf, Definition().FirstLeaf());
    if (rc < 0) return rc;
    if (leaf.Count() == 0) return kErrDbRecordNotFound;
    if ((rc = WriteHeldAt(db, leaf, Definition().FirstLeaf(), 0)) < 0) return rc;
    cursor_node_ = Definition().FirstLeaf();
    cursor_entry_ = 0;
    return EnterPointer(db, leaf.Pointer(0), false, true);
}

int BTreeIndex::Last(Database db) {
    Node leaf(Capacity(db, Definition()));
    cursor_node_ = -1;
    walk_node_ = -1;
    ahead_node_ = -1;
    pending_head_ = 0;
    int rc = LoadNode(db, leaf, Definition().LastLeaf());
    if (rc < 0) return rc;
    if (leaf.Count() == 0) return kErrDbRecordNotFound;
    if ((rc = WriteHeldAt(db, leaf, Definition().LastLeaf(), leaf.Count() - 1)) < 0) return rc;
    cursor_node_ = Definition().LastLeaf();
    cursor_entry_ = leaf.Count() - 1;
    return EnterPointer(db, leaf.Pointer(cursor_entry_), true);
}

int BTreeIndex::Step(Database db, bool forward, bool within_sets, bool defer_set) {
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    Node leaf(Capacity(db, Definition()));
    int rc = EnterPendingChain();
    if (rc >= 0) rc = LoadNode(db, leaf, cursor_node_);
    if (rc >= 0) rc = WriteHeldAt(db, leaf, cursor_node_, cursor_entry_);
    if (rc < 0) {
        cursor_node_ = -1;
        return rc;
    }
    int32_t pointer = cursor_entry_ < leaf.Count() ? leaf.Pointer(cursor_entry_) : 0;
    if (within_sets && pointer < 0) {
        rc = StepWithinChain(db, -pointer, forward);
        if (rc == kOk && forward) ReadChainOnward(db, -pointer);
        if (rc != kErrDbRecordNotFound) return rc;
    }
    int32_t entry = cursor_entry_ + (forward ? 1 : -1);
    int32_t at = cursor_node_;
    for (int32_t hops = 0; entry < 0 || entry >= leaf.Count(); ++hops) {
        if (hops > db.header->FileEnd() / db.header->BlockSize()) return kErrDbIndexNodeInvalid;
        at = forward ? leaf.Next() : leaf.Previous();
        if (at <= 0) {
            cursor_node_ = -1;
            return kErrDbRecordNotFound;
        }
        if ((rc = LoadNode(db, leaf, at)) < 0) {
            cursor_node_ = -1;
            return rc;
        }
        entry = forward ? 0 : leaf.Count() - 1;
    }
    if ((rc = WriteHeldAt(db, leaf, at, entry)) < 0) {
        cursor_node_ = -1;
        return rc;
    }
    // A walk forward over keys: a step from where the walk's last step left the cursor goes
    // on with it, any other starts one (a lookup of one key steps onto the next key once, to
    // see that it changed).
    const bool onward = forward && within_sets && !defer_set;
    if (!onward || cursor_node_ != walk_node_ || cursor_entry_ != walk_entry_) walk_keys_ = 0;
    cursor_node_ = at;
    cursor_entry_ = entry;
    walk_node_ = onward ? at : -1;
    walk_entry_ = entry;
    bool read_ahead = false;
    if (onward && entry >= 1) {
        // The walk's first two keys show how many leading bytes the keys it is after share
        // (those a caller's prefix fixes); from the third key on, a key that still shares
        // them has the next keys that do read ahead. A key that does not has left the range
        // (the caller stops there, as a rule), so nothing is read for it.
        const int32_t prefix = leaf.Prefix(entry);
        if (walk_keys_ == 0) {
            walk_prefix_ = prefix;
            walk_shared_ = 4;
        } else {
            const int32_t shared = SharedPrefixBytes(walk_prefix_, prefix);
            read_ahead = walk_keys_ >= 2 && shared >= walk_shared_;
            walk_shared_ = std::min(walk_shared_, shared);
        }
        ++walk_keys_;
    } else {
        walk_keys_ = 0;  // entry 0's key lies in an ancestor: the walk starts again after it
    }
    const int32_t pointer_there = leaf.Pointer(entry);
    if (defer_set && pointer_there < 0) {
        pending_head_ = -pointer_there;
        pending_last_ = !forward;
        pending_db_ = db;
        cursor_record_ = -1;
        return kOk;
    }
    if (read_ahead) ReadEntriesAhead(db, leaf, at, entry);
    return EnterPointer(db, pointer_there, !forward, within_sets);
}

int BTreeIndex::EnterPendingChain() {
    if (pending_head_ <= 0) return kOk;
    const int32_t head = pending_head_;
    pending_head_ = 0;
    if (unwritten_.Holds(head)) {
        Node leaf(Capacity(pending_db_, Definition()));
        int rc = LoadNode(pending_db_, leaf, cursor_node_);
        if (rc >= 0) rc = WriteHeldAt(pending_db_, leaf, cursor_node_, cursor_entry_);
        if (rc < 0) return rc;
        if (cursor_entry_ >= leaf.Count()) return kErrDbIndexNodeInvalid;
        return EnterPointer(pending_db_, leaf.Pointer(cursor_entry_), pending_last_, true);
    }
    return EnterPointer(pending_db_, -head, pending_last_, true);
}

bool BTreeIndex::CursorStandsOn(int32_t position) {
    return pending_head_ <= 0 && CurrentPosition() == position;
}

int BTreeIndex::WriteHeldAt(Database db, Node& leaf, int32_t node, int32_t entry) {
    if (unwritten_.Empty() || entry < 0 || entry >= leaf.Count()) return kOk;
    const int32_t pointer = leaf.Pointer(entry);
    if (pointer >= 0 || !unwritten_.Holds(-pointer)) return kOk;
    std::vector<int32_t>& positions = taken_;
    unwritten_.Take(-pointer, &positions);
    place_record_ = -1;  // the chain's sets may move
    int32_t head = -pointer;
    int rc = AddPositionsToChain(*db.header, *db.cache, &head, positions.data(),
                                 static_cast<int32_t>(positions.size()), nullptr);
    if (head != -pointer) {
        leaf.SetPointer(entry, -head);
        leaf.MarkObjectDirty();
    }
    if (node == cursor_node_ && entry == cursor_entry_) FollowWrittenChain(db, head, rc);
    return rc;
}

void BTreeIndex::FollowWrittenChain(Database db, int32_t head, int written) {
    if (pending_head_ > 0) pending_head_ = head;
    if (written >= 0 && pending_head_ <= 0 && cursor_record_ > 0) {
        int32_t ordinal = OrdinalInChain(*db.header, *db.cache, head, cursor_record_);
        if (ordinal >= 0) set_index_ = ordinal;
    }
}

int BTreeIndex::HoldPosition(Database db, Node& leaf, int32_t entry, int32_t position) {
    PendingAllowance& allowance = db.cache->PendingPositionAllowance();
    int rc = allowance.Full() && !unwritten_.HasRoomFor(-leaf.Pointer(entry))
                 ? kErrInsufficientMemory
                 : unwritten_.Hold(allowance, -leaf.Pointer(entry), position);
    if (rc == kErrInsufficientMemory) {
        // No room. The index holding much writes its lists out; one holding little writes
        // this chain's only, so that it does not walk its leaves for a few positions while
        // others hold the memory. Then the position is held if it can be, else added at once
        // (nothing is held for its chain any more).
        rc = unwritten_.Bytes() < allowance.limit / 8 ? WriteHeldAt(db, leaf, cursor_node_, entry)
                                                       : WritePendingPositions(db);
        if (rc < 0) return rc;
        const int32_t pointer = leaf.Pointer(entry);  // writing may have moved the head
        if (pointer >= 0) return 0;
        rc = allowance.Full() && !unwritten_.HasRoomFor(-pointer)
                 ? kErrInsufficientMemory
                 : unwritten_.Hold(allowance, -pointer, position);
        if (rc == kErrInsufficientMemory) return 0;
    }
    if (rc < 0) return rc;
    unwritten_db_ = db;
    return 1;
}

int BTreeIndex::WritePendingPositions(Database db) {
    if (unwritten_.Empty()) return kOk;
    // The chains are written in the order of their heads, which is the order of the blocks
    // their first sets lie in: the sets of many keys share a block, which is then fetched once
    // for all of them instead of once per key in key order.
    std::vector<int32_t> heads = unwritten_.Heads();
    std::sort(heads.begin(), heads.end());
    place_record_ = -1;  // the chains' sets may move
    int result = kOk;
    std::vector<std::pair<int32_t, int32_t>> moved;  // (old head, new head), by old head
    for (const int32_t old_head : heads) {
        int32_t head = old_head;
        unwritten_.Take(old_head, &taken_);
        int rc = AddPositionsToChain(*db.header, *db.cache, &head, taken_.data(),
                                     static_cast<int32_t>(taken_.size()), nullptr);
        if (rc < 0 && result == kOk) result = rc;
        if (head != old_head) moved.emplace_back(old_head, head);
    }
    // Then the leaves, in key order: every entry whose chain's head moved names the new one.
    // Most entries name no written chain: a filter passes over them without searching.
    const HeadFilter written(heads);
    Node leaf(Capacity(db, Definition()));
    const int32_t budget = db.header->FileEnd() / db.header->BlockSize();
    size_t named = 0;  // written chains some entry names
    for (int32_t at = Definition().FirstLeaf(), hops = 0; at > 0 && named < heads.size();
         ++hops) {
        int rc = hops > budget ? kErrDbIndexNodeInvalid : LoadNode(db, leaf, at);
        if (rc < 0) {
            if (result == kOk) result = rc;
            break;
        }
        for (int32_t e = 0; e < leaf.Count(); ++e) {
            const int32_t pointer = leaf.Pointer(e);
            if (pointer >= 0 || !written.MayHold(-pointer) ||
                !std::binary_search(heads.begin(), heads.end(), -pointer))
                continue;
            ++named;
            int32_t head = -pointer;
            auto to = std::lower_bound(moved.begin(), moved.end(), std::make_pair(head, 0));
            if (to != moved.end() && to->first == head) {
                head = to->second;
                leaf.SetPointer(e, -head);
                leaf.MarkObjectDirty();
            }
            if (at == cursor_node_ && e == cursor_entry_) FollowWrittenChain(db, head, result);
        }
        at = leaf.Next();
    }
    // Chains no leaf leads to (a damaged tree).
    if (named < heads.size() && result == kOk) result = kErrDbIndexNodeInvalid;
    return result;
}

BTreeIndex::~BTreeIndex() {
    if (!unwritten_.Empty() && unwritten_db_.header) WritePendingPositions(unwritten_db_);
}

int32_t BTreeIndex::CurrentPosition() {
    if (int rc = EnterPendingChain(); rc < 0) {
        cursor_record_ = -1;
        return rc;
    }
    return cursor_record_;
}

int BTreeIndex::SameKeyStep(Database db, bool forward) {
    const int32_t node = cursor_node_, entry = cursor_entry_;
    const int rc = Step(db, forward, true, true);
    if (rc < 0) return rc;
    return cursor_node_ == node && cursor_entry_ == entry ? kOk : kErrDbRecordNotFound;
}

int BTreeIndex::NextSameKey(Database db, TableObject&) { return SameKeyStep(db, true); }
int BTreeIndex::PrevSameKey(Database db, TableObject&) { return SameKeyStep(db, false); }
int BTreeIndex::Next(Database db) { return Step(db, true, true); }
int BTreeIndex::Prev(Database db) { return Step(db, false, true); }
int BTreeIndex::NextKey(Database db) { return Step(db, true, false); }
int BTreeIndex::PrevKey(Database db) { return Step(db, false, false); }

int BTreeIndex::SeekStep(Database db, TableObject& table, const RecordBuffer& key, bool forward,
                         int stop_when) {
    for (;;) {
        int rc = forward ? NextKey(db) : PrevKey(db);
        if (rc < 0) return rc;
        int c = 0;
        if ((rc = CompareWithRecord(db, key, cursor_record_, &c)) < 0) return rc;
        // stop_when: -1 key <= record, -2 key < record, 1 key >= record, 2 key > record.
        if ((stop_when == -1 && c <= 0) || (stop_when == 1 && c >= 0)) return c;
        if ((stop_when == -2 && c < 0) || (stop_when == 2 && c > 0)) return kOk;
    }
}

int BTreeIndex::SeekGreaterEqual(Database db, TableObject& table, const RecordBuffer& key) {
    int rc = Search(db, key, 0, 0);
    if (rc < -1) return rc;
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    if (rc <= 0) return rc;
    return SeekStep(db, table, key, true, -1);
}

int BTreeIndex::SeekLessEqual(Database db, TableObject& table, const RecordBuffer& key) {
    int rc = Search(db, key, INT32_MAX, 0);
    if (rc < -1) return rc;
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    if (rc >= 0) return rc;
    return SeekStep(db, table, key, false, 1);
}

int BTreeIndex::SeekGreater(Database db, TableObject& table, const RecordBuffer& key) {
    int rc = Search(db, key, INT32_MAX, 0);
    if (rc < -1) return rc;
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    if (rc < 0) return kOk;
    return SeekStep(db, table, key, true, -2);
}

int BTreeIndex::SeekLess(Database db, TableObject& table, const RecordBuffer& key) {
    int rc = Search(db, key, 0, 0);
    if (rc < -1) return rc;
    if (cursor_node_ < 0) return kErrDbRecordNotFound;
    if (rc > 0) return kOk;
    return SeekStep(db, table, key, false, 2);
}

int BTreeIndex::NeighbourPositions(Database db, int32_t* out, int32_t max) {
    if (CurrentPosition() <= 0 || max <= 0) return 0;
    int32_t n = 0;
    out[n++] = cursor_record_;
    Node leaf(Capacity(db, Definition()));
    if (cursor_node_ < 0 || LoadNode(db, leaf, cursor_node_) < 0 || !leaf.Leaf()) return n;
    int32_t count = leaf.Count();
    if (cursor_entry_ >= count) return n;
    int32_t pointer = leaf.Pointer(cursor_entry_);
    if (pointer < 0)
        n += ReadSetPositions(*db.header, *db.cache, -pointer, out + n, max - n);
    int32_t room = max - n;
    int32_t j = count < cursor_entry_ + room ? count - room : cursor_entry_;
    for (j = std::max(j, 1); j < count && n < max; ++j)
        if (leaf.KeyRecord(j) != 0) out[n++] = leaf.KeyRecord(j);
    return n;
}

int BTreeIndex::ClearIndex(Database db, TableObject&) {
    place_record_ = -1;
    pending_head_ = 0;
    unwritten_.Clear();  // their chains go with the tree
    int32_t capacity = Capacity(db, Definition());
    std::vector<int32_t> pending = {Definition().Root()};
    std::vector<int32_t> nodes;
    std::vector<int32_t> sets;
    Node node(capacity);
    int32_t budget = db.header->FileEnd() / db.header->BlockSize();
    while (!pending.empty()) {
        int32_t at = pending.back();
        pending.pop_back();
        if (static_cast<int32_t>(nodes.size()) > budget) return kErrDbIndexNodeInvalid;
        int rc = LoadNode(db, node, at);
        if (rc < 0) return rc;
        nodes.push_back(at);
        for (int32_t i = 0; i < node.Count(); ++i) {
            if (!node.Leaf())
                pending.push_back(node.Pointer(i));
            else if (node.Pointer(i) < 0)
                sets.push_back(-node.Pointer(i));
        }
    }
    node.AttachImage(nullptr, 0);
    // The position chains of duplicated keys go with the tree.
    for (int32_t head : sets) {
        for (int32_t at = head, steps = 0; at > 0 && steps <= budget * 64; ++steps) {
            PositionSetBlock set;
            int rc = LoadPositionSet(*db.header, *db.cache, set, at);
            if (rc < 0) return rc;
            int32_t next = set.Next();
            set.AttachImage(nullptr, 0);
            if ((rc = FreePositionSet(*db.header, *db.cache, at, nullptr)) < 0) return rc;
            at = next;
        }
    }
    for (int32_t at : nodes) {
        int rc = FreeBlock(*db.header, *db.cache, at);
        if (rc < 0) return rc;
    }
    Definition().SetRoot(kNoPosition);
    hint_leaf_ = -1;
    Definition().SetFirstLeaf(kNoPosition);
    Definition().SetLastLeaf(kNoPosition);
    cursor_node_ = -1;
    cursor_record_ = -1;
    empty_ = true;
    return kOk;
}

int ConvertToBTree(Database db, TableObject& table, IndexDefinition& definition) {
    definition.SetKind(IndexKind::kBTree);
    int rc = CreateBTree(db, definition);
    if (rc < 0) {
        definition.SetKind(IndexKind::kBTreeHash);
        return rc;
    }
    BTreeIndex tree(definition);
    RecordBuffer record;
    int32_t at = table.FirstRecord();
    for (int32_t steps = 0; rc >= 0 && at > 0; ++steps) {
        if (steps > table.RecordCount()) {
            rc = kErrDbTableInvalid;
            break;
        }
        if ((rc = LoadRecordView(db, table.Layout(), at, record)) < 0) break;
        rc = tree.Search(db, record, at, 0);
        if (rc < -1 && rc != kErrDbRecordNotFound) break;
        if ((rc = tree.InsertEntry(db, record, at)) < 0) break;
        at = GetI32(record.ConstData());
    }
    if (rc >= 0) rc = tree.WritePendingPositions(db);  // the tree object goes here
    if (rc < 0) {
        // Back to the hash index: the partial tree goes.
        tree.ClearIndex(db, table);
        definition.SetKind(IndexKind::kBTreeHash);
        return rc;
    }
    return kOk;
}

}  // namespace symstore
