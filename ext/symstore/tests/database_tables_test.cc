// Tables through a database file: create, fill, close, reopen and find again through a hash
// index rebuilt from the records; sequential reading and its end; scans; index moves.
#include "ext/symstore/database/database_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/btree_node.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

const uint8_t* Text(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The id index has no duplicates flag and so refuses a second record with the same id, while the
// name index allows equal names. The result code is handed back unchecked, because one test
// expects creation to fail.
int MakeTagTable(DatabaseFile& db, IndexKind id_kind = IndexKind::kHashTable) {
    TableObject definition;
    definition.InitTableObject("tags", table_image::kOwnBlockLists);
    definition.AddFieldDefinition("name", FieldType::kString, 100, 0);
    definition.AddFieldDefinition("id", FieldType::kInt, 1, 0);
    definition.AddIndexDefinition("byid", id_kind, 0, 61, {"id"});
    definition.AddIndexDefinition("byname", IndexKind::kHashTable, index_flags::kDuplicates, 61,
                                  {"name"});
    return CreateTable(db, definition);
}

int AddTag(DatabaseFile& db, TableObject* table, const std::string& name, int32_t id) {
    RecordBuffer record;
    // The buffer has to know the table's layout before fields can be set by number: 0 is the name
    // and 1 the id, in the order they were defined.
    record.BindRecordBuffer(&table->Layout());
    record.SetStringField(0, Text(name), static_cast<int32_t>(name.size()));
    record.SetIntField(1, id);
    return InsertRecord(db, table, record);
}

// The text is built from the pointer and the stored field length, so it does not depend on a
// terminating zero.
std::string Name(const RecordBuffer& record) {
    return std::string(reinterpret_cast<const char*>(record.GetStringField(0)),
                       static_cast<size_t>(record.GetFieldLength(0)));
}

TEST(DatabaseTables, TablesSurviveAReopenAndHashIndexesAreRebuilt) {
    TempDir dir;
    std::string path = dir.File("tags.db");
    NodePool pool;
    {
        DatabaseFile db(pool);
        ASSERT_EQ(db.CreateDatabaseFile(path.c_str(), "TAG_DATABASE_2.0", 1024, 0, 0), 0);
        ASSERT_EQ(MakeTagTable(db), 0);
        EXPECT_EQ(MakeTagTable(db), kErrDbTableExists);
        // The table was created as "tags", so finding it as "TAGS" shows that names are compared
        // without regard to case.
        TableObject* table = OpenTable(db, "TAGS");
        ASSERT_NE(table, nullptr);
        // The 200 ids are distinct, but id % 50 gives just 50 names, so each name occurs four
        // times and the name index has to hold duplicates.
        for (int32_t id = 1; id <= 200; ++id)
            ASSERT_EQ(AddTag(db, table, "tag" + std::to_string(id % 50), id), 0);
        // Id 5 is already taken. The record count of 200 after the reopen shows that the refused
        // insert was not counted.
        EXPECT_EQ(AddTag(db, table, "dup", 5), kErrDbKeyExists);
        ASSERT_EQ(db.CloseDatabaseFile(), 0);
    }
    DatabaseFile db(pool);
    // The file is opened read-only, so rebuilding the hash indexes must work without writing to
    // it.
    ASSERT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, true), 0);
    TableObject* table = OpenTable(db, "tags");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RecordCount(), 200);
    RecordBuffer key, record;
    key.BindRecordBuffer(&table->Layout());
    // Only the id is set, since it is the one field that index 0 is built on.
    key.SetIntField(1, 123);
    ASSERT_EQ(IndexFindRecord(db, table, &table->Index(0), key, record), 0);
    // 123 % 50 is 23, which ties the record found to the one stored under that id.
    EXPECT_EQ(Name(record), "tag23");
    key.SetIntField(1, 999);
    EXPECT_EQ(IndexFindRecord(db, table, &table->Index(0), key, record), kErrDbRecordNotFound);
    EXPECT_EQ(FindIndexKey(db, table, &table->Index(0), key), kErrDbRecordNotFound);
    // Every record once through the index, in whatever order the buckets give.
    int count = 0;
    // The loop ends at the first code other than 0, whatever it is. The count of 200 then shows
    // that the walk did not stop early.
    for (int rc = IndexNavigate(db, table, &table->Index(0), IndexMove::kFirst, nullptr, record);
         rc == 0;
         rc = IndexNavigate(db, table, &table->Index(0), IndexMove::kNext, nullptr, record))
        ++count;
    EXPECT_EQ(count, 200);
    // A hash index keeps no order of keys, so a search for the next smaller one is refused instead
    // of giving an arbitrary record.
    EXPECT_EQ(IndexNavigate(db, table, &table->Index(0), IndexMove::kSeekLess, &key, record),
              kErrDbNotAllowedHere);
    EXPECT_EQ(IndexNavigate(db, table, nullptr, IndexMove::kFirst, nullptr, record),
              kErrDbInvalidIndex);
    EXPECT_EQ(AddTag(db, table, "ro", 1000), kErrDbReadOnly);
    EXPECT_EQ(db.CloseDatabaseFile(), 0);
}

TEST(DatabaseTables, SequentialReadingAndScans) {
    TempDir dir;
    NodePool pool;
    DatabaseFile db(pool);
    ASSERT_EQ(db.CreateDatabaseFile(dir.File("seq.db").c_str(), "T", 1024, 0, 0), 0);
    ASSERT_EQ(MakeTagTable(db), 0);
    TableObject* table = OpenTable(db, "tags");
    ASSERT_NE(table, nullptr);
    // The first letter of each name serves as the id: 97, 98 and 103. They differ, as the unique
    // id index requires.
    for (const char* name : {"alpha", "beta", "gamma"})
        ASSERT_EQ(AddTag(db, table, name, static_cast<int32_t>(name[0])), 0);
    RecordBuffer record;
    ASSERT_EQ(ReadFirstTableRecord(db, table, record), 0);
    EXPECT_EQ(Name(record), "alpha");
    ASSERT_EQ(ReadNextTableRecord(db, table, record), 0);
    ASSERT_EQ(ReadNextTableRecord(db, table, record), 0);
    EXPECT_EQ(Name(record), "gamma");
    // Running off the end reports not found and also clears the current position. That is why the
    // next read starts again at the first record.
    EXPECT_EQ(ReadNextTableRecord(db, table, record), kErrDbRecordNotFound);
    EXPECT_EQ(table->CurrentPosition(), -1);
    ASSERT_EQ(ReadNextTableRecord(db, table, record), 0);  // round again from the first
    EXPECT_EQ(Name(record), "alpha");
    // The first record is current here, so there is nothing before it.
    ASSERT_EQ(ReadPrevTableRecord(db, table, record), kErrDbRecordNotFound);
    ASSERT_EQ(ReadLastTableRecord(db, table, record), 0);
    EXPECT_EQ(Name(record), "gamma");

    // The delete below acts on the current record. After reading the last one that would be
    // "gamma", so the first is read again to make it "alpha".
    ASSERT_EQ(ReadFirstTableRecord(db, table, record), 0);
    ASSERT_EQ(DeleteCurrentRecord(db, table), 0);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(db.CloseDatabaseFile(), 0);
}

TEST(DatabaseTables, BTreeIndexesGetARootAndOtherKindsAreRefused) {
    TempDir dir;
    NodePool pool;
    DatabaseFile db(pool);
    ASSERT_EQ(db.CreateDatabaseFile(dir.File("bt.db").c_str(), "T", 512, 0, 0), 0);
    // Only the id index becomes a B-tree here, the name index stays a hash table.
    ASSERT_EQ(MakeTagTable(db, IndexKind::kBTree), 0);
    TableObject* table = OpenTable(db, "tags");
    ASSERT_NE(table, nullptr);
    IndexDefinition& byid = table->Index(0);
    // Creating the table already allocates a root node. While the tree is a single node, that root
    // is also its first leaf.
    EXPECT_GT(byid.Root(), 0);
    EXPECT_EQ(byid.FirstLeaf(), byid.Root());
    // The 61 given in the definition is not kept for a B-tree. Its size value is the number of
    // entries that fit in a node of the database's block size.
    EXPECT_EQ(byid.SizeValue(), btree_node::NodeCapacity(512));
    EXPECT_EQ(btree_node::NodeCapacity(8192), 681);

    TableObject sorted;
    sorted.InitTableObject("sorted", 0);
    sorted.AddFieldDefinition("n", FieldType::kInt, 1, 0);
    sorted.AddIndexDefinition("byn", IndexKind::kSortedArray, 0, 0, {"n"});
    // An index kind that cannot be created makes the whole CreateTable call fail.
    EXPECT_EQ(CreateTable(db, sorted), kErrDbNotFinished);
    EXPECT_EQ(db.CloseDatabaseFile(), 0);
}

}  // namespace
}  // namespace symstore

namespace symstore {
namespace {

TEST(DatabaseTables, DroppingATableGivesBackItsStorage) {
    TempDir dir;
    NodePool pool;
    DatabaseFile db(pool);
    ASSERT_EQ(db.CreateDatabaseFile(dir.File("drop.db").c_str(), "T", 512, 0, 0), 0);
    // Both tables have the same fields in the same order as the tag table, so AddTag works for
    // them. Each keeps its own block lists and two B-trees.
    for (const char* name : {"first", "second"}) {
        TableObject definition;
        definition.InitTableObject(name, table_image::kOwnBlockLists);
        definition.AddFieldDefinition("name", FieldType::kString, 100, 0);
        definition.AddFieldDefinition("id", FieldType::kInt, 1, 0);
        definition.AddIndexDefinition("byname", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                      {"name"});
        definition.AddIndexDefinition("byid", IndexKind::kBTree, 0, 0, {"id"});
        ASSERT_EQ(CreateTable(db, definition), 0);
    }
    TableObject* first = OpenTable(db, "first");
    ASSERT_NE(first, nullptr);
    // With 2000 records and 37 names each name occurs about 54 times, so the drop has long lists
    // of duplicates and many blocks to give back.
    for (int32_t id = 1; id <= 2000; ++id)
        ASSERT_EQ(AddTag(db, first, "n" + std::to_string(id % 37), id), 0);
    // The position has to be taken before the drop, while the second table still is entry 1 of the
    // directory.
    int32_t second_position = db.DirectoryEntry(1);
    ASSERT_EQ(DropTable(db, "FIRST"), 0);
    EXPECT_EQ(db.FindTable(DatabaseOf(db), "first"), kErrDbTableNotFound);
    EXPECT_EQ(db.TableCount(), 1);
    // With one table left, both ends of the table list must point at it.
    EXPECT_EQ(db.FirstTable(), second_position);
    EXPECT_EQ(db.LastTable(), second_position);
    TableObject* second = OpenTable(db, "second");
    ASSERT_NE(second, nullptr);
    // The second table was linked back to the dropped one, and that link must now say that nothing
    // comes before it.
    EXPECT_EQ(GetI32(second->ConstData() + table_image::kPrevious), -1);
    int32_t nodes = 0, records = 0;
    // The walk covers every block from behind the header to the file end, so storage of the
    // dropped table that was not given back is found even if nothing refers to it any more.
    for (int32_t at = 512; at < db.FileEnd(); at += 512) {
        uint8_t* block = db.Cache().FetchCacheBlock(at, true);
        ASSERT_NE(block, nullptr);
        BlockKind kind = KindOfBlock(block);
        // The comparison counts as 1 or 0, so this adds one for each node block.
        nodes += kind == BlockKind::kBTreeNode;
        records += kind == BlockKind::kRecordData || kind == BlockKind::kPositionSet;
    }
    EXPECT_EQ(nodes, 2);  // the second table's two roots
    // The second table has no records yet, so any record or position set block would be left over
    // from the first.
    EXPECT_EQ(records, 0);
    // An insert after the drop shows that the remaining table still works with the storage that
    // was given back.
    ASSERT_EQ(AddTag(db, second, "still", 1), 0);
    EXPECT_EQ(db.CloseDatabaseFile(), 0);
}

}  // namespace
}  // namespace symstore
