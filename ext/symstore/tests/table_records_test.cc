// Records of a table through hash indexes: inserts with unique keys, lookups, updates in place
// and moved, deletes, fixed-length slots, the hash index's chains and cursor, and a randomized
// check of inserts, updates and deletes against a map.
#include "ext/symstore/database/table_records.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "common/error_codes.h"
#include "ext/symstore/database/hash_index.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/hash_index_testing.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// A table of (name string, id int) with a unique hash index on id and a duplicate one on name.
class RecordsTest : public ::testing::Test {
protected:
    // The fields are added before the indexes, because an index names its key fields. Field 0 is
    // name and field 1 is id; index 0 is byid and index 1 is byname, and the tests use these
    // numbers directly.
    void SetUp() override {
        ASSERT_EQ(db_.InitResult(), 0);
        ASSERT_EQ(table_.InitTableObject("tags", 0), 0);
        // -1 marks an empty record chain and an empty list of free slots. Deleting the last record
        // must bring the chain ends back to the same value.
        PutI32(table_.Data() + table_image::kFirstRecord, -1);
        PutI32(table_.Data() + table_image::kLastRecord, -1);
        PutI32(table_.Data() + table_image::kFreeSlots, -1);
        ASSERT_EQ(table_.AddFieldDefinition("name", FieldType::kString, 200, 0), 0);
        ASSERT_EQ(table_.AddFieldDefinition("id", FieldType::kInt, 1, 0), 0);
        ASSERT_EQ(table_.AddIndexDefinition("byid", IndexKind::kHashTable, 0, buckets_, {"id"}), 0);
        ASSERT_EQ(table_.AddIndexDefinition("byname", IndexKind::kHashTable,
                                            index_flags::kDuplicates, buckets_, {"name"}),
                  0);
    }
    // Detaches the table's image while db_ and its cache still exist, since a destructor's body
    // runs before the members are destroyed.
    ~RecordsTest() override { table_.AttachImage(nullptr, 0); }

    // Only a pair of pointers into db_, so making a new one for each call costs nothing and they
    // all see the same state.
    Database Db() { return Database{&db_.Header(), &db_.Cache()}; }

    // The buffer is bound to the layout first, because the setters take field numbers that only
    // mean something with a layout. The result is 0 or the insert's error code, so a refused key
    // reaches the caller.
    int Insert(const std::string& name, int32_t id) {
        RecordBuffer record;
        record.BindRecordBuffer(&table_.Layout());
        record.SetStringField(0, reinterpret_cast<const uint8_t*>(name.data()),
                              static_cast<int32_t>(name.size()));
        record.SetIntField(1, id);
        return InsertTableRecord(Db(), table_, record);
    }

    // The position of the record with `id`, or the search's answer.
    int32_t Find(int32_t id) {
        RecordBuffer key;
        key.BindRecordBuffer(&table_.Layout());
        // Only id is filled in, as index 0 has no other key field.
        key.SetIntField(1, id);
        IndexAccess* access = table_.Index(0).GetIndexAccess(Db(), table_);
        if (!access) return kErrDbOpenIndex;
        int rc = access->Search(Db(), key, -1, 0);
        // Positions and error codes share one return value: a position is above 0 and a code is
        // below it, so callers must test the sign before using it.
        return rc < 0 ? rc : access->CurrentPosition();
    }

    std::string NameAt(int32_t position) {
        RecordBuffer record;
        if (ReadRecordAt(Db(), table_, position, record) < 0) return "<none>";
        return std::string(reinterpret_cast<const char*>(record.GetStringField(0)),
                           static_cast<size_t>(record.GetFieldLength(0)));
    }

    int32_t buckets_ = 61;
    TestDatabase db_{512};
    TableObject table_;
};

TEST_F(RecordsTest, InsertFindAndRefuseADuplicateKeyBeforeStoring) {
    for (int32_t id = 1; id <= 100; ++id)
        ASSERT_EQ(Insert("tag" + std::to_string(id), id), 0) << id;
    EXPECT_EQ(table_.RecordCount(), 100);
    for (int32_t id = 1; id <= 100; ++id) EXPECT_EQ(NameAt(Find(id)), "tag" + std::to_string(id));
    EXPECT_EQ(Find(101), kErrDbRecordNotFound);
    // The file end and the last record are noted before the refused insert. If both are unchanged
    // after it, the key check ran before any room was taken or the chain touched.
    int32_t file_end = db_.Header().FileEnd();
    int32_t last = table_.LastRecord();
    EXPECT_EQ(Insert("again", 7), kErrDbKeyExists);
    EXPECT_EQ(table_.RecordCount(), 100);
    EXPECT_EQ(db_.Header().FileEnd(), file_end);
    EXPECT_EQ(table_.LastRecord(), last);
    EXPECT_EQ(Insert("tag7", 1007), 0);  // duplicates allowed by name
    RecordBuffer record;
    // Position 0 does not hold a record, and asking for it is answered as not found.
    EXPECT_EQ(ReadRecordAt(Db(), table_, 0, record), kErrDbRecordNotFound);
}

TEST_F(RecordsTest, UpdatesStayInPlaceUpTo64BytesShorter) {
    std::string long_name(200, 'x');
    ASSERT_EQ(Insert(long_name, 1), 0);
    ASSERT_EQ(Insert("other", 2), 0);
    int32_t position = Find(1);
    RecordBuffer record;
    ASSERT_EQ(ReadRecordAt(Db(), table_, position, record), 0);
    // 136 bytes is exactly 64 less than the 200 first stored, the most a record may shrink and
    // keep its place.
    std::string shorter(200 - 64, 'y');
    ASSERT_EQ(record.SetStringField(0, reinterpret_cast<const uint8_t*>(shorter.data()), 136), 0);
    ASSERT_EQ(UpdateRecordAt(Db(), table_, position, record, true), 0);
    EXPECT_EQ(Find(1), position);
    EXPECT_EQ(NameAt(position), shorter);
    // One byte less than the name just stored, yet it moves. The shrinkage is counted from the
    // room taken at first, 200 - 135 = 65, and not from the 136 bytes now in use.
    std::string shortest(200 - 65, 'z');
    ASSERT_EQ(record.SetStringField(0, reinterpret_cast<const uint8_t*>(shortest.data()), 135), 0);
    ASSERT_EQ(UpdateRecordAt(Db(), table_, position, record, true), 0);
    // Moved: deleted and stored again, now at the end of the chain (its slot may be reused).
    int32_t moved = Find(1);
    EXPECT_EQ(table_.LastRecord(), moved);
    // Record 1 was first in the chain. Its removal leaves record 2 at the front, and storing it
    // again puts it behind.
    EXPECT_EQ(table_.FirstRecord(), Find(2));
    EXPECT_EQ(NameAt(moved), shortest);
    EXPECT_EQ(table_.RecordCount(), 2);
    // A changed key onto another record's key is refused before anything is deleted.
    ASSERT_EQ(ReadRecordAt(Db(), table_, moved, record), 0);
    // The id now clashes with record 2, and the one-byte name is far more than 64 bytes shorter,
    // so the update would have to delete and store again. The old record must still be found
    // afterwards.
    ASSERT_EQ(record.SetIntField(1, 2), 0);
    ASSERT_EQ(record.SetStringField(0, reinterpret_cast<const uint8_t*>("n"), 1), 0);
    EXPECT_EQ(UpdateRecordAt(Db(), table_, moved, record, true), kErrDbKeyExists);
    EXPECT_EQ(NameAt(Find(1)), shortest);
    EXPECT_EQ(table_.RecordCount(), 2);
}

TEST_F(RecordsTest, DeletingTheOnlyRecordEmptiesTheTable) {
    ASSERT_EQ(Insert("one", 1), 0);
    ASSERT_EQ(DeleteRecordAt(Db(), table_, Find(1)), 0);
    EXPECT_EQ(table_.RecordCount(), 0);
    EXPECT_EQ(table_.FirstRecord(), -1);
    EXPECT_EQ(table_.LastRecord(), -1);
    EXPECT_EQ(table_.CurrentPosition(), -1);
    EXPECT_EQ(Find(1), kErrDbRecordNotFound);
    EXPECT_TRUE(table_.Index(0).GetIndexAccess(Db(), table_)->IsEmpty());
}

TEST_F(RecordsTest, HashChainsShareABucket) {
    HashIndex* index = nullptr;
    {
        // One bucket: every key chains into it.
        IndexDefinition& byid = table_.Index(0);
        // The size is set before GetIndexAccess opens the index, since the buckets are laid out
        // from it at that point.
        byid.SetSizeValue(1);
        // The cast holds only because byid was defined with IndexKind::kHashTable; an index of
        // another kind has a different class behind IndexAccess.
        index = static_cast<HashIndex*>(byid.GetIndexAccess(Db(), table_));
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(Buckets(*index), 1);
    }
    ASSERT_EQ(Insert("a", -5), 0);
    ASSERT_EQ(Insert("b", 6), 0);
    ASSERT_EQ(Insert("c", 7), 0);
    EXPECT_EQ(NameAt(Find(6)), "b");
    EXPECT_EQ(NameAt(Find(-5)), "a");
    // With a single bucket, First lands on the head of the one chain, and removing the head is the
    // case that needs the successor to take its place.
    ASSERT_EQ(index->First(Db()), 0);
    int32_t head = index->CurrentPosition();
    ASSERT_EQ(index->RemoveCurrent(Db(), table_), 0);
    EXPECT_NE(index->CurrentPosition(), head);  // the successor moved into the head
    EXPECT_EQ(Entries(*index), 2);
    RecordBuffer key;
    key.BindRecordBuffer(&table_.Layout());
    // A hash index keeps no key order, so a search for a smaller key is refused instead of giving
    // some arbitrary entry.
    EXPECT_EQ(index->SeekLess(Db(), table_, key), kErrDbNotAllowedHere);
}

TEST_F(RecordsTest, HashIndexGrowsToTheRecordCountWhenOpened) {
    for (int32_t id = 1; id <= 100; ++id) ASSERT_EQ(Insert("n", id), 0);
    // Dropping the open index forces the next GetIndexAccess to build it again from the table's
    // records.
    table_.Index(0).DropIndexAccess();
    // Asks for 61 buckets with 100 records present. The larger number wins, and it is written back
    // to the definition, as the SizeValue check shows.
    table_.Index(0).SetSizeValue(61);
    auto* index = static_cast<HashIndex*>(table_.Index(0).GetIndexAccess(Db(), table_));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(Buckets(*index), 100);
    EXPECT_EQ(table_.Index(0).SizeValue(), 100);
    EXPECT_EQ(Entries(*index), 100);
}

TEST_F(RecordsTest, NextSameKeySkipsOtherKeysInTheBucket) {
    // With one bucket, "other" is bound to lie in the same chain as the two "same" entries, so the
    // step has something to skip.
    table_.Index(1).SetSizeValue(1);
    table_.Index(1).DropIndexAccess();
    ASSERT_EQ(Insert("same", 1), 0);
    ASSERT_EQ(Insert("other", 2), 0);
    ASSERT_EQ(Insert("same", 3), 0);
    IndexAccess* byname = table_.Index(1).GetIndexAccess(Db(), table_);
    ASSERT_NE(byname, nullptr);
    RecordBuffer key;
    key.BindRecordBuffer(&table_.Layout());
    key.SetStringField(0, reinterpret_cast<const uint8_t*>("same"), 4);
    ASSERT_EQ(byname->Search(Db(), key, -1, 0), 0);
    int32_t first = byname->CurrentPosition();
    ASSERT_EQ(byname->NextSameKey(Db(), table_), 0);
    EXPECT_NE(byname->CurrentPosition(), first);
    EXPECT_EQ(NameAt(byname->CurrentPosition()), "same");
    // Running out of entries with the same key is reported as not found, even though the bucket
    // may hold entries of other keys.
    EXPECT_EQ(byname->NextSameKey(Db(), table_), kErrDbRecordNotFound);
}

// A duplicate hash index of few buckets, so that every bucket chains many keys: random
// inserts and deletes against a model, and for every key a search and same-key steps both ways
// meet exactly the model's records of that key (entries of other keys in the bucket, whose
// records the steps pass over unread, never among them).
TEST_F(RecordsTest, SameKeyStepsInCrowdedBucketsAgreeWithAModel) {
    // 23 names in 3 buckets put at least 8 names into one of them. The index is dropped while the
    // table is empty, so reopening it has no record count to grow to.
    table_.Index(1).SetSizeValue(3);
    table_.Index(1).DropIndexAccess();
    std::mt19937 random(1313);
    std::map<int32_t, std::string> model;  // id -> name
    IndexAccess* byname = nullptr;
    auto name_key = [&](const std::string& name) {
        RecordBuffer key;
        key.BindRecordBuffer(&table_.Layout());
        key.SetStringField(0, reinterpret_cast<const uint8_t*>(name.data()),
                           static_cast<int32_t>(name.size()));
        return key;
    };
    // Collects the names met from one end of a key's entries to the other. A foreign entry shows
    // up as a wrong name, and a lost or repeated one as a wrong count.
    auto walk = [&](const std::string& name, bool forward) {
        std::multiset<std::string> seen;
        RecordBuffer key = name_key(name);
        int rc = byname->Search(Db(), key, -1, 0);
        if (rc == 0 && !forward) {
            // The last of the key: step on to the end, then walk back from there.
            int32_t last = byname->CurrentPosition();
            while (byname->NextSameKey(Db(), table_) == 0) last = byname->CurrentPosition();
            // Passing a position instead of -1 puts the cursor on the entry of that very record,
            // from where PrevSameKey can go back over the whole key.
            EXPECT_EQ(byname->Search(Db(), key, last, 1), 0);
        }
        // rc still holds the first search's answer, so a name with no records skips the loop and
        // gives an empty set.
        for (; rc == 0;
             rc = forward ? byname->NextSameKey(Db(), table_) : byname->PrevSameKey(Db(), table_))
            seen.insert(NameAt(byname->CurrentPosition()));
        return seen;
    };
    for (int step = 0; step < 3000; ++step) {
        // Each step flips one of 400 ids, inserting it if absent and deleting it if present. The
        // table therefore settles near 200 records, or about 9 for each name.
        const int32_t id = static_cast<int32_t>(random() % 400);
        auto it = model.find(id);
        if (it == model.end()) {
            const std::string name = "k" + std::to_string(random() % 23);
            ASSERT_EQ(Insert(name, id), 0) << step;
            model[id] = name;
        } else {
            const int32_t position = Find(id);
            // Find may return a negative code, which must not go on to DeleteRecordAt as a
            // position.
            ASSERT_GT(position, 0) << step;
            ASSERT_EQ(DeleteRecordAt(Db(), table_, position), 0) << step;
            model.erase(it);
        }
        // Fetched again after each change, so that the walks do not run on a pointer from before
        // it.
        byname = table_.Index(1).GetIndexAccess(Db(), table_);
        ASSERT_NE(byname, nullptr);
        // The full comparison runs at steps 299, 599 and so on up to 2999, ten times in all, with
        // the last one covering the final state.
        if (step % 300 != 299) continue;
        for (int k = 0; k < 23; ++k) {
            const std::string name = "k" + std::to_string(k);
            std::multiset<std::string> expected;
            for (const auto& entry : model)
                if (entry.second == name) expected.insert(name);
            ASSERT_EQ(walk(name, true), expected) << step << " " << name;
            ASSERT_EQ(walk(name, false), expected) << step << " " << name << " backward";
        }
    }
}

TEST(TableRecords, FixedLengthTableReusesADeletedSlot) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    TableObject table;
    ASSERT_EQ(table.InitTableObject("fixed", 0), 0);
    // The same three empty marks as in the fixture's SetUp, needed here because this test builds
    // its own table.
    for (int32_t offset : {table_image::kFirstRecord, table_image::kLastRecord,
                           table_image::kFreeSlots})
        PutI32(table.Data() + offset, -1);
    // With an integer as the only field there is no variable part, so all records have one size
    // and can share equal slots.
    ASSERT_EQ(table.AddFieldDefinition("n", FieldType::kInt, 1, 0), 0);
    Database d{&db.Header(), &db.Cache()};
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < 5; ++i) {
        RecordBuffer record;
        record.BindRecordBuffer(&table.Layout());
        record.SetIntField(0, i);
        ASSERT_EQ(InsertTableRecord(d, table, record), 0);
        // A new record joins the end of the chain, so LastRecord tells where the insert has just
        // put it.
        positions.push_back(table.LastRecord());
    }
    // The first record takes the new block's first slot; the free list hands out the rest
    // from the block's end.
    EXPECT_EQ(positions[0] % 512, 4);
    // A 512-byte block has 508 bytes after its first 4, and 508 / 12 gives 42 slots. The last one
    // starts 41 * 12 = 492 bytes after the first, and that is where the second record goes.
    EXPECT_EQ(positions[1], positions[0] + (508 / 12 - 1) * 12);
    // A record from the middle is deleted while most of the block's 42 slots are still unused, so
    // landing in its place again shows that the slot freed last is handed out first.
    ASSERT_EQ(DeleteRecordAt(d, table, positions[2]), 0);
    RecordBuffer record;
    record.BindRecordBuffer(&table.Layout());
    record.SetIntField(0, 99);
    ASSERT_EQ(InsertTableRecord(d, table, record), 0);
    // The reused slot lies between others in the file, yet it is the last record: the chain
    // follows the order of insertion and not the position.
    EXPECT_EQ(table.LastRecord(), positions[2]);
    EXPECT_EQ(table.RecordCount(), 5);
    table.AttachImage(nullptr, 0);
}

TEST_F(RecordsTest, RandomChangesAgreeWithAMap) {
    std::mt19937 random(48);
    std::map<int32_t, std::string> model;
    for (int step = 0; step < 1500; ++step) {
        // Ids run from -50 to 249, so negative keys and 0 are covered. The cast comes before the
        // subtraction because random() is unsigned and would wrap instead of going below 0.
        int32_t id = static_cast<int32_t>(random() % 300) - 50;
        // Names are 1 to 60 bytes long, so updates both lengthen and shorten records.
        std::string name(1 + random() % 60, 'a');
        for (char& c : name) c = static_cast<char>('a' + random() % 26);
        int32_t position = Find(id);
        // Drawn even when the id is absent and the choice goes unused. For an id that is present,
        // 0 deletes and 1 or 2 update.
        int choice = static_cast<int>(random() % 3);
        if (position < 0) {
            ASSERT_EQ(Insert(name, id), 0);
            model[id] = name;
        } else if (choice == 0) {
            ASSERT_EQ(DeleteRecordAt(Db(), table_, position), 0);
            model.erase(id);
        } else {
            RecordBuffer record;
            // The whole record is read first, so that the update changes the name alone and the id
            // keeps its value.
            ASSERT_EQ(ReadRecordAt(Db(), table_, position, record), 0);
            ASSERT_EQ(record.SetStringField(0, reinterpret_cast<const uint8_t*>(name.data()),
                                            static_cast<int32_t>(name.size())),
                      0);
            ASSERT_EQ(UpdateRecordAt(Db(), table_, position, record, true), 0);
            model[id] = name;
        }
        // The full check runs on every 100th step, beginning with step 0, because it searches for
        // each id in the model and walks the whole chain.
        if (step % 100 != 0) continue;
        ASSERT_EQ(table_.RecordCount(), static_cast<int32_t>(model.size()));
        for (const auto& [key, value] : model) ASSERT_EQ(NameAt(Find(key)), value) << key;
        // The chain holds every record once.
        int32_t count = 0;
        RecordBuffer record;
        // The first four bytes of a record's data hold the position of the next one, and the -1 at
        // the end stops the loop. The step reads the record the body has just loaded, so the read
        // must come before it.
        for (int32_t at = table_.FirstRecord(); at > 0; at = GetI32(record.ConstData())) {
            ASSERT_EQ(ReadRecordAt(Db(), table_, at, record), 0);
            ++count;
        }
        ASSERT_EQ(count, static_cast<int32_t>(model.size()));
    }
}

}  // namespace
}  // namespace symstore
