// The symbol-store database against SQLite on the same 500,000 tag rows (name, file, line,
// type). Each side has one table with the same two indexes: a duplicate index on the name and a
// unique index on (file, line). Names and files compare byte by byte on both sides.
//
//   insert/*       a new database: create the table, insert every row, close (written out)
//   lookup/*       100,000 random exact names, every row of each name read
//   prefix_scan/*  10,000 random 3-letter prefixes, every row whose name starts so read
//
// SQLite runs with the journal off, synchronous off and a 64 MB page cache; it inserts in one
// transaction, and its lookups and scans run in one read transaction per pass (so it takes its
// file lock once, as ours holds its lock while open). Ours opens with a 64 MB block cache. The
// databases live in a private directory made for this process under $TMPDIR (else /tmp) and
// are removed when the program ends.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/tests/temp_dir.h"
#include "ext/symstore/database_tables.h"
#include "ext/symstore/field_definition.h"
#include "ext/symstore/index_definition.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/record_buffer.h"
#include "ext/symstore/table_object.h"

namespace {

using namespace symstore;

constexpr int kRows = 500'000;
constexpr int kRowsPerFile = 100;
constexpr int kDistinctNames = 350'000;
constexpr int kLookups = 100'000;
constexpr int kPrefixScans = 10'000;
constexpr int32_t kCacheBytes = 64 << 20;
constexpr int32_t kBlockSize = 8192;

// Field numbers of the tag table, in definition order on both sides.
constexpr int32_t kName = 0, kFile = 1, kLine = 2, kType = 3;
constexpr int32_t kByName = 0;

struct TagRow {
    std::string name;
    std::string file;
    int32_t line;
    std::string type;
};

// Rows as a tagger emits them: file by file, lines ascending, names drawn at random from a pool
// of identifiers (so some names occur more than once).
const std::vector<TagRow>& Rows() {
    static const std::vector<TagRow> rows = [] {
        std::mt19937 random(48);
        std::vector<std::string> names;
        names.reserve(kDistinctNames);
        for (int i = 0; i < kDistinctNames; ++i) {
            std::string name;
            const int length = 4 + static_cast<int>(random() % 13);
            for (int c = 0; c < length; ++c)
                name += (c > 2 && random() % 8 == 0) ? '_' : static_cast<char>('a' + random() % 26);
            names.push_back(name + std::to_string(i % 97));
        }
        static const char* const kTypes[] = {"function", "variable", "macro",
                                             "class",    "member",   "typedef"};
        std::vector<TagRow> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const int file = i / kRowsPerFile;
            out.push_back({names[random() % names.size()],
                           "src/module" + std::to_string(file % 50) + "/unit" +
                               std::to_string(file) + ".cc",
                           1 + (i % kRowsPerFile) * 13 + static_cast<int32_t>(random() % 13),
                           kTypes[random() % std::size(kTypes)]});
        }
        return out;
    }();
    return rows;
}

std::vector<std::string> LookupNames() {
    std::mt19937 random(4848);
    std::vector<std::string> names;
    for (int i = 0; i < kLookups; ++i) names.push_back(Rows()[random() % Rows().size()].name);
    return names;
}

std::vector<std::string> Prefixes() {
    std::mt19937 random(484848);
    std::vector<std::string> prefixes;
    for (int i = 0; i < kPrefixScans; ++i) {
        std::string prefix;
        for (int c = 0; c < 3; ++c) prefix += static_cast<char>('a' + random() % 26);
        prefixes.push_back(prefix);
    }
    return prefixes;
}

const TempDir& Directory() {
    static const TempDir dir("nx_bench_db.");
    return dir;
}

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string_view StringField(const RecordBuffer& record, int32_t field) {
    return {reinterpret_cast<const char*>(record.GetStringField(field)),
            static_cast<size_t>(record.GetFieldLength(field))};
}

// ---- ours -------------------------------------------------------------------------------------

// One open database of ours: its own node pool (so its block size is its own) and the file.
struct OurDatabase {
    NodePool pool;
    std::unique_ptr<DatabaseFile> db;
    TableObject* table = nullptr;

    ~OurDatabase() {
        if (db) db->CloseDatabaseFile();
    }
};

int DefineTagTable(DatabaseFile& db) {
    TableObject definition;
    definition.InitTableObject("tags", table_image::kOwnBlockLists);
    definition.AddFieldDefinition("name", FieldType::kString, 256, field_flags::kExact);
    definition.AddFieldDefinition("file", FieldType::kString, 1024, field_flags::kExact);
    definition.AddFieldDefinition("line", FieldType::kInt, 1, 0);
    definition.AddFieldDefinition("type", FieldType::kString, 32, field_flags::kExact);
    definition.AddIndexDefinition("byname", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                  {"name"});
    definition.AddIndexDefinition("byplace", IndexKind::kBTree, 0, 0, {"file", "line"});
    return CreateTable(db, definition);
}

// A new database with the tag table, closed and opened again with the 64 MB cache. A create
// uses a small cache, and a node pool keeps the size its first cache gave it, so the create
// runs on a pool of its own.
int CreateOurs(const std::string& path, OurDatabase& out) {
    {
        NodePool create_pool;
        DatabaseFile db(create_pool);
        int rc = db.CreateDatabaseFile(path.c_str(), "TAG_DATABASE", kBlockSize, 0, 0);
        if (rc == 0) rc = DefineTagTable(db);
        int closed = db.CloseDatabaseFile();
        if (rc != 0 || closed != 0) return rc != 0 ? rc : closed;
    }
    out.db = std::make_unique<DatabaseFile>(out.pool);
    int rc = out.db->OpenDatabaseFile(path.c_str(), kCacheBytes, false);
    if (rc != 0) return rc;
    out.table = OpenTable(*out.db, "tags");
    return out.table ? 0 : -1;
}

int InsertOurs(OurDatabase& ours) {
    RecordBuffer record;
    for (const TagRow& row : Rows()) {
        record.BindRecordBuffer(&ours.table->Layout());
        record.SetStringField(kName, Bytes(row.name), static_cast<int32_t>(row.name.size()));
        record.SetStringField(kFile, Bytes(row.file), static_cast<int32_t>(row.file.size()));
        record.SetIntField(kLine, row.line);
        record.SetStringField(kType, Bytes(row.type), static_cast<int32_t>(row.type.size()));
        if (int rc = InsertRecord(*ours.db, ours.table, record); rc != 0) return rc;
    }
    return 0;
}

// The filled database the lookups and scans share, opened once.
OurDatabase& FilledOurs() {
    Directory();  // made first, so it is removed after the database is closed
    static OurDatabase ours;
    static const bool filled = [] {
        if (CreateOurs(Directory().File("ours_filled.db"), ours) == 0 && InsertOurs(ours) == 0)
            return true;
        std::fprintf(stderr, "bench_db: could not fill our database\n");
        return false;
    }();
    (void)filled;
    return ours;
}

// What a reader takes from a found row: the file's length, the line and the type's length.
int64_t Touch(const RecordBuffer& record) {
    return static_cast<int64_t>(StringField(record, kFile).size()) +
           record.GetFieldLength(kType) + GetI32(record.LocateFieldValue(kLine));
}

void InsertOursBench(benchmark::State& state) {
    Rows();
    int run = 0;
    for (auto _ : state) {
        const std::string path = Directory().File("ours_insert" + std::to_string(run++) + ".db");
        {
            OurDatabase ours;
            if (int rc = CreateOurs(path, ours); rc != 0) {
                state.SkipWithError(("create failed: " + std::to_string(rc)).c_str());
                break;
            }
            if (int rc = InsertOurs(ours); rc != 0) {
                state.SkipWithError(("insert failed: " + std::to_string(rc)).c_str());
                break;
            }
            if (ours.db->CloseDatabaseFile() != 0) state.SkipWithError("close failed");
            ours.db.reset();
        }
        std::remove(path.c_str());
    }
    state.counters["rows"] = kRows;
}

void LookupOursBench(benchmark::State& state) {
    OurDatabase& ours = FilledOurs();
    const std::vector<std::string> names = LookupNames();
    IndexDefinition* byname = &ours.table->Index(kByName);
    RecordBuffer key, record;
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& name : names) {
            key.BindRecordBuffer(&ours.table->Layout());
            key.SetStringField(kName, Bytes(name), static_cast<int32_t>(name.size()));
            for (int rc = IndexFindRecord(*ours.db, ours.table, byname, key, record); rc == 0;
                 rc = IndexNavigate(*ours.db, ours.table, byname, IndexMove::kNextEqual, nullptr,
                                    record)) {
                ++found;
                touched += Touch(record);
            }
        }
        benchmark::DoNotOptimize(touched);
    }
    state.counters["rows"] = static_cast<double>(found);
}

void PrefixScanOursBench(benchmark::State& state) {
    OurDatabase& ours = FilledOurs();
    const std::vector<std::string> prefixes = Prefixes();
    IndexDefinition* byname = &ours.table->Index(kByName);
    RecordBuffer key, record;
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& prefix : prefixes) {
            key.BindRecordBuffer(&ours.table->Layout());
            key.SetStringField(kName, Bytes(prefix), static_cast<int32_t>(prefix.size()));
            for (int rc = IndexNavigate(*ours.db, ours.table, byname, IndexMove::kSeekGreaterEqual,
                                        &key, record);
                 rc == 0 && StringField(record, kName).starts_with(prefix);
                 rc = IndexNavigate(*ours.db, ours.table, byname, IndexMove::kNext, nullptr,
                                    record)) {
                ++found;
                touched += Touch(record);
            }
        }
        benchmark::DoNotOptimize(touched);
    }
    state.counters["rows"] = static_cast<double>(found);
}

// ---- SQLite -----------------------------------------------------------------------------------

struct SqliteDatabase {
    sqlite3* db = nullptr;
    ~SqliteDatabase() { sqlite3_close(db); }
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OpenSqlite(const std::string& path, SqliteDatabase& out) {
    return sqlite3_open(path.c_str(), &out.db) == SQLITE_OK &&
           Exec(out.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                        "PRAGMA cache_size=-65536;");
}

bool CreateSqlite(const std::string& path, SqliteDatabase& out) {
    std::remove(path.c_str());
    return OpenSqlite(path, out) &&
           Exec(out.db,
                "CREATE TABLE tags(name TEXT NOT NULL, file TEXT NOT NULL,"
                " line INTEGER NOT NULL, type TEXT NOT NULL);"
                "CREATE INDEX byname ON tags(name);"
                "CREATE UNIQUE INDEX byplace ON tags(file, line);");
}

bool InsertSqlite(SqliteDatabase& lite) {
    sqlite3_stmt* insert = nullptr;
    if (!Exec(lite.db, "BEGIN") ||
        sqlite3_prepare_v2(lite.db, "INSERT INTO tags VALUES(?1, ?2, ?3, ?4)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const TagRow& row : Rows()) {
        sqlite3_bind_text(insert, 1, row.name.data(), static_cast<int>(row.name.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, row.file.data(), static_cast<int>(row.file.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, row.line);
        sqlite3_bind_text(insert, 4, row.type.data(), static_cast<int>(row.type.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) ok = false;
        sqlite3_reset(insert);
        if (!ok) break;
    }
    sqlite3_finalize(insert);
    return Exec(lite.db, "COMMIT") && ok;
}

SqliteDatabase& FilledSqlite() {
    Directory();  // made first, so it is removed after the database is closed
    static SqliteDatabase lite;
    static const bool filled = [] {
        if (CreateSqlite(Directory().File("sqlite_filled.db"), lite) && InsertSqlite(lite))
            return true;
        std::fprintf(stderr, "bench_db: could not fill the SQLite database\n");
        return false;
    }();
    (void)filled;
    return lite;
}

// The same reading of a found row as Touch: file, line, type (columns 0..2 of the selects).
int64_t TouchSqlite(sqlite3_stmt* select) {
    sqlite3_column_text(select, 0);
    sqlite3_column_text(select, 2);
    return sqlite3_column_bytes(select, 0) + sqlite3_column_bytes(select, 2) +
           sqlite3_column_int(select, 1);
}

// Steps a bound statement through its rows, reading each, and resets it for the next binding.
void ReadSqliteRows(sqlite3_stmt* select, int64_t* found, int64_t* touched) {
    while (sqlite3_step(select) == SQLITE_ROW) {
        ++*found;
        *touched += TouchSqlite(select);
    }
    sqlite3_reset(select);
}

void InsertSqliteBench(benchmark::State& state) {
    Rows();
    int run = 0;
    for (auto _ : state) {
        const std::string path = Directory().File("sqlite_insert" + std::to_string(run++) + ".db");
        {
            SqliteDatabase lite;
            if (!CreateSqlite(path, lite) || !InsertSqlite(lite)) {
                state.SkipWithError("SQLite insert failed");
                break;
            }
            if (sqlite3_close(lite.db) != SQLITE_OK) state.SkipWithError("close failed");
            lite.db = nullptr;
        }
        std::remove(path.c_str());
    }
    state.counters["rows"] = kRows;
}

void LookupSqliteBench(benchmark::State& state) {
    SqliteDatabase& lite = FilledSqlite();
    const std::vector<std::string> names = LookupNames();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(lite.db, "SELECT file, line, type FROM tags WHERE name = ?1", -1, &select,
                       nullptr);
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        Exec(lite.db, "BEGIN");
        for (const std::string& name : names) {
            sqlite3_bind_text(select, 1, name.data(), static_cast<int>(name.size()),
                              SQLITE_STATIC);
            ReadSqliteRows(select, &found, &touched);
        }
        Exec(lite.db, "COMMIT");
        benchmark::DoNotOptimize(touched);
    }
    sqlite3_finalize(select);
    state.counters["rows"] = static_cast<double>(found);
}

void PrefixScanSqliteBench(benchmark::State& state) {
    SqliteDatabase& lite = FilledSqlite();
    const std::vector<std::string> prefixes = Prefixes();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(lite.db,
                       "SELECT file, line, type, name FROM tags"
                       " WHERE name >= ?1 AND name < ?2",
                       -1, &select, nullptr);
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        Exec(lite.db, "BEGIN");
        for (const std::string& prefix : prefixes) {
            // Every name starting with the prefix sorts below the prefix with its last letter
            // raised (the prefixes are lower-case letters).
            std::string above = prefix;
            ++above.back();
            sqlite3_bind_text(select, 1, prefix.data(), static_cast<int>(prefix.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(select, 2, above.data(), static_cast<int>(above.size()),
                              SQLITE_TRANSIENT);
            ReadSqliteRows(select, &found, &touched);
        }
        Exec(lite.db, "COMMIT");
        benchmark::DoNotOptimize(touched);
    }
    sqlite3_finalize(select);
    state.counters["rows"] = static_cast<double>(found);
}

BENCHMARK(InsertOursBench)->Name("insert/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(InsertSqliteBench)->Name("insert/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(LookupOursBench)->Name("lookup/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LookupSqliteBench)->Name("lookup/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixScanOursBench)->Name("prefix_scan/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixScanSqliteBench)->Name("prefix_scan/sqlite")->Unit(benchmark::kMillisecond);

}  // namespace
