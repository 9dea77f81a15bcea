// BTreeIndex: index kind 0, a B-tree stored in the file, one node per kind 4 block
// (btree_node.h). Each separator holds the key's 32-bit prefix and the position of a record
// that carries the full key, so most comparisons are integer comparisons and a record is read
// only when prefixes tie (or never, when the prefix decides). Leaves are chained both ways and
// nodes know their parent. In an index with duplicates, the records of one key sit in a
// position chain referred to by the negated position of its head from one leaf entry.
//
// Key order: prefix as a signed number, then CompareRecordKey against the key record.
// Inner node: entry i >= 1 holds the smallest key of child i; child 0 holds the keys below
// entry 1. Leaf: pointer i refers to the records of one key, entry i (i >= 1) holds that key;
// the key of a leaf's pointer 0 is held by the nearest ancestor reached through a pointer
// number >= 1 (the smallest key of the tree is held by no node).
//
// Searching inside a node is a binary search on the prefixes (the result is the same as the
// interpolation the design describes; only the number of probes differs). Structural changes
// (split, redistribution, merge) work on copies of the two nodes' entries.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/symstore/blocks/pending_positions.h"
#include "ext/symstore/database/btree_node.h"
#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/position_chain.h"

namespace symstore {

namespace btree_node {
class Node;
}

class BTreeIndex : public IndexAccess {
public:
    explicit BTreeIndex(IndexDefinition& definition) : IndexAccess(definition) {}
    // Writes positions still held (see unwritten_). Owners write them before (a flush or close
    // of the database, or loading the table's definition again, does), since errors have
    // nowhere to go from here.
    ~BTreeIndex() override;

    int32_t CurrentPosition() override;
    bool IsEmpty() const override { return empty_; }
    int NeighbourPositions(Database db, int32_t* out, int32_t max) override;
    int ClearIndex(Database db, TableObject& table) override;
    int InsertEntry(Database db, const RecordBuffer& key, int32_t position) override;
    bool InsertMadeKeyRecord() const override { return new_key_record_; }
    int RemoveCurrent(Database db, TableObject& table) override;
    int Search(Database db, const RecordBuffer& key, int32_t position, int exact) override;
    int First(Database db) override;
    int Last(Database db) override;
    int Prev(Database db) override;
    int Next(Database db) override;
    int PrevKey(Database db) override;
    int NextKey(Database db) override;
    int NextSameKey(Database db, TableObject& table) override;
    int PrevSameKey(Database db, TableObject& table) override;
    int SeekGreaterEqual(Database db, TableObject& table, const RecordBuffer& key) override;
    int SeekLessEqual(Database db, TableObject& table, const RecordBuffer& key) override;
    int SeekGreater(Database db, TableObject& table, const RecordBuffer& key) override;
    int SeekLess(Database db, TableObject& table, const RecordBuffer& key) override;
    // While a search has left the cursor's chain unread, false without reading it: asked about
    // a record just stored, which no chain of a sound file lists (one that does refuses the
    // position with -3954 when it is written).
    bool CursorStandsOn(int32_t position) override;
    // Every held position into its chain, the leaves walked in order.
    int WritePendingPositions(Database db) override;

    // Loads the root to learn whether the tree is empty (after opening).
    int Open(Database db);

    struct Entry {
        int32_t prefix;
        int32_t key_record;
        int32_t pointer;
    };

private:
    // With `defer_set`, a step onto another entry whose records lie in a position chain leaves
    // the chain unread (see pending_head_).
    int Step(Database db, bool forward, bool within_sets, bool defer_set = false);
    // Records of one key share one leaf entry (a record or a position chain), and a leaf's
    // entries hold strictly increasing keys: the step to the next (or previous) record keeps
    // the key exactly when it stays within the entry, so no record is read to compare keys.
    // The cursor moves as Next (Prev) moves it; -1 when the key changed.
    int SameKeyStep(Database db, bool forward);
    // Enters the chain a step left pending, so the cursor's record is known; 0 when none was
    // pending, else as EnterPointer (the pending chain is forgotten either way).
    int EnterPendingChain();
    // The cursor on the record `pointer` names: itself, or the first (last_of_set: the last)
    // of the chain it heads. With `read_ahead`, entering a chain at its first record reads
    // ahead the blocks of the records a walk forward reads next (ReadChainAhead).
    int EnterPointer(Database db, int32_t pointer, bool last_of_set, bool read_ahead = false);
    // Reads ahead the blocks of the first records (DatabaseCache::kReadAheadBlocks of them) in
    // the first set of the chain from `head` that are not kept as copies
    // (DatabaseCache::ReadAhead).
    void ReadChainAhead(Database db, int32_t head);
    // After a step forward within the chain from `head`: once the walk has passed the records
    // read ahead for before, reads ahead those of its set from the cursor's on, so a walk
    // over a long chain reads its record blocks in batches rather than one by one.
    void ReadChainOnward(Database db, int32_t head);
    // Reads ahead the blocks of the records at index `from` and after (at most `limit`) of the
    // set at `set` that are not kept as copies (a batch of DatabaseCache::ReadAhead): how many
    // positions from `from` on it saw to, so that the next batch starts after them.
    int32_t ReadPositionsAhead(Database db, int32_t set, int32_t from, int32_t limit);
    // Reads ahead the blocks of the entries of `leaf` (the node at `node`) from `entry` on
    // whose key prefix shares walk_shared_ leading bytes with walk_prefix_: a record of each
    // key not kept as a copy, and the first set of a key with a chain, which a walk over the
    // keys that start alike reads next (DatabaseCache::ReadAhead). Entries read ahead for
    // before (ahead_node_ up to ahead_until_) are passed over.
    void ReadEntriesAhead(Database db, const btree_node::Node& leaf, int32_t node, int32_t entry);
    // The cursor on the position at ordinal set_index_ of the chain from `head`.
    int EnterChainAt(Database db, int32_t head);
    // The cursor on the neighbour of its record in the chain from `head`; -3901 at the chain's
    // end (the cursor is left alone then).
    int StepWithinChain(Database db, int32_t head, bool forward);
    // What a search compares entries with, worked out once per search: the key, the index's
    // key fields, the key's prefix and head of the first key field (head 0 when it has none,
    // or the prefix decides), the position searched for (a record that equals the key), and
    // the key's digest with its tag (RecordBuffer::KeyDigest; tag 0 when the keys have none),
    // and, when its head ends its text, its short-key digest with its tag
    // (RecordBuffer::ShortKeyDigest; tag 0 otherwise).
    struct SearchKey {
        const RecordBuffer& record;
        const std::vector<KeyField>& keys;
        int32_t prefix;
        uint64_t head;
        int32_t position;
        uint32_t digest_tag;
        uint64_t digest;
        uint32_t short_tag;
        uint64_t short_digest;
    };
    SearchKey MakeSearchKey(const RecordBuffer& key, int32_t position) const;
    // The bytes of the record at `record` that a comparison of `keys` reads: a kept copy that
    // holds them all, else the stored record (viewed in `view`).
    int KeyImage(Database db, const RecordBuffer& key, const std::vector<KeyField>& keys,
                 int32_t record, RecordBuffer& view, const uint8_t** image);
    int CompareWithRecord(Database db, const RecordBuffer& key, int32_t record, int* result);
    int CompareWithRecord(Database db, const RecordBuffer& key, const std::vector<KeyField>& keys,
                          int32_t record, int* result);
    // The key against the key record of an entry whose prefix ties with it. A kept key digest
    // decides when the keys have digests; otherwise the heads kept beside record copies decide
    // when they differ, and a kept short-key digest when they are equal and end the text (a
    // short name: names alike, as tags of one name in many classes). Else the record (its copy
    // when one holds the bytes) is read, and its digest, head or short-key digest is kept for
    // the next search.
    int CompareWithKeyRecord(Database db, const SearchKey& key, int32_t record, int* result);
    int CompareEntry(Database db, const SearchKey& key, int32_t prefix, int32_t key_record,
                     int* result);
    // Binary search of a node's entries 1..n-1 for the key: *taken is the last entry whose key
    // is at most the key (0 when none), *comparison the key's comparison with that entry.
    int SearchNode(Database db, const btree_node::Node& node, const SearchKey& key, int32_t* taken,
                   int* comparison);
    // Keys inserted in order (or near it) land in the leaf of the search before. When that leaf
    // is still a leaf of this tree and the key lies strictly inside its range (at or after its
    // entry 1, before the smallest key of the next leaf), descending from the root would end
    // at the same entry: the cursor is set there, *comparison as from SearchNode, and true is
    // returned. Any doubt gives false and the caller descends. After a run of misses (keys in
    // random order) the leaf is tried only now and then, so such searches pay next to nothing.
    // With `same_start` the leaf is tried even after a run of misses.
    bool TryHintLeaf(Database db, btree_node::Node& leaf, const SearchKey& key, int* comparison,
                     bool same_start);
    // Whether the key's prefix and head (or, for keys with digests, prefix) are those of the
    // search before, so that it most likely lies in the same leaf.
    bool SameStartAsLast(const SearchKey& key) const;
    // The entries of a node are in strictly increasing key order, so the entry the binary
    // search settles on is the one at most the key whose successor is above it (or the last).
    // Keys in order find it at once just after the entry of the search before, or at it: 1 with
    // *taken and *comparison as from SearchNode, 0 when neither is the one, or an error.
    int GuessEntry(Database db, const btree_node::Node& leaf, const SearchKey& key, int32_t* taken,
                   int* comparison);
    // The key against the smallest key of `next`, the leaf after `leaf` (the hint leaf): when
    // the two are neighbours in their parent, its entry for `next` holds that key, and the
    // comparison is the one a descent makes there (neither the next leaf nor its first record
    // is read); otherwise the next leaf's first record. 0 with *order, or an error.
    int CompareWithNextLeaf(Database db, const btree_node::Node& leaf, int32_t next,
                            const SearchKey& key, int* order);
    // Whether the leaf's parent links lead to this index's root.
    bool InThisTree(Database db, const btree_node::Node& leaf);
    int SetAncestorKey(Database db, int32_t node, int32_t prefix, int32_t key_record);
    int KeyOfPointer(Database db, int32_t pointer, Entry* key);
    // Inserts `pending` at pointer number `at` of `node`, splitting full nodes upwards with
    // the blocks ReserveSplitNodes made for them; each one used becomes 0 in `reserved`.
    int InsertUp(Database db, int32_t node, int32_t at, Entry pending,
                 std::vector<int32_t>& reserved);
    // New node blocks for every split an insert into `node` will make: a sibling for each full
    // node from there up, and a new root when the root is full as well. Made before any node
    // changes, so that running out of blocks or memory leaves the tree as it was (the blocks
    // made so far are freed again). Release frees those still in the list (not 0).
    int ReserveSplitNodes(Database db, int32_t node, std::vector<int32_t>* reserved);
    void ReleaseReservedNodes(Database db, std::vector<int32_t>& reserved);
    int Rebalance(Database db, int32_t node);
    int SeekStep(Database db, TableObject& table, const RecordBuffer& key, bool forward,
                 int stop_when);
    // Writes the positions held for the chain of entry `entry` of `leaf` (the node at `node`)
    // into it, and points the entry at the chain's head when that moved. Every read of a chain
    // comes after this, so readers see held positions as written.
    int WriteHeldAt(Database db, btree_node::Node& leaf, int32_t node, int32_t entry);
    // The cursor stands on a chain whose held positions were just written (`written`: the
    // result), now from `head`: its note of the head, and the ordinal of its record (positions
    // may have gone in before it), follow the change.
    void FollowWrittenChain(Database db, int32_t head, int written);
    // Holds `position` for the chain of entry `entry` of `leaf` instead of adding it now: 1
    // when held, 0 when the caller adds it (no room in the allowance), or an error.
    int HoldPosition(Database db, btree_node::Node& leaf, int32_t entry, int32_t position);

    int32_t cursor_node_ = -1;
    int32_t cursor_entry_ = 0;
    int32_t cursor_record_ = -1;
    int32_t set_index_ = 0;
    // Where in its chain the cursor's record lies, known while place_record_ is the cursor's
    // record. Every change of this index forgets it (place_record_ -1): only this index's own
    // changes move or free its sets, so until then the set there is the one it was.
    ChainPlace place_;
    int32_t place_record_ = -1;
    // A same-key step that finds the key changed leaves the cursor on the next (previous) key
    // as Next (Prev) would, but naming its record there means reading that key's position set
    // when it has more than one record, and a lookup that stops at the key's end never asks.
    // So the step only notes the chain: while pending_head_ > 0 the cursor stands on the
    // entry cursor_node_ / cursor_entry_, and its record is the first (pending_last_: the
    // last) position of the chain from pending_head_, entered from pending_db_ on first use.
    // Only this index's own changes move or free its sets: each of them sets the cursor anew
    // (forgetting the note), except writing held positions (a flush may do it between two
    // steps), which moves the note along; so the noted head is the entry's chain when entered.
    int32_t pending_head_ = 0;
    bool pending_last_ = false;
    Database pending_db_{nullptr, nullptr};
    int last_comparison_ = 0;
    bool empty_ = true;
    bool new_key_record_ = false;  // see InsertMadeKeyRecord
    // Where the last step forward onto another key left the cursor (walk_node_ -1: the cursor
    // was set since), so that the next such step knows a walk goes on; and the entries read
    // ahead for so far (ReadEntriesAhead). Both only steer reading ahead.
    int32_t walk_node_ = -1;
    int32_t walk_entry_ = 0;
    // Keys the walk stepped onto so far (since its last entry 0), the first one's prefix and
    // how many leading bytes the keys' prefixes share.
    int32_t walk_keys_ = 0;
    int32_t walk_prefix_ = 0;
    int32_t walk_shared_ = 4;
    int32_t ahead_node_ = -1;
    int32_t ahead_until_ = 0;
    // The chain whose records were read ahead last, and the ordinal up to which (exclusive):
    // only steers reading ahead.
    int32_t chain_ahead_head_ = 0;
    int32_t chain_ahead_until_ = 0;
    int32_t hint_leaf_ = -1;     // the leaf the last descent ended in
    int32_t hint_entry_ = 0;     // the entry the last search settled on
    int32_t hint_failures_ = 0;  // searches since TryHintLeaf last succeeded
    // The prefix and head of the key searched for last (SameStartAsLast), known after the
    // first search.
    bool hint_start_known_ = false;
    int32_t hint_prefix_ = 0;
    uint64_t hint_head_ = 0;
    const RecordLayout* layout_ = nullptr;
    // Positions inserted into keys whose records already lie in a chain, not yet in its sets
    // (pending_positions.h), and the database they go to. Written by the key's next reader
    // (WriteHeldAt), when the allowance runs out, and when the database is flushed or closed.
    PendingPositions unwritten_;
    Database unwritten_db_{nullptr, nullptr};
    std::vector<int32_t> taken_;  // a chain's held positions being written, kept for its
                                  // capacity
};

// A new B-tree for a kind 8 index whose table has reached the index's size: the definition
// becomes kind 0 and every record of the table goes in.
int ConvertToBTree(Database db, TableObject& table, IndexDefinition& definition);

}  // namespace symstore
