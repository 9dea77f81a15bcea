// The B-tree through a table: random inserts and deletes against a model (with a close and
// reopen in the middle), in-order walks, duplicates in position sets, seeks, and the switch of
// a "B-tree hash" index from hash to tree when the table reaches the index's size.
#include "ext/symstore/database/btree_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/database/table_records.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/block_cache_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

const uint8_t* Text(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class BTreeTest : public ::testing::Test {
protected:
    void Create(int32_t block_size, IndexKind id_kind = IndexKind::kBTree, int32_t id_size = 0) {
        path_ = dir_.File("tree.db");
        ASSERT_EQ(db_->CreateDatabaseFile(path_.c_str(), "T", block_size, 0, 0), 0);
        TableObject definition;
        definition.InitTableObject("t", table_image::kOwnBlockLists);
        definition.AddFieldDefinition("name", FieldType::kString, 100, 0);
        definition.AddFieldDefinition("id", FieldType::kInt, 1, 0);
        if (with_note_) definition.AddFieldDefinition("note", FieldType::kString, 200, 0);
        definition.AddIndexDefinition("byname", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                      {"name"});
        definition.AddIndexDefinition("byid", id_kind, 0, id_size, {"id"});
        if (with_note_)
            definition.AddIndexDefinition("bynote", IndexKind::kBTree, index_flags::kDuplicates,
                                          0, {"note"});
        ASSERT_EQ(CreateTable(*db_, definition), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
    }
    void Reopen() {
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        db_ = std::make_unique<DatabaseFile>(pool_);
        ASSERT_EQ(db_->OpenDatabaseFile(path_.c_str(), 4 << 20, false), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
    }
    // Opens the file again on a pool of its own with room for `blocks` blocks only, so that
    // most blocks a walk reads are not in the pool (copies, the peek ring, reading ahead).
    void ReopenWithSmallCache(int32_t blocks) {
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        db_ = std::make_unique<DatabaseFile>(small_pool_);
        ASSERT_EQ(db_->OpenDatabaseFile(path_.c_str(), blocks * 512, false), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override { db_->CloseDatabaseFile(); }

    int Insert(const std::string& name, int32_t id) {
        RecordBuffer record;
        record.BindRecordBuffer(&table_->Layout());
        record.SetStringField(0, Text(name), static_cast<int32_t>(name.size()));
        record.SetIntField(1, id);
        if (with_note_) {
            const std::string note = Note(id);
            record.SetStringField(2, Text(note), static_cast<int32_t>(note.size()));
        }
        return InsertRecord(*db_, table_, record);
    }
    RecordBuffer Key(const std::string& name, int32_t id = 0) {
        RecordBuffer key;
        key.BindRecordBuffer(&table_->Layout());
        key.SetStringField(0, Text(name), static_cast<int32_t>(name.size()));
        key.SetIntField(1, id);
        return key;
    }
    static std::string Name(const RecordBuffer& r) {
        return std::string(reinterpret_cast<const char*>(r.GetStringField(0)),
                           static_cast<size_t>(r.GetFieldLength(0)));
    }
    static int32_t Id(const RecordBuffer& r) { return GetI32(r.LocateFieldValue(1)); }
    // The note of the record with `id` (a field after the name when with_note_), shared by
    // many ids.
    static std::string Note(int32_t id) {
        const int32_t kind = (id & 0x7fffffff) % 41;
        return "note " + std::to_string(kind) + std::string(static_cast<size_t>(kind), '.');
    }

    // Every (name, id) in name order through the name index; checks the order as it goes.
    std::multiset<std::pair<std::string, int32_t>> WalkByName() {
        std::multiset<std::pair<std::string, int32_t>> seen;
        RecordBuffer record;
        std::string previous;
        IndexDefinition* index = &table_->Index(0);
        for (int rc = IndexNavigate(*db_, table_, index, IndexMove::kFirst, nullptr, record);
             rc == 0; rc = IndexNavigate(*db_, table_, index, IndexMove::kNext, nullptr, record)) {
            // The name index folds letter case (mode 0): order by the folded names.
            const std::string folded = Folded(Name(record));
            EXPECT_LE(previous, folded);
            previous = folded;
            seen.insert({Name(record), Id(record)});
        }
        return seen;
    }

    static std::string Folded(std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return name;
    }

    // The records of an index from `start` on by `step` until the walk ends, as (name, id).
    std::vector<std::pair<std::string, int32_t>> Walk(int32_t index_number, IndexMove start,
                                                       IndexMove step) {
        std::vector<std::pair<std::string, int32_t>> seen;
        RecordBuffer record;
        IndexDefinition* index = &table_->Index(index_number);
        int rc = IndexNavigate(*db_, table_, index, start, nullptr, record);
        for (; rc == 0; rc = IndexNavigate(*db_, table_, index, step, nullptr, record)) {
            seen.push_back({Name(record), Id(record)});
            if (with_note_) EXPECT_EQ(NoteOf(record), Note(Id(record)));
        }
        EXPECT_EQ(rc, kErrDbRecordNotFound);
        return seen;
    }

    // Walking each index backwards (record by record, and key by key on the name index with
    // its duplicates) meets the forward walk's records in reverse.
    void CheckBackwardWalks(const std::map<int32_t, std::string>& model) {
        for (int32_t index = 0; index < 2; ++index) {
            auto forward = Walk(index, IndexMove::kFirst, IndexMove::kNext);
            auto backward = Walk(index, IndexMove::kLast, IndexMove::kPrev);
            std::reverse(backward.begin(), backward.end());
            ASSERT_EQ(backward.size(), forward.size()) << "index " << index;
            const auto differ = std::mismatch(forward.begin(), forward.end(), backward.begin());
            ASSERT_TRUE(differ.first == forward.end())
                << "index " << index << ": record " << differ.first - forward.begin()
                << " forward (" << differ.first->first << ", " << differ.first->second
                << ") backward (" << differ.second->first << ", " << differ.second->second << ")";
        }
        std::vector<std::string> keys;  // the model's distinct folded names, descending
        for (const auto& entry : model) keys.push_back(Folded(entry.second));
        std::sort(keys.begin(), keys.end(), std::greater<>());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::vector<std::string> walked;
        for (const auto& entry : Walk(0, IndexMove::kLast, IndexMove::kPrevKey))
            walked.push_back(Folded(entry.first));
        ASSERT_EQ(walked, keys);
        std::vector<int32_t> ids, walked_ids;
        for (const auto& entry : model) ids.push_back(entry.first);
        std::reverse(ids.begin(), ids.end());
        for (const auto& entry : Walk(1, IndexMove::kLast, IndexMove::kPrevKey))
            walked_ids.push_back(entry.second);
        ASSERT_EQ(walked_ids, ids);
    }

    // Same-key steps through the name index, forward and backward, meet the plain walk's
    // records in its order: when the key changes, the cursor stands on the plain walk's next
    // record, read here as the current record or, every other time, reached by stepping on
    // and back again (so both ways of asking for a cursor left on a new key are taken).
    void CheckSameKeyWalks() {
        for (const bool forward : {true, false}) {
            const IndexMove start = forward ? IndexMove::kFirst : IndexMove::kLast;
            const IndexMove step = forward ? IndexMove::kNext : IndexMove::kPrev;
            const IndexMove back = forward ? IndexMove::kPrev : IndexMove::kNext;
            const IndexMove same = forward ? IndexMove::kNextEqual : IndexMove::kPrevEqual;
            const auto expected = Walk(0, start, step);
            std::vector<std::pair<std::string, int32_t>> seen;
            IndexDefinition* index = &table_->Index(0);
            RecordBuffer record;
            int rc = IndexNavigate(*db_, table_, index, start, nullptr, record);
            for (int turn = 0; rc == 0;) {
                seen.push_back({Name(record), Id(record)});
                if (seen.size() >= expected.size()) break;
                rc = IndexNavigate(*db_, table_, index, same, nullptr, record);
                if (rc != kErrDbRecordNotFound) continue;
                ASSERT_EQ(Folded(seen.back().first), Folded(expected[seen.size() - 1].first));
                ASSERT_NE(Folded(seen.back().first), Folded(expected[seen.size()].first))
                    << "a same-key step ended inside the key " << seen.back().first;
                if (++turn % 2 == 0 && seen.size() + 1 < expected.size()) {
                    rc = IndexNavigate(*db_, table_, index, step, nullptr, record);
                    if (rc == 0) rc = IndexNavigate(*db_, table_, index, back, nullptr, record);
                } else {
                    rc = IndexCurrentRecord(*db_, table_, index, record);
                }
            }
            ASSERT_EQ(rc, expected.empty() ? kErrDbRecordNotFound : 0);
            ASSERT_EQ(seen, expected) << (forward ? "forward" : "backward");
        }
    }

    // Finds the model's record `it` through the id index, then deletes it or, unless `delete_it`,
    // renames it to new_name() (called only then); the model follows.
    template <typename NewName>
    void DeleteOrRename(std::map<int32_t, std::string>& model,
                        std::map<int32_t, std::string>::iterator it, bool delete_it,
                        NewName new_name, int step) {
        RecordBuffer record;
        RecordBuffer key = Key("", it->first);
        ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0) << step;
        if (delete_it) {
            ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0) << step;
            model.erase(it);
            return;
        }
        const std::string name = new_name();
        ASSERT_EQ(record.SetStringField(0, Text(name), static_cast<int32_t>(name.size())), 0);
        ASSERT_EQ(UpdateCurrentRecord(*db_, table_, record, true), 0) << step;
        it->second = name;
    }

    // Both indexes hold exactly the model's records (id -> name), walked either way.
    void CheckAgainst(const std::map<int32_t, std::string>& model) {
        CheckBackwardWalks(model);
        CheckSameKeyWalks();
        std::multiset<std::pair<std::string, int32_t>> expected;
        for (const auto& [id, name] : model) expected.insert({name, id});
        auto seen = WalkByName();
        std::set<int32_t> seen_ids, model_ids;
        for (const auto& entry : seen) seen_ids.insert(entry.second);
        for (const auto& entry : model) model_ids.insert(entry.first);
        ASSERT_EQ(seen.size(), expected.size());
        ASSERT_EQ(seen_ids, model_ids);
        for (const auto& [id, name] : model) {
            RecordBuffer record;
            RecordBuffer key = Key("", id);
            ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0) << id;
            ASSERT_EQ(Name(record), name);
            if (with_note_) ASSERT_EQ(NoteOf(record), Note(id));
        }
        if (with_note_) {
            // The note index walks every record in note order.
            std::multiset<std::pair<std::string, int32_t>> by_note, expected_notes;
            std::string previous;
            for (const auto& [name, id] : Walk(2, IndexMove::kFirst, IndexMove::kNext)) {
                const std::string note = Note(id);
                EXPECT_LE(previous, note);
                previous = note;
                by_note.insert({name, id});
            }
            ASSERT_EQ(by_note, expected);
        }
    }
    static std::string NoteOf(const RecordBuffer& r) {
        const uint8_t* note = r.GetStringField(2);
        return note ? std::string(reinterpret_cast<const char*>(note),
                                  static_cast<size_t>(r.GetFieldLength(2)))
                    : std::string("<absent>");
    }

    TempDir dir_;
    std::string path_;
    NodePool pool_;
    NodePool small_pool_;  // for ReopenWithSmallCache
    std::unique_ptr<DatabaseFile> db_ = std::make_unique<DatabaseFile>(pool_);
    TableObject* table_ = nullptr;
    bool with_note_ = false;
};

// Random inserts, updates and deletes against a model, with a reopen halfway. Run twice: once
// with the name as the record's last field, and once with a note after it and a third index on
// the note, so that kept copies of key records hold only their leading bytes: those of the name
// alone serve the name index but not the note index, which compares with such a record once
// the record its key was first stored with is deleted. Every record read checks the note.
class BTreeModelTest : public BTreeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BTreeModelTest, RandomChangesAgreeWithAModelAcrossAReopen) {
    with_note_ = GetParam();
    Create(with_note_ ? 1024 : 512);  // a table of three indexes needs the larger catalog block
    std::mt19937 random(124);
    std::map<int32_t, std::string> model;  // id -> name
    auto random_name = [&] {
        std::string name(1 + random() % 6, 'a');
        for (char& c : name) c = static_cast<char>("abcAB\xe4_"[random() % 7]);
        return name;
    };
    auto check = [&] { CheckAgainst(model); };
    for (int step = 0; step < 6000; ++step) {
        if (step == 3000) {
            check();
            Reopen();
        }
        int32_t id = static_cast<int32_t>(random() % 4000) - 1000;
        auto it = model.find(id);
        if (it == model.end()) {
            std::string name = random_name();
            ASSERT_EQ(Insert(name, id), 0) << step;
            model[id] = name;
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(DeleteOrRename(
            model, it, random() % 2 != 0,
            [&] { return random_name() + std::string(random() % 80, 'x'); }, step));
    }
    check();
    // Deleting everything leaves one empty leaf as root and gives the nodes back.
    for (const auto& [id, name] : model) {
        RecordBuffer record;
        RecordBuffer key = Key("", id);
        ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0);
        ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0);
    }
    EXPECT_EQ(table_->RecordCount(), 0);
    for (int32_t i = 0; i < 2; ++i) {
        IndexDefinition& index = table_->Index(i);
        EXPECT_EQ(index.Root(), index.FirstLeaf());
        EXPECT_EQ(index.Root(), index.LastLeaf());
        EXPECT_TRUE(index.GetIndexAccess(DatabaseOf(*db_), *table_)->IsEmpty());
    }
    EXPECT_GT(db_->FreeHead(), 0);
}

INSTANTIATE_TEST_SUITE_P(NameLastOrNot, BTreeModelTest, ::testing::Bool());

// Keys that arrive in ascending runs land next to the key before, in the same leaf; runs
// start anywhere, and deletes in between merge leaves and give their blocks back (to be reused
// by either index), so a leaf remembered from an earlier search may be gone or elsewhere.
TEST_F(BTreeTest, AscendingRunsWithDeletesAgreeWithAModel) {
    Create(512);
    std::mt19937 random(48);
    std::map<int32_t, std::string> model;  // id -> name
    int32_t next_id = 0;
    int32_t name_number = 0;
    for (int step = 0; step < 8000; ++step) {
        if (step % 40 == 0) {
            next_id = static_cast<int32_t>(random() % 100000);
            name_number = static_cast<int32_t>(random() % 1000) * 100;
        }
        if (random() % 4 == 0 && !model.empty()) {
            // Delete a record near the run or anywhere.
            int32_t near = random() % 2 ? next_id - 5 : static_cast<int32_t>(random() % 100000);
            auto it = model.lower_bound(near);
            if (it == model.end()) it = model.begin();
            ASSERT_NO_FATAL_FAILURE(
                DeleteOrRename(model, it, true, [] { return std::string(); }, step));
            continue;
        }
        int32_t id = next_id++;
        char name[16];
        std::snprintf(name, sizeof name, "n%06d",
                      name_number++ / (1 + static_cast<int32_t>(random() % 2)));
        int rc = Insert(name, id);
        if (model.count(id)) {
            ASSERT_EQ(rc, kErrDbKeyExists) << step;
            continue;
        }
        ASSERT_EQ(rc, 0) << step;
        model[id] = name;
        if (step == 4000) {
            CheckAgainst(model);
            Reopen();
        }
    }
    CheckAgainst(model);
}

// Names that share their first letters well past the 4 bytes a separator holds (in either
// letter case), so that searches order most keys by the key heads kept beside record copies:
// random inserts, renames and deletes against a model, with a reopen (which drops every copy
// and head) halfway. Besides the walks, seeks for random names, present or not, land on the
// first record whose folded name is at least the one sought, as the model's order says.
TEST_F(BTreeTest, NamesSharingLongStartsAgreeWithAModel) {
    Create(512);
    std::mt19937 random(2027);
    const char* stems[] = {"getBuffer", "GETBUFFERNAME", "getBufferList",    "getBu",
                           "getB",      "setBufferName", "getbufferName\xe4"};
    auto random_name = [&] {
        std::string name = stems[random() % 7];
        for (uint32_t n = random() % 6; n > 0; --n) name += "aBn_\xe4"[random() % 5];
        return name;
    };
    std::map<int32_t, std::string> model;  // id -> name
    auto check_seeks = [&](int step) {
        std::vector<std::pair<std::string, std::string>> order;  // folded, name
        for (const auto& entry : model) order.push_back({Folded(entry.second), entry.second});
        std::sort(order.begin(), order.end());
        for (int i = 0; i < 60; ++i) {
            const std::string sought = random_name();
            RecordBuffer key = Key(sought), record;
            const int rc = IndexNavigate(*db_, table_, &table_->Index(0),
                                         IndexMove::kSeekGreaterEqual, &key, record);
            auto at = std::lower_bound(order.begin(), order.end(),
                                       std::make_pair(Folded(sought), std::string()));
            if (at == order.end()) {
                ASSERT_EQ(rc, kErrDbRecordNotFound) << step << " " << sought;
                continue;
            }
            ASSERT_LE(rc, 0) << step << " " << sought;
            ASSERT_EQ(Folded(Name(record)), at->first) << step << " " << sought;
        }
    };
    for (int step = 0; step < 5000; ++step) {
        if (step == 2500) {
            check_seeks(step);
            CheckAgainst(model);
            Reopen();
        }
        const int32_t id = static_cast<int32_t>(random() % 2500);
        auto it = model.find(id);
        if (it == model.end()) {
            const std::string name = random_name();
            ASSERT_EQ(Insert(name, id), 0) << step;
            model[id] = name;
        } else {
            ASSERT_NO_FATAL_FAILURE(
                DeleteOrRename(model, it, random() % 3 == 0, random_name, step));
        }
        if (step % 500 == 0) check_seeks(step);
    }
    check_seeks(5000);
    CheckAgainst(model);
}

// Walks over the keys that start with a prefix (a seek, then steps while the prefix holds), as
// a completion does: keys sharing long starts, some with one record and some with many (in
// position sets), on a small cache, so that the walks read ahead the records and sets of the
// keys that follow. One name is given to about a tenth of the records, so that its chain
// spans several sets and a walk reads its records ahead batch by batch. Random inserts, name
// changes and deletes come between the walks, and each walk gives exactly the model's records
// of the prefix; so does a walk over everything.
TEST_F(BTreeTest, PrefixWalksOnASmallCacheAgreeWithAModel) {
    Create(512);
    ReopenWithSmallCache(24);
    std::mt19937 random(4711);
    const char* stems[] = {"getBuffer", "GETBUFFERNAME", "getBufferList", "getBu", "getB",
                           "setBufferName", "nfs_fh", "NFS_FATTR", "__NR_read", "__NR_"};
    auto random_name = [&] {
        if (random() % 10 == 0) return std::string("getBufferCount");
        std::string name = stems[random() % 10];
        for (uint32_t n = random() % 5; n > 0; --n) name += "aBn_x"[random() % 5];
        return name;
    };
    std::map<int32_t, std::string> model;  // id -> name
    auto check_walks = [&](int step) {
        for (int i = 0; i < 25; ++i) {
            const std::string name = random_name();
            const std::string prefix = name.substr(0, 1 + random() % name.size());
            const std::string folded_prefix = Folded(prefix);
            std::multiset<std::pair<std::string, int32_t>> seen, expected;
            for (const auto& [id, there] : model)
                if (Folded(there).starts_with(folded_prefix)) expected.insert({there, id});
            RecordBuffer key = Key(prefix), record;
            for (int rc = IndexNavigate(*db_, table_, &table_->Index(0),
                                        IndexMove::kSeekGreaterEqual, &key, record);
                 rc == 0 && Folded(Name(record)).starts_with(folded_prefix);
                 rc = IndexNavigate(*db_, table_, &table_->Index(0), IndexMove::kNext, nullptr,
                                    record))
                seen.insert({Name(record), Id(record)});
            ASSERT_EQ(seen, expected) << step << " " << prefix;
        }
    };
    for (int step = 0; step < 6000; ++step) {
        const int32_t id = static_cast<int32_t>(random() % 3000);
        auto it = model.find(id);
        if (it == model.end() || step < 2000) {
            if (it != model.end()) continue;
            const std::string name = random_name();
            ASSERT_EQ(Insert(name, id), 0) << step;
            model[id] = name;
        } else {
            ASSERT_NO_FATAL_FAILURE(
                DeleteOrRename(model, it, random() % 3 == 0, random_name, step));
        }
        if (step % 400 == 0) check_walks(step);
    }
    check_walks(6000);
    std::multiset<std::pair<std::string, int32_t>> expected;
    for (const auto& [id, name] : model) expected.insert({name, id});
    EXPECT_EQ(WalkByName(), expected);
}

// A key of a whole number and one letter, ordered by the key digests kept beside record copies
// once prefixes tie: random inserts, key changes and deletes (whose storage new records reuse,
// so a position comes back with another key) against a model, in each case mode of the letter,
// with a reopen halfway. The walk meets every record in key order, and each key is found
// exactly when the model holds it.
TEST_F(BTreeTest, NumberAndLetterKeysOrderedByDigestsAgreeWithAModel) {
    const uint8_t letters[] = {'a', 'A', 'b', 'B', 'z', 0x80, 0xE4, 0};
    for (const uint8_t flags : {uint8_t{0}, field_flags::kExact, field_flags::kCaseTieBreak}) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        const int mode = flags == field_flags::kExact ? 1 : flags ? -1 : 0;
        path_ = dir_.File("digest" + std::to_string(flags) + ".db");
        ASSERT_EQ(db_->CreateDatabaseFile(path_.c_str(), "T", 512, 0, 0), 0);
        TableObject definition;
        definition.InitTableObject("t", table_image::kOwnBlockLists);
        definition.AddFieldDefinition("group", FieldType::kUShort, 1, 0);
        definition.AddFieldDefinition("letter", FieldType::kUChar, 1, flags);
        definition.AddFieldDefinition("serial", FieldType::kInt, 1, 0);
        definition.AddIndexDefinition("bykey", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                      {"group", "letter"});
        definition.AddIndexDefinition("byserial", IndexKind::kBTree, 0, 0, {"serial"});
        ASSERT_EQ(CreateTable(*db_, definition), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
        ASSERT_EQ(table_->Index(0).Keys()[1].mode, mode);

        // The comparison's order of two (group, letter) keys.
        auto compare = [&](std::pair<int, uint8_t> a, std::pair<int, uint8_t> b) {
            if (a.first != b.first) return a.first < b.first ? -1 : 1;
            const uint8_t fa = mode > 0 ? a.second : FoldByte(a.second);
            const uint8_t fb = mode > 0 ? b.second : FoldByte(b.second);
            if (fa != fb) return fa < fb ? -1 : 1;
            if (mode < 0 && a.second != b.second) return a.second < b.second ? -1 : 1;
            return 0;
        };
        auto record_of = [&](int group, uint8_t letter, int32_t serial) {
            RecordBuffer record;
            record.BindRecordBuffer(&table_->Layout());
            record.SetUShortField(0, static_cast<uint16_t>(group));
            record.SetUcharByteField(1, letter);
            record.SetIntField(2, serial);
            return record;
        };
        auto find_serial = [&](int32_t serial) {
            RecordBuffer key = record_of(0, 0, serial), record;
            return IndexFindRecord(*db_, table_, &table_->Index(1), key, record);
        };
        std::mt19937 random(71 + flags);
        std::map<int32_t, std::pair<int, uint8_t>> model;  // serial -> key
        auto check = [&] {
            RecordBuffer record;
            std::map<int32_t, std::pair<int, uint8_t>> walked;
            std::pair<int, uint8_t> previous{-1, 0};
            IndexDefinition* index = &table_->Index(0);
            for (int rc = IndexNavigate(*db_, table_, index, IndexMove::kFirst, nullptr, record);
                 rc == 0;
                 rc = IndexNavigate(*db_, table_, index, IndexMove::kNext, nullptr, record)) {
                const std::pair<int, uint8_t> key{GetU16(record.LocateFieldValue(0)),
                                                  record.LocateFieldValue(1)[0]};
                ASSERT_LE(compare(previous, key), 0);
                previous = key;
                walked[GetI32(record.LocateFieldValue(2))] = key;
            }
            ASSERT_EQ(walked, model);
            for (int group = 0; group < 4; ++group) {
                for (const uint8_t letter : letters) {
                    const bool held = std::any_of(model.begin(), model.end(), [&](const auto& m) {
                        return compare(m.second, {group, letter}) == 0;
                    });
                    RecordBuffer key = record_of(group, letter, 0);
                    const int rc = IndexFindRecord(*db_, table_, index, key, record);
                    ASSERT_EQ(rc == 0, held) << group << "/" << int(letter) << " rc " << rc;
                }
            }
        };
        int32_t next_serial = 1;
        for (int step = 0; step < 3000; ++step) {
            const int group = static_cast<int>(random() % 4);
            const uint8_t letter = letters[random() % std::size(letters)];
            const uint32_t what = random() % 10;
            if (what < 3 && !model.empty()) {
                auto it = model.lower_bound(static_cast<int32_t>(random() % next_serial));
                if (it == model.end()) it = model.begin();
                ASSERT_EQ(find_serial(it->first), 0);
                if (what == 0) {
                    ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0) << step;
                    model.erase(it);
                } else {
                    RecordBuffer changed = record_of(group, letter, it->first);
                    ASSERT_EQ(UpdateCurrentRecord(*db_, table_, changed, true), 0) << step;
                    it->second = {group, letter};
                }
            } else {
                RecordBuffer record = record_of(group, letter, next_serial);
                ASSERT_EQ(InsertRecord(*db_, table_, record), 0) << step;
                model[next_serial++] = {group, letter};
            }
            if (step == 1500) {
                check();
                Reopen();
            }
        }
        check();
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        db_ = std::make_unique<DatabaseFile>(pool_);
    }
    // TearDown closes a database: an empty one.
    Create(512);
}

// Keys of a name and two small numbers searched in bursts of one name (a tag's partner looked
// up, then tags of that name stored with other numbers), the names sharing long starts,
// differing in letter case, short enough to end inside a key head or not, some with a 0 byte
// inside (the comparison reads a text up to its first 0 byte, then orders by length), the
// bursts in random order: each search after the first of a burst tries the leaf the one
// before ended in, and names that end inside their heads are ordered by short-key digests
// once a search has met them. Random inserts, finds and deletes against a model on small nodes
// (so leaves split and merge under the bursts), with a reopen halfway: the walk meets every
// record in key order, and each key is found exactly when the model holds it.
TEST_F(BTreeTest, BurstsOfOneNameAgreeWithAModel) {
    path_ = dir_.File("bursts.db");
    ASSERT_EQ(db_->CreateDatabaseFile(path_.c_str(), "T", 512, 0, 0), 0);
    TableObject definition;
    definition.InitTableObject("t", table_image::kOwnBlockLists);
    definition.AddFieldDefinition("name", FieldType::kBString, 255, 0);
    definition.AddFieldDefinition("kind", FieldType::kUShort, 1, 0);
    definition.AddFieldDefinition("letter", FieldType::kUChar, 1, field_flags::kExact);
    definition.AddFieldDefinition("serial", FieldType::kInt, 1, 0);
    definition.AddIndexDefinition("bykey", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                  {"name", "kind", "letter"});
    definition.AddIndexDefinition("byserial", IndexKind::kBTree, 0, 0, {"serial"});
    ASSERT_EQ(CreateTable(*db_, definition), 0);
    table_ = OpenTable(*db_, "t");
    ASSERT_NE(table_, nullptr);

    // The comparison's order: the folded bytes up to the first 0 byte, then the length, then
    // the numbers.
    using Key = std::tuple<std::string, size_t, int, uint8_t>;
    auto key_of = [](const std::string& name, int kind, uint8_t letter) {
        std::string folded;
        for (char c : name) {
            if (c == 0) break;
            folded += Folded(std::string(1, c));
        }
        return Key{folded, name.size(), kind, letter};
    };
    auto record_of = [&](const std::string& name, int kind, uint8_t letter, int32_t serial) {
        RecordBuffer record;
        record.BindRecordBuffer(&table_->Layout());
        record.SetStringField(0, Text(name), static_cast<int32_t>(name.size()));
        record.SetUShortField(1, static_cast<uint16_t>(kind));
        record.SetUcharByteField(2, letter);
        record.SetIntField(3, serial);
        return record;
    };
    auto key_of_record = [&](const RecordBuffer& record) {
        return key_of(Name(record), GetU16(record.LocateFieldValue(1)),
                      record.LocateFieldValue(2)[0]);
    };
    const std::vector<std::string> stems = {
        "getBufferName", "GETBUFFERNAMES", "getBu", "setBufferNam", "x", "ab",
        std::string("AB\0", 3), std::string("ab\0cd", 5), std::string("Ab\0Ce", 5),
        std::string("getB\0x", 6), "abcdefghij", "ABCDEFGHIJK"};
    std::mt19937 random(4093);
    auto random_name = [&] {
        std::string name = stems[random() % stems.size()];
        for (uint32_t n = random() % 3; n > 0; --n) name += "aB_"[random() % 3];
        return name;
    };
    std::map<int32_t, Key> model;  // serial -> key
    auto check = [&] {
        RecordBuffer record;
        std::map<int32_t, Key> walked;
        Key previous{"", 0, -1, 0};
        IndexDefinition* index = &table_->Index(0);
        for (int rc = IndexNavigate(*db_, table_, index, IndexMove::kFirst, nullptr, record);
             rc == 0; rc = IndexNavigate(*db_, table_, index, IndexMove::kNext, nullptr, record)) {
            const Key key = key_of_record(record);
            ASSERT_LE(previous, key);
            previous = key;
            walked[GetI32(record.LocateFieldValue(3))] = key;
        }
        ASSERT_EQ(walked, model);
    };
    int32_t next_serial = 1;
    for (int burst = 0; burst < 900; ++burst) {
        if (burst == 450) {
            check();
            Reopen();
        }
        const std::string name = random_name();
        for (uint32_t n = 1 + random() % 6; n > 0; --n) {
            const int kind = static_cast<int>(random() % 5);
            const uint8_t letter = "aAbz"[random() % 4];
            const Key key = key_of(name, kind, letter);
            const uint32_t what = random() % 10;
            if (what < 3) {
                // A lookup of the key (as a partner search makes): found exactly when held.
                const bool held = std::any_of(model.begin(), model.end(),
                                              [&](const auto& m) { return m.second == key; });
                RecordBuffer search = record_of(name, kind, letter, 0), found;
                const int rc = IndexFindRecord(*db_, table_, &table_->Index(0), search, found);
                ASSERT_EQ(rc == 0, held) << burst << " " << name << " rc " << rc;
                if (rc == 0) ASSERT_EQ(key_of_record(found), key);
            } else if (what < 4 && !model.empty()) {
                auto it = model.lower_bound(static_cast<int32_t>(random() % next_serial));
                if (it == model.end()) it = model.begin();
                RecordBuffer search = record_of("", 0, 0, it->first), found;
                ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), search, found), 0);
                ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0) << burst;
                model.erase(it);
            } else {
                RecordBuffer record = record_of(name, kind, letter, next_serial);
                ASSERT_EQ(InsertRecord(*db_, table_, record), 0) << burst;
                model[next_serial++] = key;
            }
        }
    }
    check();
    ASSERT_EQ(db_->CloseDatabaseFile(), 0);
    db_ = std::make_unique<DatabaseFile>(pool_);
    // TearDown closes a database: an empty one.
    Create(512);
}

TEST_F(BTreeTest, ManyKeysWithDuplicatesThenDeletingAllGivesTheBlocksBack) {
    Create(512);
    std::mt19937 random(20000);
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 20000; ++id) {
        std::string name = "k" + std::to_string(random() % 3000);
        ASSERT_EQ(Insert(name, id), 0) << id;
        ids.push_back(id);
    }
    EXPECT_EQ(WalkByName().size(), 20000u);
    std::shuffle(ids.begin(), ids.end(), random);
    for (int32_t id : ids) {
        RecordBuffer record;
        RecordBuffer key = Key("", id);
        ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0) << id;
        ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0) << id;
    }
    // Left: the catalog, one empty root leaf per index, and free blocks.
    int32_t nodes = 0, records = 0;
    for (int32_t at = 512; at < db_->FileEnd(); at += 512) {
        uint8_t* block = db_->Cache().FetchCacheBlock(at, true);
        ASSERT_NE(block, nullptr);
        BlockKind kind = KindOfBlock(block);
        nodes += kind == BlockKind::kBTreeNode;
        records += kind == BlockKind::kRecordData || kind == BlockKind::kPositionSet;
    }
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(records, 0);
}

TEST_F(BTreeTest, DuplicatesLiveInAPositionSetAndNextKeySkipsThem) {
    Create(8192);
    for (int32_t id = 1; id <= 5; ++id) ASSERT_EQ(Insert("same", id), 0);
    ASSERT_EQ(Insert("zzz", 6), 0);
    ASSERT_EQ(Insert("aaa", 7), 0);
    RecordBuffer record;
    IndexDefinition* byname = &table_->Index(0);
    ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kFirst, nullptr, record), 0);
    EXPECT_EQ(Name(record), "aaa");
    ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kNextKey, nullptr, record), 0);
    EXPECT_EQ(Name(record), "same");
    ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kNextKey, nullptr, record), 0);
    EXPECT_EQ(Name(record), "zzz");
    std::set<int32_t> ids;
    RecordBuffer key = Key("same");
    ASSERT_EQ(IndexFindRecord(*db_, table_, byname, key, record), 0);
    ids.insert(Id(record));
    while (IndexNavigate(*db_, table_, byname, IndexMove::kNextEqual, nullptr, record) == 0)
        ids.insert(Id(record));
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Insert("dup-id", 3), kErrDbKeyExists);
}

// Records added to a key that has several already wait in memory before they go into the
// key's position sets. Inserts of a few keys (with chains long enough for whole-block sets and
// sets put in front) are interleaved with every kind of reader, with deletes through either
// index, updates that move a record to another key, flushes and a close and reopen; each answer
// is checked against a model. The allowance for waiting positions is set small now and then,
// so that the index writes them out, or adds at once, in the middle of the run. After a flush
// a copy of the file opened on its own must hold every record the model holds.
TEST_F(BTreeTest, WaitingDuplicatesAreSeenByEveryReaderAndAreInTheFileAfterAFlush) {
    Create(512);
    std::mt19937 random(69);
    const std::vector<std::string> names = {"a", "dup", "Key2", "many", "mm", "zz"};
    std::map<int32_t, std::string> model;  // id -> name
    IndexDefinition* byname = &table_->Index(0);
    auto pick_name = [&] {
        return random() % 20 == 0 ? "u" + std::to_string(random() % 1000)
                                  : names[random() % names.size()];
    };
    // Now and then small, and now and then taken by others (as other indexes would): the
    // index then writes its own lists, and adds at once what it cannot hold.
    int64_t others = 0;
    auto set_allowance = [&] {
        PendingAllowance& allowance = db_->Cache().PendingPositionAllowance();
        allowance.limit =
            random() % 3 == 0 ? 64 + random() % 2048 : PendingAllowance::kDefaultBytes;
        allowance.used -= others;
        others = random() % 4 == 0 ? allowance.limit - static_cast<int64_t>(random() % 512) : 0;
        allowance.used += others;
    };
    // The ids the model holds under a name (folded, as the index compares).
    auto ids_of = [&](const std::string& name) {
        std::multiset<int32_t> ids;
        for (const auto& [id, other] : model)
            if (Folded(other) == Folded(name)) ids.insert(id);
        return ids;
    };
    // Every record of `name` by same-key steps: forward from a search, or backward from the
    // record before the first one above the key (the last record, when no key is above).
    auto equal_walk = [&](const std::string& name, bool backward) {
        std::multiset<int32_t> ids;
        RecordBuffer record;
        RecordBuffer key = Key(name);
        int rc = IndexFindRecord(*db_, table_, byname, key, record);
        if (backward) {
            rc = IndexNavigate(*db_, table_, byname, IndexMove::kSeekGreater, &key, record);
            rc = rc == 0 ? IndexNavigate(*db_, table_, byname, IndexMove::kPrev, nullptr, record)
                         : IndexNavigate(*db_, table_, byname, IndexMove::kLast, nullptr, record);
        }
        if (rc != 0 || Folded(Name(record)) != Folded(name)) return ids;
        const IndexMove step = backward ? IndexMove::kPrevEqual : IndexMove::kNextEqual;
        for (; rc == 0; rc = IndexNavigate(*db_, table_, byname, step, nullptr, record)) {
            EXPECT_EQ(Folded(Name(record)), Folded(name));
            ids.insert(Id(record));
        }
        EXPECT_EQ(rc, kErrDbRecordNotFound);
        return ids;
    };
    // A copy of the file as it is now, opened on its own: its name index holds the model.
    auto check_copy = [&] {
        const std::string copy = dir_.File("copy.db");
        std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing);
        DatabaseFile other(pool_);
        ASSERT_EQ(other.OpenDatabaseFile(copy.c_str(), 1 << 20, true), 0);
        TableObject* table = OpenTable(other, "t");
        ASSERT_NE(table, nullptr);
        std::multiset<std::pair<std::string, int32_t>> seen, expected;
        RecordBuffer record;
        IndexDefinition* index = &table->Index(0);
        for (int rc = IndexNavigate(other, table, index, IndexMove::kFirst, nullptr, record);
             rc == 0; rc = IndexNavigate(other, table, index, IndexMove::kNext, nullptr, record))
            seen.insert({Name(record), Id(record)});
        for (const auto& [id, name] : model) expected.insert({name, id});
        EXPECT_EQ(seen, expected);
        other.CloseDatabaseFile();
    };
    int32_t next_id = 1;
    for (int step = 0; step < 6000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step % 500 == 0) set_allowance();
        if (step == 3000) {
            CheckAgainst(model);
            Reopen();
            byname = &table_->Index(0);
            others = 0;
            set_allowance();
        }
        const int what = static_cast<int>(random() % 100);
        if (what < 60 || model.empty()) {
            const std::string name = pick_name();
            ASSERT_EQ(Insert(name, next_id), 0);
            model[next_id++] = name;
            continue;
        }
        const std::string name = names[random() % names.size()];
        RecordBuffer record;
        if (what < 68) {
            ASSERT_EQ(equal_walk(name, false), ids_of(name)) << name;
        } else if (what < 72) {
            ASSERT_EQ(equal_walk(name, true), ids_of(name)) << name;
        } else if (what < 76) {
            // First, last, and a seek at least the key: names the model puts there.
            std::set<std::string> folded;
            for (const auto& entry : model) folded.insert(Folded(entry.second));
            // A seek below every key stays on the first key's first record; same-key steps
            // from there meet all of that key's records.
            RecordBuffer below = Key("0");
            ASSERT_LE(IndexNavigate(*db_, table_, byname, IndexMove::kSeekGreaterEqual, &below,
                                    record),
                      0);
            std::multiset<int32_t> first_ids;
            for (int rc = 0; rc == 0; rc = IndexNavigate(*db_, table_, byname,
                                                         IndexMove::kNextEqual, nullptr, record))
                first_ids.insert(Id(record));
            EXPECT_EQ(first_ids, ids_of(*folded.begin()));
            ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kFirst, nullptr, record), 0);
            EXPECT_EQ(Folded(Name(record)), *folded.begin());
            ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kLast, nullptr, record), 0);
            EXPECT_EQ(Folded(Name(record)), *folded.rbegin());
            RecordBuffer key = Key(name);
            auto at_least = folded.lower_bound(Folded(name));
            int rc = IndexNavigate(*db_, table_, byname, IndexMove::kSeekGreaterEqual, &key,
                                   record);
            if (at_least == folded.end()) {
                EXPECT_NE(rc, 0);
            } else {
                ASSERT_LE(rc, 0);
                EXPECT_EQ(Folded(Name(record)), *at_least);
            }
        } else if (what < 77) {
            CheckSameKeyWalks();
        } else if (what < 88) {
            // A delete through the name index (the record a search found) or the id index.
            const bool by_name = what < 83;
            RecordBuffer key = by_name ? Key(name) : Key("", std::next(model.begin(),
                                                            random() % model.size())->first);
            int rc = IndexFindRecord(*db_, table_, by_name ? byname : &table_->Index(1), key,
                                     record);
            if (rc == kErrDbRecordNotFound && by_name) continue;
            ASSERT_EQ(rc, 0);
            const int32_t id = Id(record);
            ASSERT_EQ(DeleteCurrentRecord(*db_, table_), 0);
            ASSERT_EQ(model.erase(id), 1u);
        } else if (what < 96) {
            // An update that moves a record to another name.
            auto it = std::next(model.begin(), random() % model.size());
            RecordBuffer key = Key("", it->first);
            ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0);
            const std::string moved = pick_name() + std::string(random() % 40, 'x');
            ASSERT_EQ(record.SetStringField(0, Text(moved), static_cast<int32_t>(moved.size())),
                      0);
            ASSERT_EQ(UpdateCurrentRecord(*db_, table_, record, true), 0);
            it->second = moved;
        } else if (what < 98) {
            ASSERT_EQ(db_->FlushDatabaseFile(), 0);
            check_copy();
        } else if (what < 99) {
            // The table's definition loaded again makes its index objects anew.
            table_ = OpenTable(*db_, "t");
            ASSERT_NE(table_, nullptr);
            byname = &table_->Index(0);
            CheckAgainst(model);
        } else {
            ASSERT_EQ(equal_walk(name, random() % 2), ids_of(name)) << name;
        }
    }
    CheckAgainst(model);
    ASSERT_EQ(db_->CloseDatabaseFile(), 0);
    check_copy();
    db_ = std::make_unique<DatabaseFile>(pool_);
    ASSERT_EQ(db_->OpenDatabaseFile(path_.c_str(), 4 << 20, false), 0);
    table_ = OpenTable(*db_, "t");
    ASSERT_NE(table_, nullptr);
    CheckAgainst(model);
}

// A flush writes the positions waiting for many keys at once, chain by chain in the order of
// the blocks their first sets lie in, and then points each leaf entry whose chain's first set
// moved at its new one. Batches of inserts over a few hundred names (many sets grow or get a
// set in front as they are written) alternate with walks that flush now and then between two
// steps, so that the keys ahead of the cursor are read from chains written while it stood
// elsewhere: a walk key by key, entering some keys with same-key steps, and a plain walk
// record by record. Every walk must meet exactly the model's records.
TEST_F(BTreeTest, FlushesBetweenTheStepsOfWalksWriteWaitingPositionsOfManyKeys) {
    Create(512);
    std::mt19937 random(9898);
    std::map<int32_t, std::string> model;  // id -> name
    IndexDefinition* byname = &table_->Index(0);
    auto ids_of = [&](const std::string& folded) {
        std::multiset<int32_t> ids;
        for (const auto& [id, name] : model)
            if (Folded(name) == folded) ids.insert(id);
        return ids;
    };
    auto maybe_flush = [&] {
        if (random() % 8 == 0) {
            ASSERT_EQ(db_->FlushDatabaseFile(), 0);
        }
    };
    int32_t next_id = 1;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Now and then a small allowance, so that inserts write the lists out as well.
        db_->Cache().PendingPositionAllowance().limit =
            round % 3 == 1 ? 4096 : PendingAllowance::kDefaultBytes;
        for (int i = 0; i < 400; ++i) {
            const std::string name = "n" + std::to_string(random() % 300);
            ASSERT_EQ(Insert(name, next_id), 0);
            model[next_id++] = name;
        }
        std::vector<std::string> keys;  // the model's distinct folded names, ascending
        for (const auto& entry : model) keys.push_back(Folded(entry.second));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        if (round % 4 != 3) {
            std::vector<std::string> walked;
            RecordBuffer record;
            int rc = IndexNavigate(*db_, table_, byname, IndexMove::kFirst, nullptr, record);
            while (rc == 0) {
                walked.push_back(Folded(Name(record)));
                ASSERT_NO_FATAL_FAILURE(maybe_flush());
                if (random() % 2 == 0) {
                    // Every record of this key by same-key steps, flushing between them.
                    std::multiset<int32_t> ids = {Id(record)};
                    while ((rc = IndexNavigate(*db_, table_, byname, IndexMove::kNextEqual,
                                               nullptr, record)) == 0) {
                        ASSERT_EQ(Folded(Name(record)), walked.back());
                        ids.insert(Id(record));
                        ASSERT_NO_FATAL_FAILURE(maybe_flush());
                    }
                    ASSERT_EQ(rc, kErrDbRecordNotFound);
                    ASSERT_EQ(ids, ids_of(walked.back())) << walked.back();
                    // The cursor stands on the next key's first record now.
                    if (random() % 2 == 0) {
                        ASSERT_EQ(db_->FlushDatabaseFile(), 0);
                    }
                    rc = IndexCurrentRecord(*db_, table_, byname, record);
                    if (rc == kErrDbRecordNotFound || walked.back() == keys.back()) break;
                    ASSERT_EQ(rc, 0);
                    continue;
                }
                rc = IndexNavigate(*db_, table_, byname, IndexMove::kNextKey, nullptr, record);
            }
            ASSERT_EQ(walked, keys);
        } else {
            std::multiset<std::pair<std::string, int32_t>> seen, expected;
            for (const auto& [id, name] : model) expected.insert({name, id});
            RecordBuffer record;
            std::string previous;
            for (int rc = IndexNavigate(*db_, table_, byname, IndexMove::kFirst, nullptr, record);
                 rc == 0;
                 rc = IndexNavigate(*db_, table_, byname, IndexMove::kNext, nullptr, record)) {
                ASSERT_LE(previous, Folded(Name(record)));
                previous = Folded(Name(record));
                seen.insert({Name(record), Id(record)});
                ASSERT_NO_FATAL_FAILURE(maybe_flush());
            }
            ASSERT_EQ(seen, expected);
        }
    }
    CheckAgainst(model);
    Reopen();
    CheckAgainst(model);
}

// Near the size limit an insert is refused unless the room left also takes what writing out
// the positions waiting in memory needs; short of that, they are written first. Every key
// starts with a full set of a block of its own, so that a position more puts a set in front of
// its chain: a block for each key that gets one, whatever little memory its list takes, and a
// block for every block's worth of positions after that. Records go to the keys in turn, one
// key after another, until an insert is refused at the limit; a flush must then find room for
// every waiting position, and after a reopen the name index holds every record taken.
TEST_F(BTreeTest, InsertsUpToTheSizeLimitLeaveRoomToWriteTheWaitingPositions) {
    const struct {
        const char* what;
        int keys;
        int32_t free_blocks;  // left below the limit when the records near it begin
    } cases[] = {
        {"a position more for each of many keys", 260, 250},
        {"many positions more for a few keys", 10, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        db_ = std::make_unique<DatabaseFile>(pool_);
        Create(512);
        const int32_t block = db_->BlockSize();
        // Positions of a whole-block set (the largest kept as an item is under 93 of 124).
        const int full_set = (block - 16) / 4;
        std::multiset<std::pair<std::string, int32_t>> model;
        int32_t id = 0;
        const auto insert = [&](int key) {
            const std::string name = "k" + std::to_string(1000 + key);
            const int rc = Insert(name, ++id);
            if (rc == 0) model.insert({name, id});
            return rc;
        };
        // Blocks past the end up to the limit, and blocks on the free list.
        const auto blocks_left = [&] {
            int32_t left = (kBlockPositionLimit - db_->FileEnd()) / block;
            for (int32_t free = db_->FreeHead(); free > 0; ++left)
                free = GetI32(db_->Cache().FetchCacheBlock(free, true) + kKindWordSize);
            return left;
        };
        for (int k = 0; k < c.keys; ++k)
            for (int n = 0; n < full_set; ++n) ASSERT_EQ(insert(k), 0);
        ASSERT_EQ(db_->FlushDatabaseFile(), 0);

        db_->SetFileEnd(kBlockPositionLimit - c.free_blocks * block);
        db_->MarkObjectDirty();
        int rc = 0;
        int taken = 0;
        for (int i = 0; rc == 0 && i < 100'000; ++i) {
            rc = insert(i % c.keys);
            taken += rc == 0;
        }
        ASSERT_EQ(rc, kErrDbBlockFull) << "after " << taken << " records";
        // Refused close to the limit: the room the waiting positions may need is not kept
        // back while they can be written instead.
        EXPECT_LT(blocks_left(), 128);
        ASSERT_EQ(db_->FlushDatabaseFile(), 0) << "the waiting positions found no room";
        Reopen();
        EXPECT_EQ(WalkByName(), model);
    }
}

TEST_F(BTreeTest, SeeksStopAtTheRightKeys) {
    Create(512);
    int32_t id = 0;
    for (const char* name : {"abc", "abd", "b", "ba"}) ASSERT_EQ(Insert(name, ++id), 0);
    IndexDefinition* byname = &table_->Index(0);
    RecordBuffer record;
    RecordBuffer key = Key("ab");
    EXPECT_LE(IndexNavigate(*db_, table_, byname, IndexMove::kSeekGreaterEqual, &key, record), 0);
    EXPECT_EQ(Name(record), "abc");
    RecordBuffer b = Key("b");
    ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kSeekGreater, &b, record), 0);
    EXPECT_EQ(Name(record), "ba");
    ASSERT_EQ(IndexNavigate(*db_, table_, byname, IndexMove::kSeekLess, &b, record), 0);
    EXPECT_EQ(Name(record), "abd");
    RecordBuffer az = Key("az");
    EXPECT_GE(IndexNavigate(*db_, table_, byname, IndexMove::kSeekLessEqual, &az, record), 0);
    EXPECT_EQ(Name(record), "abd");
}

TEST_F(BTreeTest, HashIndexBecomesATreeAtItsSize) {
    Create(1024, IndexKind::kBTreeHash, 419);
    for (int32_t id = 1; id <= 418; ++id) ASSERT_EQ(Insert("n" + std::to_string(id), id), 0);
    EXPECT_EQ(table_->Index(1).KindCode(), static_cast<int32_t>(IndexKind::kBTreeHash));
    ASSERT_EQ(Insert("n419", 419), 0);
    EXPECT_EQ(table_->Index(1).KindCode(), static_cast<int32_t>(IndexKind::kBTree));
    for (int32_t id = 420; id <= 430; ++id) ASSERT_EQ(Insert("n" + std::to_string(id), id), 0);
    for (int32_t id = 1; id <= 430; ++id) {
        RecordBuffer record;
        RecordBuffer key = Key("", id);
        ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0) << id;
        EXPECT_EQ(Name(record), "n" + std::to_string(id));
    }
}

// Blocks of one kind in the file, as the cache sees them.
int32_t CountBlocks(DatabaseFile& db, BlockKind kind) {
    int32_t count = 0;
    for (int32_t at = db.BlockSize(); at < db.FileEnd(); at += db.BlockSize()) {
        uint8_t* block = db.Cache().FetchCacheBlock(at, true);
        if (block && KindOfBlock(block) == kind) ++count;
    }
    return count;
}

// Nodes reachable from the tree whose root node image is at `root` (none for no root).
int32_t CountTreeNodes(DatabaseFile& db, int32_t root) {
    using namespace btree_node;
    if (root <= 0) return 0;
    int32_t count = 0;
    std::vector<int32_t> pending = {root};
    while (!pending.empty() && count <= db.FileEnd() / db.BlockSize()) {
        int32_t at = pending.back();
        pending.pop_back();
        uint8_t* block = db.Cache().FetchCacheBlock(at - kKindWordSize, true);
        if (!block) return -1;
        const uint8_t* node = block + kKindWordSize;
        ++count;
        if (node[kLeaf] == 1) continue;
        for (int32_t i = 0; i < GetU16(node + kCount); ++i)
            pending.push_back(GetI32(i == 0 ? node + kPointer0
                                            : node + kEntries + (i - 1) * kEntrySize + 8));
    }
    return count;
}

// The switch from hash to tree running out of cache nodes part-way: the test pins every
// block of the file and leaves the cache only `spare` nodes more, for a range of spares. Any
// failed insert must leave the table and both indexes as they were before it (or with the
// record, when only the switch failed: then the index is a hash index again with every record,
// and the blocks of the partial tree are free again, none left unreachable). With the nodes
// back, the next insert switches for good.
TEST_F(BTreeTest, HashToTreeSwitchThatRunsOutOfNodesKeepsTheHashIndex) {
    int failed_part_way = 0;
    for (int32_t spare = 1; spare <= 4; ++spare) {
        SCOPED_TRACE("spare nodes: " + std::to_string(spare));
        db_ = std::make_unique<DatabaseFile>(pool_);
        ASSERT_NO_FATAL_FAILURE(Create(512, IndexKind::kBTreeHash, 419));
        for (int32_t id = 1; id <= 418; ++id) ASSERT_EQ(Insert("n" + std::to_string(id), id), 0);
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        const int32_t blocks = static_cast<int32_t>(std::filesystem::file_size(path_) / 512);
        NodePool small;
        db_ = std::make_unique<DatabaseFile>(small);
        ASSERT_EQ(db_->OpenDatabaseFile(path_.c_str(), (blocks + spare) * 512, false), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
        const int32_t free_before = CountBlocks(*db_, BlockKind::kFree);
        std::vector<uint8_t*> pinned;
        for (int32_t at = 512; at < db_->FileEnd(); at += 512) {
            uint8_t* block = db_->Cache().FetchCacheBlock(at, true);
            ASSERT_NE(block, nullptr);
            PinBlock(block);
            pinned.push_back(block);
        }
        const int rc = Insert("n419", 419);
        for (uint8_t* block : pinned) UnpinBlock(block);

        IndexDefinition& byid = table_->Index(1);
        const int32_t kept = table_->RecordCount();
        if (rc == 0) {
            EXPECT_EQ(byid.KindCode(), static_cast<int32_t>(IndexKind::kBTree));
        } else {
            EXPECT_EQ(rc, kErrInsufficientMemory);
            EXPECT_EQ(byid.KindCode(), static_cast<int32_t>(IndexKind::kBTreeHash));
            ASSERT_TRUE(kept == 418 || kept == 419) << kept;
            if (kept == 419 && CountBlocks(*db_, BlockKind::kFree) - free_before >= 2)
                ++failed_part_way;
        }
        EXPECT_EQ(CountBlocks(*db_, BlockKind::kBTreeNode),
                  CountTreeNodes(*db_, table_->Index(0).Root()) +
                      CountTreeNodes(*db_, byid.Root()));
        auto check_all = [&](int32_t last) {
            ASSERT_EQ(table_->RecordCount(), last);
            EXPECT_EQ(WalkByName().size(), static_cast<size_t>(last));
            for (int32_t id = 1; id <= last; ++id) {
                RecordBuffer record;
                RecordBuffer key = Key("", id);
                ASSERT_EQ(IndexFindRecord(*db_, table_, &table_->Index(1), key, record), 0) << id;
                ASSERT_EQ(Name(record), "n" + std::to_string(id));
            }
        };
        ASSERT_NO_FATAL_FAILURE(check_all(kept));

        for (int32_t id = kept + 1; id <= 420; ++id)
            ASSERT_EQ(Insert("n" + std::to_string(id), id), 0);
        EXPECT_EQ(byid.KindCode(), static_cast<int32_t>(IndexKind::kBTree));
        ASSERT_NO_FATAL_FAILURE(check_all(420));
        EXPECT_EQ(CountBlocks(*db_, BlockKind::kBTreeNode),
                  CountTreeNodes(*db_, table_->Index(0).Root()) +
                      CountTreeNodes(*db_, byid.Root()));
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
        db_ = std::make_unique<DatabaseFile>(pool_);  // before the small pool goes
        ASSERT_EQ(db_->OpenDatabaseFile(path_.c_str(), 4 << 20, false), 0);
        table_ = OpenTable(*db_, "t");
        ASSERT_NE(table_, nullptr);
        ASSERT_NO_FATAL_FAILURE(check_all(420));
        ASSERT_EQ(db_->CloseDatabaseFile(), 0);
    }
    EXPECT_GT(failed_part_way, 0) << "no spare count made the switch fail part-way";
}

}  // namespace
}  // namespace symstore
