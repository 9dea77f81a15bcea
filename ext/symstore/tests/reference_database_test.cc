// Removing the references a loaded file produced: only that file's references go (also once
// the index over loaded files has become a B-tree, where a search lands on the next file), and
// an instance goes with its last reference.
#include "ext/symstore/tags/reference_database.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Each test starts with an empty database file in its own temporary directory. The Add helpers
// write rows straight into the tables, so a test picks ids and file numbers itself; the two
// readers return what is left in an order-independent form for comparison.
class ReferenceRemoval : public ::testing::Test {
  protected:
    // A fatal failure here keeps gtest from running the test body, which is why State() can
    // dereference the current state without a check.
    void SetUp() override {
        ASSERT_EQ(databases.Create(dir.File("refs.vtr").c_str(), 1), 0);
    }
    TagDatabaseState& State() { return *CurrentState(databases); }

    // The id is the caller's choice and must match the ids later given to AddReference; nothing
    // here ties the two together. A failed ASSERT leaves only this helper, though the test is
    // still marked as failed.
    void AddInstance(int32_t id, const std::string& name) {
        BoundTable& t = State().Instances();
        RecordBuffer r;
        ASSERT_EQ(r.BindRecordBuffer(&t.table->Layout()), 0);
        ASSERT_EQ(r.SetIntField(t.Field(instance_field::kId), id), 0);
        ASSERT_EQ(WriteTextField(r, t.Field(instance_field::kName), name), 0);
        ASSERT_EQ(r.SetUcharByteField(t.Field(instance_field::kType), 1), 0);
        ASSERT_EQ(r.SetUcharByteField(t.Field(instance_field::kFlags), 0), 0);
        ASSERT_EQ(InsertRecord(*State().file, t.table, r), 0);
    }
    // Neither id is looked up, unlike in InsertReference, so the instances must be added
    // separately. A zero in by stands for no referring instance. One file number serves both file
    // fields, and it must fit in 16 bits.
    void AddReference(int32_t to, int32_t by, int from_file, int line) {
        BoundTable& t = State().References();
        RecordBuffer r;
        ASSERT_EQ(r.BindRecordBuffer(&t.table->Layout()), 0);
        ASSERT_EQ(r.SetIntField(t.Field(reference_field::kTo), to), 0);
        ASSERT_EQ(r.SetIntField(t.Field(reference_field::kBy), by), 0);
        ASSERT_EQ(r.SetUcharByteField(t.Field(reference_field::kType), 1), 0);
        ASSERT_EQ(r.SetUShortField(t.Field(reference_field::kFromFile), uint16_t(from_file)), 0);
        ASSERT_EQ(r.SetUShortField(t.Field(reference_field::kFile), uint16_t(from_file)), 0);
        ASSERT_EQ(r.SetIntField(t.Field(reference_field::kLine), line), 0);
        ASSERT_EQ(InsertRecord(*State().file, t.table, r), 0);
    }
    // (from file, line) of every reference left.
    std::multiset<std::pair<int, int>> References() {
        // A multiset, so that two rows with the same file and line would count as two.
        std::multiset<std::pair<int, int>> left;
        BoundTable& t = State().References();
        RecordBuffer r;
        // The read position belongs to the table and not to this function, so it is put before the
        // first record; otherwise the scan would go on from wherever an earlier one stopped.
        t.table->SetCurrentPosition(-1);
        while (ReadNextTableRecord(*State().file, t.table, r) == 0)
            left.emplace(ReadNumberField(r, t.Field(reference_field::kFromFile)),
                         ReadNumberField(r, t.Field(reference_field::kLine)));
        return left;
    }
    std::set<int> Instances() {
        std::set<int> ids;
        BoundTable& t = State().Instances();
        RecordBuffer r;
        t.table->SetCurrentPosition(-1);
        while (ReadNextTableRecord(*State().file, t.table, r) == 0)
            ids.insert(int(ReadNumberField(r, t.Field(instance_field::kId))));
        return ids;
    }

    TempDir dir;
    TagDatabases databases;
};

TEST_F(ReferenceRemoval, AFilesReferencesGoAndOrphanInstancesWithThem) {
    // The returned ids matter: the rows below name their file by number, 1 for one.jar and 2 for
    // two.jar.
    ASSERT_EQ(AddFileRecord(State(), "one.jar", 1), 1);
    ASSERT_EQ(AddFileRecord(State(), "two.jar", 1), 2);
    for (int32_t id = 1; id <= 4; ++id) AddInstance(id, "i" + std::to_string(id));
    AddReference(1, 2, 1, 10);  // only one.jar names 2
    AddReference(3, 0, 1, 11);  // 3 is also named by two.jar
    AddReference(3, 4, 2, 20);
    // An unknown file counts as success with nothing to remove, so the row count checked below is
    // what shows that nothing went.
    EXPECT_EQ(RemoveFileReferences(State(), "nowhere.jar"), 0);
    // File names are matched byte for byte: another case is another (unknown) file.
    EXPECT_EQ(RemoveFileReferences(State(), "ONE.JAR"), 0);
    EXPECT_EQ(References().size(), 3u);
    ASSERT_EQ(RemoveFileReferences(State(), "one.jar"), 0);
    EXPECT_EQ(References(), (std::multiset<std::pair<int, int>>{{2, 20}}));
    EXPECT_EQ(Instances(), (std::set<int>{3, 4}));
    EXPECT_EQ(FindInstanceById(State(), 2), kErrDbRecordNotFound);
    EXPECT_EQ(FindInstanceById(State(), 3), 0);
    ASSERT_EQ(RemoveFileReferences(State(), "two.jar"), 0);
    EXPECT_TRUE(References().empty());
    EXPECT_TRUE(Instances().empty());
}

// Files 1 and 3 get 300 references each and file 2 none, which leaves a gap in the index keys just
// where a search by file number has to notice that it found another file.
TEST_F(ReferenceRemoval, NoOtherFilesReferencesGoOnceTheIndexIsATree) {
    // Enough references that the index over loaded files has turned into a B-tree.
    for (int f = 1; f <= 3; ++f)
        ASSERT_EQ(AddFileRecord(State(), "f" + std::to_string(f) + ".jar", 1), f);
    AddInstance(1, "target");
    for (int line = 1; line <= 300; ++line) AddReference(1, 0, 1, line);
    for (int line = 1; line <= 300; ++line) AddReference(1, 0, 3, line);
    // Checks the premise: with too few rows for a tree, the removals below would pass without
    // trying the tree search.
    ASSERT_EQ(State().References().Index(reference_index::kByFromFile)->KindCode(),
              int32_t(IndexKind::kBTree));
    // f2.jar has no references: a search for it lands on f3.jar's.
    ASSERT_EQ(RemoveFileReferences(State(), "f2.jar"), 0);
    // The search for key 2 ends at the first entry of key 3; all 600 rows remain only if the key
    // found is compared before deleting.
    EXPECT_EQ(References().size(), 600u);
    // This time there are 300 equal keys to delete, followed directly by those of file 3. The
    // shared target stays because the 300 rows of f3.jar still name it.
    ASSERT_EQ(RemoveFileReferences(State(), "f1.jar"), 0);
    const auto left = References();
    EXPECT_EQ(left.size(), 300u);
    EXPECT_EQ(left.count({3, 1}), 1u);
    EXPECT_EQ(Instances(), (std::set<int>{1}));
}

TEST_F(ReferenceRemoval, InstancesAndTheWalksOverTheirReferences) {
    InstanceInput first;
    first.name = "draw";
    first.type_id = 19;
    first.class_name = "Shape";
    first.arguments = "int";
    const int draw = InsertInstance(State(), first);
    ASSERT_EQ(draw, 1);
    // The same instance again, now with its file and line: the same id, filled in.
    InstanceInput placed = first;
    placed.file_name = "Shape.java";
    placed.line = 12;
    // The first call adds the file and line to the existing instance; the second matches it with
    // both already set. That main gets id 2 below confirms that neither made a new instance.
    EXPECT_EQ(InsertInstance(State(), placed), draw);
    EXPECT_EQ(InsertInstance(State(), placed), draw);
    InstanceInput caller;
    caller.name = "main";
    const int main_id = InsertInstance(State(), caller);
    ASSERT_EQ(main_id, 2);
    caller.name = "";
    EXPECT_EQ(InsertInstance(State(), caller), kErrDbMissingField);

    // Each end is checked in turn: first an unknown target, then a known target with an unknown
    // referrer. Zero as the referrer is accepted further down.
    EXPECT_EQ(InsertReference(State(), 99, 0, "a.jar", 1, "A.java", 3), kErrDbRecordNotFound);
    EXPECT_EQ(InsertReference(State(), draw, 99, "a.jar", 1, "A.java", 3), kErrDbRecordNotFound);
    ASSERT_EQ(InsertReference(State(), draw, main_id, "a.jar", 4, "A.java", 3), 0);
    ASSERT_EQ(InsertReference(State(), draw, 0, "b.jar", 5, "B.java", 7), 0);
    // With the first flag true the walk takes draw as the target and returns referrers; with it
    // false, the instance is the referrer and targets come back. The last flag starts a walk or
    // continues it. Zero is a valid result, for a reference without a referrer, so only a negative
    // value ends the loop.
    std::multiset<int> by;
    for (int rc = ReferWalk(State(), draw, true, true); rc >= 0;
         rc = ReferWalk(State(), draw, true, false))
        by.insert(rc);
    EXPECT_EQ(by, (std::multiset<int>{0, main_id}));
    EXPECT_EQ(ReferWalk(State(), main_id, false, true), draw);
    EXPECT_EQ(ReferWalk(State(), main_id, false, false), kErrDbRecordNotFound);
    EXPECT_EQ(ReferWalk(State(), draw, false, true), kErrDbRecordNotFound);
    // Loaded files are files of type 1, the places of references of type 0.
    EXPECT_EQ(FileIdByName(State(), "a.jar"), 3);
    // FileIdByName leaves the record it found in files_record, so each type check has to come
    // right after its own lookup.
    EXPECT_EQ(ReadNumberField(State().files_record, State().Files().Field(file_field::kType)), 1u);
    EXPECT_EQ(FileIdByName(State(), "A.java"), 2);
    EXPECT_EQ(ReadNumberField(State().files_record, State().Files().Field(file_field::kType)), 0u);
}

}  // namespace
}  // namespace symstore
