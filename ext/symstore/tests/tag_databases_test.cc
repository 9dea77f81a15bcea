// Tag and reference databases through the library's front: what a new file holds (header,
// tables, indexes, the built-in types), the record rules for types, files and classes, the
// schema check that refuses damaged, foreign and unsupported files without leaving a session
// behind, and opening, flushing and closing several databases with the current database kept
// right.
#include "ext/symstore/tags/tag_databases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/database_tables_testing.h"
#include "ext/symstore/testing/session_manager_testing.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Each test gets its own temporary directory and a front with no session open. The helpers build
// or alter files on disk outside that front, so whatever a test then sees through `databases` was
// read from the file, unless the test created the database there itself.
class TagDatabasesTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) { return dir.File(name); }

    // A new database of the kind, closed again.
    void MakeDatabase(const std::string& path, int kind = 0) {
        // A front of its own, so the file leaves no session, current database or read-only switch
        // behind in `databases`.
        TagDatabases maker;
        ASSERT_EQ(maker.Create(path.c_str(), kind), 0);
        ASSERT_EQ(maker.CloseAll(), 0);
    }

    // Changes a closed database through the engine alone, then writes it back.
    void Patch(const std::string& path, const std::function<void(DatabaseFile&)>& change) {
        // The engine opens the file without the schema check that the front runs in Open. That is
        // what lets a test put a file into a state the front refuses. Tests must not hold the same
        // path open in `databases` meanwhile.
        DatabaseFile db;
        ASSERT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, false), 0);
        // A callback that alters the header or an index definition directly has to call
        // MarkObjectDirty itself, so that the close below writes the change back.
        change(db);
        ASSERT_EQ(db.CloseDatabaseFile(), 0);
    }

    // Replaces a table of a closed database by one built from `definition`.
    void ReplaceTable(const std::string& path, const std::string& name,
                      const std::function<void(TableObject&)>& build) {
        Patch(path, [&](DatabaseFile& db) {
            // The old table goes first because the new one takes the same name. Its records go
            // with it: a replaced NX_TYPES has no built-in types left.
            ASSERT_EQ(DropTable(db, name), 0);
            TableObject definition;
            ASSERT_EQ(definition.InitTableObject(name, 0), 0);
            build(definition);
            ASSERT_EQ(CreateTable(db, definition), 0);
        });
    }

    // Gives id and name of each type in the order the walk meets the records, so comparing the
    // result with a list also checks order, count and duplicates.
    std::vector<std::pair<int, std::string>> Types(TagDatabaseState& state) {
        std::vector<std::pair<int, std::string>> types;
        BoundTable& t = state.Types();
        RecordBuffer record;
        // Position -1 lies before the first record. Without this the walk would go on from
        // wherever the last lookup left the table. The loop ends at any nonzero code, so a read
        // error shows up as a list that is too short.
        t.table->SetCurrentPosition(-1);
        while (ReadNextTableRecord(*state.file, t.table, record) == 0)
            types.emplace_back(ReadNumberField(record, t.Field(type_field::kId)),
                               std::string(ReadTextField(record, t.Field(type_field::kName))));
        return types;
    }

    // Declared before `databases` and therefore destroyed after it: the front is gone before the
    // directory that holds its files.
    TempDir dir;
    TagDatabases databases;
};

TEST_F(TagDatabasesTest, ANewTagDatabaseHasItsHeaderTablesAndBuiltinTypes) {
    const std::string path = Path("new.vtg");
    ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    ASSERT_NE(databases.Current(), nullptr);
    // The two kinds carry different version numbers: 4100 for tag databases, 4000 for reference
    // databases.
    EXPECT_EQ(databases.CurrentVersion(), 4100);
    TagDatabaseState* state = CurrentState(databases);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->kind, TagDatabaseKind::kTag);
    // The state has a slot for the tables of either kind; the slot of a table the kind doesn't
    // have stays bound to nothing. The reference test checks the reverse with Tags.
    EXPECT_EQ(state->References().table, nullptr);

    std::vector<std::pair<int, std::string>> expected;
    // Built-in ids run from 1 to 38 without a gap. 0 is left free and serves as the answer for an
    // empty type name.
    for (int id = 1; id <= 38; ++id) expected.emplace_back(id, BuiltinTypeName(id));
    EXPECT_EQ(Types(*state), expected);
    EXPECT_EQ(state->Tags().table->IndexCount(), 3);
    // No tag has been added yet, so the 3 counts the parts of the key and not stored entries.
    EXPECT_EQ(state->Tags().Index(tag_index::kByName)->KeyCount(), 3);
    // The raw bytes are read only after the close, when the header has been written out.
    ASSERT_EQ(databases.CloseAll(), 0);
    EXPECT_EQ(databases.Current(), nullptr);

    const std::string bytes = TempDir::Read(path);
    // The fixed offsets below reach up to byte 431, so the size has to be settled before they are
    // read.
    ASSERT_GE(bytes.size(), 512u);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(bytes.substr(0, 4), "NXDB");
    EXPECT_EQ(GetU16(b + 12), 4100);
    // Seventeen bytes: the sixteen characters of the name and the zero that ends it.
    EXPECT_EQ(bytes.substr(14, 17), std::string("TAG_DATABASE_2.0") + '\0');
    EXPECT_EQ(b[47], 0) << "flushed: no open-for-writing marker";
    EXPECT_EQ(GetU16(b + 50), 4) << "four tables";
    // The number at offset 430 tells the kinds apart: 0 here, 1 in a file created with kind 1.
    EXPECT_EQ(GetU16(b + 430), 0);
}

TEST_F(TagDatabasesTest, AReferenceDatabaseHasItsOwnTablesAndVersion) {
    const std::string path = Path("refs.vtr");
    ASSERT_EQ(databases.Create(path.c_str(), 1), 0);
    EXPECT_EQ(databases.CurrentVersion(), 4000);
    TagDatabaseState* state = CurrentState(databases);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->kind, TagDatabaseKind::kReference);
    EXPECT_EQ(state->Tags().table, nullptr);
    ASSERT_NE(state->Instances().table, nullptr);
    EXPECT_EQ(state->Instances().Index(instance_index::kByKey)->KeyCount(), 6);
    EXPECT_EQ(Types(*state).size(), 38u);
    // Between the two kinds: fifteen indexes.
    int indexes = 0;
    // Files and types occur in both kinds and are counted once, from the open database. The
    // indexes of classes and tags are added from the schema, since no tag database is open here to
    // count them in.
    for (SchemaTable t : {SchemaTable::kReferences, SchemaTable::kInstances, SchemaTable::kFiles,
                          SchemaTable::kTypes})
        indexes += state->Table(t).table->IndexCount();
    indexes += SchemaOf(SchemaTable::kClasses).index_count + SchemaOf(SchemaTable::kTags).index_count;
    EXPECT_EQ(indexes, 15);
    ASSERT_EQ(databases.CloseAll(), 0);
    const std::string bytes = TempDir::Read(path);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(GetU16(b + 12), 4000);
    EXPECT_EQ(bytes.substr(14, 16), "REF_DATABASE_1.0");
    EXPECT_EQ(GetU16(b + 430), 1);
}

TEST_F(TagDatabasesTest, UnsupportedKindsAndMissingNamesCreateNothing) {
    const std::string path = Path("kind.vtg");
    // Kind 2 has an error code of its own, apart from numbers that are no kind at all, such as 3
    // and -1.
    EXPECT_EQ(databases.Create(path.c_str(), 2), kErrDbNotFinished);
    EXPECT_EQ(databases.Create(path.c_str(), 3), kErrDbInvalidSession);
    EXPECT_EQ(databases.Create(path.c_str(), -1), kErrDbInvalidSession);
    // Read gives this text for a file that isn't there, so the refusal came before anything was
    // written to disk.
    EXPECT_EQ(TempDir::Read(path), "<missing>");
    EXPECT_EQ(databases.Create(nullptr, 0), kErrInvalidPointerArgument);
    EXPECT_EQ(databases.Create("", 0), kErrInvalidPointerArgument);
    EXPECT_EQ(databases.Open("", false), kErrInvalidPointerArgument);
    // Checked after all the refused calls together: one that left a session open would show here.
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 0);
    EXPECT_EQ(databases.Current(), nullptr);
}

// Added ids go up in steps of two from 128, so the n-th added type, counted from 0, gets 128 + 2n.
// The last that fits is 254 for n = 63, which leaves room for 64 added types.
TEST_F(TagDatabasesTest, AddedTypesStartAt128AndAreRefusedPast255) {
    const std::string path = Path("types.vtg");
    ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    TagDatabaseState& state = *CurrentState(databases);
    EXPECT_EQ(TypeIdByName(nullptr, "proc"), 1);  // built-in: no database needed
    // An empty name is no error: it gives 0, which differs both from every built-in id and from
    // the not-found code.
    EXPECT_EQ(TypeIdByName(nullptr, ""), 0);
    EXPECT_EQ(TypeIdByName(nullptr, "widget"), kErrDbRecordNotFound);
    // Another case is another type.
    EXPECT_EQ(TypeIdByName(&state, "Proc"), kErrDbRecordNotFound);
    // "Proc" differs from the built-in "proc" only in case, yet it gets a record and an id of its
    // own. From here on both must be found side by side, each under its own id.
    EXPECT_EQ(AddTypeRecord(state, "Proc"), 128);
    EXPECT_EQ(AddTypeRecord(state, "widget"), 130);
    EXPECT_EQ(TypeIdByName(&state, "Proc"), 128);
    EXPECT_EQ(TypeIdByName(&state, "proc"), 1);
    EXPECT_EQ(TypeIdByName(&state, "WIDGET"), kErrDbRecordNotFound);

    // They outlive the session: the hash indexes are rebuilt from the records.
    ASSERT_EQ(databases.CloseAll(), 0);
    ASSERT_EQ(databases.Open(path.c_str(), false), 0);
    // The state is fetched again after the reopen; `state` belonged to the session that CloseAll
    // ended and must not be used any more.
    TagDatabaseState& reopened = *CurrentState(databases);
    EXPECT_EQ(TypeIdByName(&reopened, "widget"), 130);
    int id = 0;
    // Starts at 2 because "Proc" and "widget" took n = 0 and n = 1. The first id here is 128 + 2 *
    // 2 = 132, the last 128 + 2 * 63 = 254.
    for (int n = 2; n < 64; ++n) {
        id = AddTypeRecord(reopened, "t" + std::to_string(n));
        ASSERT_EQ(id, 128 + 2 * n) << n;
    }
    EXPECT_EQ(id, 254);
    // The next would pass the 8-bit id: refused, never wrapped into the built-in numbers.
    EXPECT_EQ(AddTypeRecord(reopened, "one-too-many"), kErrDbInvalidTagType);
    // The refusal came before a record was stored, so the name stays unknown.
    EXPECT_EQ(TypeIdByName(&reopened, "one-too-many"), kErrDbRecordNotFound);
}

TEST_F(TagDatabasesTest, FilesAndClassesGetIdsAndAreFoundAgain) {
    // A real file on disk, so that its record can get a date. The second file added below doesn't
    // exist and shows the case without one.
    const std::string source = dir.Write("Main.c", "int main;\n");
    ASSERT_EQ(databases.Create(Path("files.vtg").c_str(), 0), 0);
    TagDatabaseState& state = *CurrentState(databases);
    EXPECT_EQ(FileIdByName(state, ""), 0);
    EXPECT_EQ(FileIdByName(state, source), kErrDbRecordNotFound);
    ASSERT_EQ(AddFileRecord(state, source, 0), 1);
    ASSERT_EQ(AddFileRecord(state, "/nowhere/other.c", 1), 2);
    // The date of a file that exists is its last-write date; one that cannot be queried has
    // none.
    BoundTable& files = state.Files();
    // files_record holds the record last added or found. Here that is still /nowhere/other.c with
    // type 1 and no date; the lookup of `source` below replaces it, so these two checks have to
    // come first.
    EXPECT_EQ(ReadNumberField(state.files_record, files.Field(file_field::kType)), 1u);
    EXPECT_TRUE(state.files_record.IsNullValue(files.Field(file_field::kModificationDate)));
    EXPECT_EQ(FileIdByName(state, source), 1);
    EXPECT_FALSE(state.files_record.IsNullValue(files.Field(file_field::kModificationDate)));
    // File names are POSIX names, matched byte for byte through the cache and the index: a
    // name in another case is another file.
    std::string upper = source;
    // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
    // be.
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    EXPECT_EQ(FileIdByName(state, upper), kErrDbRecordNotFound);
    EXPECT_EQ(FileIdByName(state, "/NOWHERE/OTHER.C"), kErrDbRecordNotFound);
    // Found and missing names alternate on purpose: a hit kept in the cache must not answer for
    // the name in another case, and a miss must not hide the stored one.
    EXPECT_EQ(FileIdByName(state, source), 1);
    EXPECT_EQ(FileIdByName(state, upper), kErrDbRecordNotFound);
    // With the twin stored under its own id, 3, both names have to keep giving different ids.
    ASSERT_EQ(AddFileRecord(state, upper, 0), 3);
    EXPECT_EQ(FileIdByName(state, source), 1);
    EXPECT_EQ(FileIdByName(state, upper), 3);

    EXPECT_EQ(ClassIdByName(state, ""), 0);
    ASSERT_EQ(AddClassRecord(state, "a.b/Outer:Inner"), 1);
    ASSERT_EQ(AddClassRecord(state, "Plain"), 2);
    BoundTable& classes = state.Classes();
    // classes_record still holds "Plain", added last. Its name has no slash, so the kOnly field is
    // empty. For "a.b/Outer:Inner", looked up next, the field holds what follows the slash:
    // "Outer:Inner".
    EXPECT_EQ(ReadTextField(state.classes_record, classes.Field(class_field::kOnly)), "");
    EXPECT_EQ(ClassIdByName(state, "a.b/Outer:Inner"), 1);
    EXPECT_EQ(ReadTextField(state.classes_record, classes.Field(class_field::kOnly)),
              "Outer:Inner");
    // Class names are exact: another case is another class.
    EXPECT_EQ(ClassIdByName(state, "plain"), kErrDbRecordNotFound);
    EXPECT_EQ(ClassIdByName(state, "Plain"), 2);
    // A second record for the same class name is refused by the unique key; no new id is given
    // out.
    EXPECT_EQ(AddClassRecord(state, "Plain"), kErrDbKeyExists);
}

// A database made when file names were matched without regard to case (its file-name key
// ignores case; its unique key let in no two names equal so) opens and reads byte for byte:
// each stored name finds its own file and a name in another case finds none, a case twin can
// then be added beside it, and the files walk in order, before and after the database is
// written again.
TEST_F(TagDatabasesTest, ADatabaseWhoseFileNamesIgnoredCaseReadsByteForByte) {
    const std::string path = Path("folded.vtg");
    MakeDatabase(path);
    std::vector<std::string> stored;
    // The number i in each name keeps all 3000 apart even when case is ignored, as the old unique
    // key demands. Mixed spellings come from two rules: i = 3 gives /usr/Include/dir3/File3.h, i =
    // 5 gives /usr/include/dir5/file5.h. For i = 15 both apply and the lowering, done last, wins.
    for (int i = 0; i < 3000; ++i) {
        std::string name = "/usr/include/dir" + std::to_string(i % 37) + "/File" +
                           std::to_string(i) + ".h";
        if (i % 3 == 0) name[5] = 'I';
        if (i % 5 == 0)
            for (char& c : name) c = char(std::tolower(uint8_t(c)));
        stored.push_back(name);
    }
    Patch(path, [&](DatabaseFile& db) {
        TableObject* files = OpenTable(db, "NX_FILES");
        ASSERT_NE(files, nullptr);
        IndexDefinition& by_name = files->Index(files->FindIndexByName("nx_file_ndx"));
        // The last argument 0 makes the key ignore case; the test of damaged files passes 1 for an
        // exact key. It is set while the table is still empty, so every insert below goes into the
        // index under the same order.
        ASSERT_EQ(by_name.SetIndexKey(0, by_name.KeyFieldAt(0), 0), 0);
        files->MarkObjectDirty();
        const int32_t id_field = files->FindFieldByName("nxFileId");
        const int32_t name_field = files->FindFieldByName("nxFileName");
        RecordBuffer record;
        for (size_t i = 0; i < stored.size(); ++i) {
            ASSERT_EQ(record.BindRecordBuffer(&files->Layout()), 0);
            // Ids start at 1, in the order of `stored`: the name at i has id i + 1. An id of 0
            // would look like the answer for an empty name.
            ASSERT_EQ(record.SetUShortField(id_field, uint16_t(i + 1)), 0);
            const std::string& name = stored[i];
            ASSERT_EQ(WriteTextField(record, name_field, name), 0);
            // Inserted through the engine and not by AddFileRecord, so that the front sees the
            // database only once it is complete.
            ASSERT_EQ(InsertRecord(db, files, record), 0) << name;
        }
    });
    auto upper_of = [](std::string name) {
        for (char& c : name) c = char(std::toupper(uint8_t(c)));
        return name;
    };
    // The first pass reads the file as it was made and adds the twins. The second opens what the
    // first wrote and expects stored names and twins alike, without adding anything.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(databases.Open(path.c_str(), false), 0) << pass;
        TagDatabaseState& state = *CurrentState(databases);
        for (size_t i = 0; i < stored.size(); ++i) {
            ASSERT_EQ(FileIdByName(state, stored[i]), int(i + 1)) << stored[i];
            // Holds in the first pass only: by the second, every seventh name has an upper-case
            // twin on file.
            if (pass == 0)
                ASSERT_EQ(FileIdByName(state, upper_of(stored[i])), kErrDbRecordNotFound);
        }
        // Twins are made for i = 0, 7, 14 and so on, and their ids follow the 3000 stored ones: i
        // = 0 gets 3001, i = 7 gets 3002, the last, i = 2996, gets 3429.
        if (pass == 0)
            for (size_t i = 0; i < stored.size(); i += 7)
                ASSERT_EQ(AddFileRecord(state, upper_of(stored[i]), 0),
                          int(stored.size() + 1 + i / 7));
        for (size_t i = 0; i < stored.size(); i += 7)
            EXPECT_EQ(FileIdByName(state, upper_of(stored[i])), int(stored.size() + 1 + i / 7));
        // The walk meets every name once, in order without regard to case.
        std::vector<std::string> walked;
        std::string name;
        // The third argument starts the walk when true and continues it when false. Any nonzero
        // code ends the loop; a walk cut short by an error is caught by the count below.
        for (int rc = FileWalk(state, nullptr, true, &name); rc == 0;
             rc = FileWalk(state, nullptr, false, &name))
            walked.push_back(name);
        // The division rounds up: 3006 / 7 = 429 twins, so 3429 names in all.
        EXPECT_EQ(walked.size(), stored.size() + (stored.size() + 6) / 7);
        // Twins are equal once lowered, so the exact name is appended to decide between them:
        // /USR/... comes before /usr/... as capitals have the lower byte values. The byte 1
        // between the parts sorts below every character of these names, so a name that is the
        // start of another comes first.
        auto order_key = [](const std::string& name) {
            std::string key = name;
            for (char& c : key) c = char(std::tolower(uint8_t(c)));
            return key + '\x01' + name;
        };
        // Strictly less, so a name met twice would fail as well as one out of order.
        for (size_t i = 1; i < walked.size(); ++i)
            EXPECT_LT(order_key(walked[i - 1]), order_key(walked[i])) << walked[i];
        // Ends the pass by writing the database out; the second pass depends on it.
        ASSERT_EQ(databases.CloseAll(), 0);
    }
}

// The cases sit on both sides of each limit. Tag databases are accepted from 3000 to 4100,
// reference databases with exactly 4000.
TEST_F(TagDatabasesTest, FilesOutsideTheAcceptedVersionsAreRefusedAndLeaveNoSession) {
    struct Case {
        int kind;
        uint16_t version;
        int result;
    } cases[] = {
        {0, 2999, kErrDbVersion}, {0, 3000, 0}, {0, 4100, 0}, {0, 4101, kErrDbVersion},
        {1, 3999, kErrDbVersion}, {1, 4000, 0}, {1, 4001, kErrDbVersion},
    };
    for (const Case& c : cases) {
        const std::string path = Path("v" + std::to_string(c.kind) + "_" +
                                      std::to_string(c.version));
        MakeDatabase(path, c.kind);
        Patch(path, [&](DatabaseFile& db) {
            // Only the version changes; tables and indexes stay as Create made them, so a refusal
            // can come from nothing else.
            db.SetApplicationVersion(c.version);
            db.MarkObjectDirty();
        });
        EXPECT_EQ(databases.Open(path.c_str(), false), c.result) << path;
        EXPECT_EQ(databases.Current() != nullptr, c.result == 0) << path;
        // A refused file must give back the session taken for it; an accepted one holds exactly
        // one.
        EXPECT_EQ(Sessions(databases).OpenSessionCount(), c.result == 0 ? 1 : 0) << path;
        // Brings the count back to zero, which the next case relies on.
        databases.CloseAll();
    }
}

TEST_F(TagDatabasesTest, RepeatedFailedOpensDoNotUseUpTheSessions) {
    const std::string bad = Path("bad.vtg");
    MakeDatabase(bad);
    Patch(bad, [](DatabaseFile& db) {
        db.SetApplicationVersion(4101);
        db.MarkObjectDirty();
    });
    // Twice as many attempts as there are sessions: if each failure kept one, the table would be
    // full halfway through. Read-only and writable opens take turns so that both ways out are
    // covered.
    for (int i = 0; i < 2 * kMaxSessions; ++i) {
        ASSERT_EQ(databases.Open(bad.c_str(), i % 2 == 0), kErrDbVersion) << i;
        ASSERT_EQ(Sessions(databases).OpenSessionCount(), 0);
    }
    const std::string good = Path("good.vtg");
    MakeDatabase(good);
    // The final proof that sessions are still to be had: a sound file opens after all the
    // failures.
    EXPECT_EQ(databases.Open(good.c_str(), false), 0);
}

TEST_F(TagDatabasesTest, DamagedForeignAndUnsupportedFilesAreRefused) {
    // Long enough to cover every header field the tests above read, so the file fails on its first
    // bytes, which are not "NXDB", and not for being short.
    const std::string foreign = dir.Write("foreign.vtg", std::string(9000, 'x'));
    EXPECT_EQ(databases.Open(foreign.c_str(), true), kErrDbMagic);
    EXPECT_EQ(databases.Open(Path("missing.vtg").c_str(), true), -2);

    const std::string kind = Path("kind5.vtg");
    MakeDatabase(kind);
    Patch(kind, [](DatabaseFile& db) {
        // The engine stores any kind number; it is the front that refuses 5 on open, with the code
        // Create gives for kind 3.
        db.SetApplicationTypeNumber(5);
        db.MarkObjectDirty();
    });
    EXPECT_EQ(databases.Open(kind.c_str(), false), kErrDbInvalidSession);

    // A database whose file-name key compares exactly is a database for case-sensitive file
    // names, as on this system: it opens.
    const std::string unix_names = Path("unix.vtg");
    MakeDatabase(unix_names);
    Patch(unix_names, [](DatabaseFile& db) {
        TableObject* files = OpenTable(db, "NX_FILES");
        ASSERT_NE(files, nullptr);
        IndexDefinition& by_name = files->Index(files->FindIndexByName("nx_file_ndx"));
        // An exact file-name key has to pass the schema check just as the case-ignoring one of the
        // older databases does. A stricter comparison of this flag would shut out one of the two.
        ASSERT_EQ(by_name.SetIndexKey(0, by_name.KeyFieldAt(0), 1), 0);
        files->MarkObjectDirty();
    });
    EXPECT_EQ(databases.Open(unix_names.c_str(), false), 0);
    databases.CloseAll();

    // A table missing, a field of another type, an index keyed on another field.
    const std::string no_classes = Path("noclasses.vtg");
    MakeDatabase(no_classes);
    // The rest of the file is intact; one absent table is enough for the refusal.
    Patch(no_classes, [](DatabaseFile& db) { ASSERT_EQ(DropTable(db, "NX_CLASSES"), 0); });
    EXPECT_EQ(databases.Open(no_classes.c_str(), false), kErrDbCorrupt);

    const std::string wide_type = Path("widetype.vtg");
    MakeDatabase(wide_type);
    ReplaceTable(wide_type, "NX_TYPES", [](TableObject& t) {
        // The id is declared as kInt, wider than the 8-bit id the types table uses. Field names
        // and index names stay the usual ones, so the check has to compare types and not only
        // names.
        ASSERT_EQ(t.AddFieldDefinition("nxTypeId", FieldType::kInt, 1, 0x08), 0);
        ASSERT_EQ(t.AddFieldDefinition("nxTypeName", FieldType::kBString, 64, 0x08), 0);
        ASSERT_EQ(t.AddIndexDefinition("nx_type_id_ndx", IndexKind::kHashTable, 0, 61,
                                       {"nxTypeId"}), 0);
        ASSERT_EQ(t.AddIndexDefinition("nx_type_ndx", IndexKind::kHashTable, 0, 61,
                                       {"nxTypeName"}), 0);
    });
    EXPECT_EQ(databases.Open(wide_type.c_str(), false), kErrDbCorrupt);

    const std::string crossed = Path("crossed.vtg");
    MakeDatabase(crossed);
    ReplaceTable(crossed, "NX_TYPES", [](TableObject& t) {
        ASSERT_EQ(t.AddFieldDefinition("nxTypeId", FieldType::kUChar, 1, 0x08), 0);
        ASSERT_EQ(t.AddFieldDefinition("nxTypeName", FieldType::kBString, 64, 0x08), 0);
        // Both indexes exist under their right names but each is keyed on the other's field. Only
        // a check of the key fields themselves can notice it.
        ASSERT_EQ(t.AddIndexDefinition("nx_type_id_ndx", IndexKind::kHashTable, 0, 61,
                                       {"nxTypeName"}), 0);
        ASSERT_EQ(t.AddIndexDefinition("nx_type_ndx", IndexKind::kHashTable, 0, 61,
                                       {"nxTypeId"}), 0);
    });
    EXPECT_EQ(databases.Open(crossed.c_str(), false), kErrDbCorrupt);

    EXPECT_EQ(databases.Current(), nullptr);
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 0);
}

// The file type is the one field here that may be absent: the schema check lets the table pass,
// and code that uses the field has to ask HasField first.
TEST_F(TagDatabasesTest, FilesWithoutAFileTypeFieldOpen) {
    const std::string path = Path("notype.vtg");
    MakeDatabase(path);
    ReplaceTable(path, "NX_FILES", [](TableObject& t) {
        ASSERT_EQ(t.AddFieldDefinition("nxFileId", FieldType::kUShort, 1, 0), 0);
        ASSERT_EQ(t.AddFieldDefinition("nxFileName", FieldType::kString, 1024, 0), 0);
        ASSERT_EQ(t.AddFieldDefinition("nxFileModificationDate", FieldType::kDate, 1, 0x11), 0);
        ASSERT_EQ(t.AddIndexDefinition("nx_file_id_ndx", IndexKind::kHashTable, 0, 2011,
                                       {"nxFileId"}), 0);
        ASSERT_EQ(t.AddIndexDefinition("nx_file_ndx", IndexKind::kBTree, 0x08, 0,
                                       {"nxFileName"}), 0);
    });
    ASSERT_EQ(databases.Open(path.c_str(), false), 0);
    TagDatabaseState& state = *CurrentState(databases);
    EXPECT_FALSE(state.Files().HasField(file_field::kType));
    // A type of 1 is passed although the table can't hold it. The record is stored without it and
    // still gets its id.
    EXPECT_EQ(AddFileRecord(state, "a.c", 1), 1);
    EXPECT_EQ(FileIdByName(state, "a.c"), 1);
    EXPECT_EQ(FileIdByName(state, "A.C"), kErrDbRecordNotFound);
}

TEST_F(TagDatabasesTest, OpenFlushCloseAndCloseAllWithSeveralDatabases) {
    const std::string a = Path("a.vtg"), b = Path("b.vtg"), c = Path("c.vtr");
    MakeDatabase(a);
    MakeDatabase(b);
    MakeDatabase(c, 1);
    // With no current database the calls that return a code give the invalid-handle error, while
    // Comment, which returns text, gives an empty string.
    EXPECT_EQ(databases.Flush(), kErrDbInvalidSessionHandle);
    EXPECT_EQ(databases.CurrentVersion(), kErrDbInvalidSessionHandle);
    EXPECT_EQ(databases.SetComment("x"), kErrDbInvalidSessionHandle);
    EXPECT_EQ(databases.Comment(), "");

    ASSERT_EQ(databases.Open(a.c_str(), false), 0);
    // Kept to compare identity later: reopening the path must give back this very object and
    // state, not new ones that merely look alike.
    DatabaseFile* first = databases.Current();
    TagDatabaseState* first_state = CurrentState(databases);
    ASSERT_EQ(databases.SetComment("the first"), 0);
    ASSERT_EQ(databases.Flush(), 0);
    // Opening another keeps the first open, switched to read-only.
    ASSERT_EQ(databases.Open(b.c_str(), false), 0);
    EXPECT_NE(databases.Current(), first);
    EXPECT_TRUE(first->IsReadOnly());
    ASSERT_EQ(databases.Open(c.c_str(), true), 0);
    EXPECT_EQ(databases.CurrentVersion(), 4000);
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 3);
    // A file open already is reused with its state.
    ASSERT_EQ(databases.Open(a.c_str(), true), 0);
    EXPECT_EQ(databases.Current(), first);
    EXPECT_EQ(CurrentState(databases), first_state);
    EXPECT_EQ(databases.Comment(), "the first");
    // The last open of this file asked for read-only, so the change is refused. The end of the
    // test finds "the first" still stored.
    EXPECT_EQ(databases.SetComment("lost"), kErrDbReadOnly);

    // Closing another session by name clears the current database too.
    ASSERT_EQ(databases.Close(b.c_str(), false), 0);
    EXPECT_EQ(databases.Current(), nullptr);
    // The sessions of a and c stay open although neither is current; a must be opened again to be
    // used.
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 2);
    // A name that is not open.
    ASSERT_EQ(databases.Open(a.c_str(), false), 0);
    EXPECT_EQ(databases.Close(b.c_str(), false), kErrDbSessionNotFound);
    // Even a close that fails to find its session leaves no current database, so callers have to
    // open or select one afterwards.
    EXPECT_EQ(databases.Current(), nullptr);
    // Keep: open read-only and still current.
    ASSERT_EQ(databases.Open(a.c_str(), false), 0);
    ASSERT_EQ(databases.Close(a.c_str(), true), 0);
    EXPECT_EQ(databases.Current(), first);
    EXPECT_TRUE(first->IsReadOnly());
    // Without a name: the session manager's current session, for good.
    ASSERT_EQ(databases.Close(nullptr, false), 0);
    EXPECT_EQ(databases.Current(), nullptr);
    // Only c is left; a and b have been closed.
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 1);

    ASSERT_EQ(databases.Open(b.c_str(), false), 0);
    EXPECT_EQ(databases.CloseAll(), 0);
    EXPECT_EQ(databases.Current(), nullptr);
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 0);
    ASSERT_EQ(databases.Open(a.c_str(), true), 0);
    // Read from disk in a new session, which shows that the comment survived the closes.
    EXPECT_EQ(databases.Comment(), "the first");
}

// Create on a path that is already open replaces the contents and still ends with one session, not
// two. The kind may change as well, as the last call shows.
TEST_F(TagDatabasesTest, CreatingOverAnOpenDatabaseStartsItAfresh) {
    const std::string path = Path("again.vtg");
    ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    ASSERT_EQ(AddTypeRecord(*CurrentState(databases), "widget"), 128);
    ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    EXPECT_EQ(Sessions(databases).OpenSessionCount(), 1);
    // The state is fetched anew, since the second Create ended the one that held "widget".
    EXPECT_EQ(TypeIdByName(CurrentState(databases), "widget"), kErrDbRecordNotFound);
    EXPECT_EQ(databases.Create(path.c_str(), 1), 0);
    EXPECT_EQ(databases.CurrentVersion(), 4000);
}

// A refused size leaves the old one in place, and 0 goes back to the default of 4 MiB. So the
// expected sizes run 4, 4, 8, 4, 4 MiB through the calls before the database is created.
TEST_F(TagDatabasesTest, CacheSizeIsTakenOnlyWhileNoDatabaseIsOpen) {
    EXPECT_EQ(CacheSize(Sessions(databases)), 4 << 20);
    EXPECT_EQ(databases.SetCacheSize(1 << 20), kErrDbCacheTooSmall);
    EXPECT_EQ(CacheSize(Sessions(databases)), 4 << 20);
    EXPECT_EQ(databases.SetCacheSize(8 << 20), 0);
    EXPECT_EQ(CacheSize(Sessions(databases)), 8 << 20);
    EXPECT_EQ(databases.SetCacheSize(0), 0);
    EXPECT_EQ(CacheSize(Sessions(databases)), 4 << 20);
    // The cast is needed because 1 << 40 doesn't fit an int.
    EXPECT_EQ(databases.SetCacheSize(int64_t(1) << 40), kErrInvalidArgumentValue);
    EXPECT_EQ(CacheSize(Sessions(databases)), 4 << 20);

    ASSERT_EQ(databases.Create(Path("cache.vtg").c_str(), 0), 0);
    // With a database open the call still reports success but changes nothing, so a caller can't
    // tell from the return code whether the size was taken.
    EXPECT_EQ(databases.SetCacheSize(16 << 20), 0);
    EXPECT_EQ(CacheSize(Sessions(databases)), 4 << 20);
}

}  // namespace
}  // namespace symstore
