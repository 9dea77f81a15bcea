// The symbol-store database against SQLite on tag rows (name, file, line, type), at three sizes.
// Names and files compare byte by byte on both sides.
//
// 500,000 rows, a 64 MB cache: one table with two indexes, a duplicate index on
// the name and a unique index on (file, line).
//   insert/*          a new database: create the table, insert every row, close (written out)
//   lookup/*          100,000 random exact names, every row of each name read
//   prefix_scan/*     10,000 random 3-letter prefixes, every row whose name starts so read
//
// 1,000,000 rows, a 4 MB cache and 8 KB blocks (SQLite: 8 KB pages): the rows
// carry an integer id as well (ascending, as ids are handed out), and the two indexes are a
// unique index on the id and a duplicate index on the name. The same three cases:
//   insert_1m/*, lookup_1m/*, prefix_scan_1m/*
//
// 2,000,000 rows, the same 4 MB cache, blocks, table and indexes as at 1,000,000 (the first
// million rows are those of the 1m cases), so that the cost per row as the file outgrows the
// cache shows. Our file holds 256 MB at most (block positions have 28 bits), and rows of this
// shape take about 115 bytes each there (SQLite's file: 96), so 2,000,000 (about 227 MB) is
// the largest such size both sides can hold:
//   insert_2m/*, lookup_2m/*, prefix_scan_2m/*
//
// Both sides state the rows a pass of lookups or scans found and the sum of what it read from
// them (file and type lengths and lines); a side that differs fails. The `reads` counter is the
// read system calls a pass made: ours copies the blocks of a written file out of a view of it in
// memory, so it makes next to none (where it reads, it reads the record blocks of a key ahead in
// one call where the system offers a submission ring, so it counts calls, not blocks read).
//
// Equal memory: the cache size is our block cache. Beside it ours keeps copies of blocks (12 MB,
// holding the blocks its cache evicts, changed ones among them until they are written back as
// they leave the copies or at the flush, and blocks peeked twice within a short while), copies of
// records (20 MB, and a table of them of up to 8 MB) and a ring of 32 blocks peeked once; so
// SQLite's page cache is the cache size plus all of that (kBesideCacheBytes). The insert cases
// report how far each side's run raised the process's resident size (peak_mb) beside what both
// are allowed (allowed_mb). Both sides read the file's pages from the system's page cache; the
// pages ours copies out of its view count in its resident size besides, so it reads through the
// view only while it holds no unwritten change (the lookups and scans, not the inserts).
//
// Goal: ours at most 1.0 of SQLite in every case, and at most 0.8 in every case at 1,000,000
// and 2,000,000 rows (median of 5 pinned to one core).
//
// Equal durability: ours marks its file open for writing on the device before it writes a block
// and syncs the blocks before it clears the mark (two syncs a run), so SQLite runs with its
// rollback journal (journal_mode=DELETE) and synchronous=FULL, syncing journal and file at its
// commit. It inserts in one transaction with a prepared statement, and its lookups and scans run
// in one read transaction per pass (so it takes its file lock once, as ours holds its lock while
// open).
//
// After an insert's runs (untimed) the file its last run wrote is opened again and read whole:
// both sides must hold every row, with the sum of the lengths of its name, file and type and
// its line, as the rows generated give them; a side that holds anything else fails.
//
// The databases live in a private directory made for this process under $TMPDIR (else /tmp) and
// are removed when the program ends.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_check.h"
#include "bench/peak_growth.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/blocks/block_copies.h"
#include "ext/symstore/blocks/record_image_cache.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/database/field_definition.h"
#include "ext/symstore/database/index_definition.h"
#include "ext/symstore/database/record_buffer.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

constexpr int kLookups = 100'000;
constexpr int kPrefixScans = 10'000;
constexpr int kRowsPerFile = 100;
constexpr int kDistinctNames = 350'000;
constexpr int32_t kBlockSize = 8192;

// One size of the benchmark: its rows, the cache both sides get, and whether the rows carry
// the unique integer id (then indexed instead of (file, line)).
struct Workload {
    int rows;
    int32_t cache_bytes;
    bool with_id;
    const char* tag;  // names the files of this size
};
constexpr Workload kHalfMillion = {500'000, 64 << 20, false, "500k"};
constexpr Workload kMillion = {1'000'000, 4 << 20, true, "1m"};
constexpr Workload kTwoMillion = {2'000'000, 4 << 20, true, "2m"};
constexpr int kMostRows = kTwoMillion.rows;

// What ours keeps beside its block cache (see above): record copies and their table, block
// copies and the ring of blocks peeked once. SQLite's page cache gets it on top of the cache.
constexpr int64_t kRecordCopyTableBytes = 8 << 20;
constexpr int64_t kBesideCacheBytes = int64_t{RecordImageCache::kRingBytes} +
                                      kRecordCopyTableBytes + BlockCopies::kBytes +
                                      int64_t{DatabaseCache::kPeekSlots} * kBlockSize;

int64_t AllowedBytes(const Workload& work) { return work.cache_bytes + kBesideCacheBytes; }

void ReportPeak(benchmark::State& state, const Workload& work, double peak) {
    state.counters["peak_mb"] = peak;
    state.counters["allowed_mb"] = double(AllowedBytes(work)) / 1048576.0;
}

// Field numbers of the tag table, in definition order on both sides (the id comes last).
constexpr int32_t kName = 0, kFile = 1, kLine = 2, kType = 3, kId = 4;
constexpr int32_t kByName = 0;

// One row as both sides store it. The strings are views of the pools AllRows keeps.
struct TagRow {
    std::string_view name;
    std::string_view file;
    int32_t line;
    std::string_view type;
};

// Rows as a tagger emits them: file by file, lines ascending, names drawn at random from a pool
// of identifiers (so some names occur more than once). The first rows of a larger size are the
// rows of the smaller ones. Rows are kept compact (a name's number, a line, a type's number; the
// file follows from the row's number), so that the largest size costs little memory.
class RowSource {
public:
    RowSource() {
        std::mt19937 random(48);
        names_.reserve(kDistinctNames);
        for (int i = 0; i < kDistinctNames; ++i) {
            std::string name;
            const int length = 4 + static_cast<int>(random() % 13);
            for (int c = 0; c < length; ++c)
                name += (c > 2 && random() % 8 == 0) ? '_' : static_cast<char>('a' + random() % 26);
            names_.push_back(name + std::to_string(i % 97));
        }
        const int files = kMostRows / kRowsPerFile;
        files_.reserve(size_t(files));
        for (int file = 0; file < files; ++file)
            files_.push_back("src/module" + std::to_string(file % 50) + "/unit" +
                             std::to_string(file) + ".cc");
        rows_.reserve(size_t(kMostRows));
        for (int i = 0; i < kMostRows; ++i) {
            // Drawn in this order: name, line, type.
            const auto name = static_cast<int32_t>(random() % names_.size());
            const int32_t line = 1 + (i % kRowsPerFile) * 13 + static_cast<int32_t>(random() % 13);
            const auto type = static_cast<uint8_t>(random() % std::size(kTypes));
            rows_.push_back({name, line, type});
        }
    }

    TagRow operator[](size_t i) const {
        const CompactRow& row = rows_[i];
        return {names_[size_t(row.name)], files_[i / kRowsPerFile], row.line, kTypes[row.type]};
    }

private:
    static constexpr const char* kTypes[] = {"function", "variable", "macro",
                                             "class",    "member",   "typedef"};
    struct CompactRow {
        int32_t name;
        int32_t line;
        uint8_t type;
    };
    std::vector<std::string> names_;
    std::vector<std::string> files_;
    std::vector<CompactRow> rows_;
};

const RowSource& AllRows() {
    static const RowSource rows;
    return rows;
}

// The id of row i: ascending from 1.
int32_t RowId(int i) { return i + 1; }

std::vector<std::string> LookupNames(const Workload& work) {
    std::mt19937 random(4848);
    std::vector<std::string> names;
    for (int i = 0; i < kLookups; ++i)
        names.emplace_back(AllRows()[random() % unsigned(work.rows)].name);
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

std::string FileFor(const char* side, const Workload& work, const std::string& what) {
    return Directory().File(std::string(side) + "_" + work.tag + "_" + what + ".db");
}

// The read calls this process has made so far (-1 when the system does not say): a lookup
// that misses the cache reads its block from the file.
int64_t FileReadCalls() {
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    long long calls = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io))
        if (std::sscanf(line, "syscr: %lld", &calls) == 1) break;
    std::fclose(io);
    return calls;
}

// The size of the file at `path` (0 when there is none).
double FileBytes(const std::string& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<double>(bytes);
}

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string_view StringField(const RecordBuffer& record, int32_t field) {
    return {reinterpret_cast<const char*>(record.GetStringField(field)),
            static_cast<size_t>(record.GetFieldLength(field))};
}

// What one pass of lookups or scans gave, as both sides state it: the rows found and the sum of
// what was read from them (Touch).
std::string PassResult(int64_t found, int64_t touched) {
    return std::to_string(found) + " rows, sum " + std::to_string(touched);
}

// What a whole table of `rows` rows holds, as the insert checks state it: the rows and the sum of
// the lengths of each one's name, file and type and its line.
std::string TableContents(int64_t rows, int64_t sum) {
    return std::to_string(rows) + " rows, sum " + std::to_string(sum);
}

std::string ExpectedContents(const Workload& work) {
    int64_t sum = 0;
    for (int i = 0; i < work.rows; ++i) {
        const TagRow row = AllRows()[size_t(i)];
        sum += int64_t(row.name.size() + row.file.size() + row.type.size()) + row.line;
    }
    return TableContents(work.rows, sum);
}

// Fails the run when the table an insert wrote does not hold the generated rows.
void CheckContents(benchmark::State& state, const Workload& work, const std::string& held) {
    const std::string expected = ExpectedContents(work);
    if (held != expected)
        state.SkipWithError(("the file holds " + held + ", not " + expected).c_str());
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

int DefineTagTable(DatabaseFile& db, const Workload& work) {
    TableObject definition;
    definition.InitTableObject("tags", table_image::kOwnBlockLists);
    definition.AddFieldDefinition("name", FieldType::kString, 256, field_flags::kExact);
    definition.AddFieldDefinition("file", FieldType::kString, 1024, field_flags::kExact);
    definition.AddFieldDefinition("line", FieldType::kInt, 1, 0);
    definition.AddFieldDefinition("type", FieldType::kString, 32, field_flags::kExact);
    if (work.with_id) definition.AddFieldDefinition("id", FieldType::kInt, 1, 0);
    definition.AddIndexDefinition("byname", IndexKind::kBTree, index_flags::kDuplicates, 0,
                                  {"name"});
    if (work.with_id)
        definition.AddIndexDefinition("byid", IndexKind::kBTree, 0, 0, {"id"});
    else
        definition.AddIndexDefinition("byplace", IndexKind::kBTree, 0, 0, {"file", "line"});
    return CreateTable(db, definition);
}

// A new database with the tag table, closed and opened again with the workload's cache. A
// create uses a small cache, and a node pool keeps the size its first cache gave it, so the
// create runs on a pool of its own.
int CreateOurs(const std::string& path, const Workload& work, OurDatabase& out) {
    {
        NodePool create_pool;
        DatabaseFile db(create_pool);
        int rc = db.CreateDatabaseFile(path.c_str(), "TAG_DATABASE", kBlockSize, 0, 0);
        if (rc == 0) rc = DefineTagTable(db, work);
        int closed = db.CloseDatabaseFile();
        if (rc != 0 || closed != 0) return rc != 0 ? rc : closed;
    }
    out.db = std::make_unique<DatabaseFile>(out.pool);
    int rc = out.db->OpenDatabaseFile(path.c_str(), work.cache_bytes, false);
    if (rc != 0) return rc;
    out.table = OpenTable(*out.db, "tags");
    return out.table ? 0 : -1;
}

int InsertOurs(OurDatabase& ours, const Workload& work) {
    RecordBuffer record;
    for (int i = 0; i < work.rows; ++i) {
        const TagRow row = AllRows()[size_t(i)];
        record.BindRecordBuffer(&ours.table->Layout());
        record.SetStringField(kName, Bytes(row.name), static_cast<int32_t>(row.name.size()));
        record.SetStringField(kFile, Bytes(row.file), static_cast<int32_t>(row.file.size()));
        record.SetIntField(kLine, row.line);
        record.SetStringField(kType, Bytes(row.type), static_cast<int32_t>(row.type.size()));
        if (work.with_id) record.SetIntField(kId, RowId(i));
        if (int rc = InsertRecord(*ours.db, ours.table, record); rc != 0) return rc;
    }
    return 0;
}

// The filled database of a size that its lookups and scans share, opened once.
OurDatabase& FilledOurs(const Workload& work) {
    Directory();  // made first, so it is removed after the database is closed
    static std::map<int, OurDatabase> filled;  // by rows
    OurDatabase& ours = filled[work.rows];
    // Written out once filled, as SQLite's fill ends with its commit: lookups and scans then
    // measure reading alone.
    if (!ours.db &&
        (CreateOurs(FileFor("ours", work, "filled"), work, ours) != 0 ||
         InsertOurs(ours, work) != 0 || ours.db->FlushDatabaseFile() != 0))
        std::fprintf(stderr, "bench_db: could not fill our %s database\n", work.tag);
    return ours;
}

// What a reader takes from a found row: the file's length, the line and the type's length.
int64_t Touch(const RecordBuffer& record) {
    return static_cast<int64_t>(StringField(record, kFile).size()) +
           record.GetFieldLength(kType) + GetI32(record.LocateFieldValue(kLine));
}

// The contents of the tag table in the file at `path`, opened again read-only, every record read.
std::string OursContents(const std::string& path, const Workload& work) {
    OurDatabase ours;
    ours.db = std::make_unique<DatabaseFile>(ours.pool);
    if (int rc = ours.db->OpenDatabaseFile(path.c_str(), work.cache_bytes, true); rc != 0)
        return "nothing readable (" + std::to_string(rc) + ")";
    ours.table = OpenTable(*ours.db, "tags");
    if (!ours.table) return "no tag table";
    RecordBuffer record;
    int64_t rows = 0, sum = 0;
    for (int rc = ReadFirstTableRecord(*ours.db, ours.table, record); rc == 0;
         rc = ReadNextTableRecord(*ours.db, ours.table, record)) {
        ++rows;
        sum += StringField(record, kName).size() + Touch(record);
    }
    return TableContents(rows, sum);
}

void InsertOursBench(benchmark::State& state, const Workload& work) {
    AllRows();
    int run = 0;
    double file_bytes = 0, peak = 0;
    std::string path;  // the file of the last run, kept for the check
    for (auto _ : state) {
        std::remove(path.c_str());
        path = FileFor("ours", work, "insert" + std::to_string(run++));
        {
            bench_memory::PeakGrowth growth;
            OurDatabase ours;
            if (int rc = CreateOurs(path, work, ours); rc != 0) {
                state.SkipWithError(("create failed: " + std::to_string(rc)).c_str());
                break;
            }
            if (int rc = InsertOurs(ours, work); rc != 0) {
                state.SkipWithError(("insert failed: " + std::to_string(rc)).c_str());
                break;
            }
            if (ours.db->CloseDatabaseFile() != 0) state.SkipWithError("close failed");
            ours.db.reset();
            peak = std::max(peak, growth.Megabytes());
        }
        file_bytes = FileBytes(path);
    }
    if (!state.error_occurred()) CheckContents(state, work, OursContents(path, work));
    std::remove(path.c_str());
    state.counters["rows"] = work.rows;
    state.counters["file_mb"] = file_bytes / 1e6;
    ReportPeak(state, work, peak);
}

void LookupOursBench(benchmark::State& state, const Workload& work) {
    OurDatabase& ours = FilledOurs(work);
    const std::vector<std::string> names = LookupNames(work);
    IndexDefinition* byname = &ours.table->Index(kByName);
    RecordBuffer key, record;
    int64_t found = 0, touched = 0;
    const int64_t reads_before = FileReadCalls();
    for (auto _ : state) {
        found = 0;
        touched = 0;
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
    bench_check::ExpectSameResult(state, std::string("lookup ") + work.tag,
                                  PassResult(found, touched));
    state.counters["rows"] = static_cast<double>(found);
    state.counters["reads"] = benchmark::Counter(
        static_cast<double>(FileReadCalls() - reads_before), benchmark::Counter::kAvgIterations);
}

void PrefixScanOursBench(benchmark::State& state, const Workload& work) {
    OurDatabase& ours = FilledOurs(work);
    const std::vector<std::string> prefixes = Prefixes();
    IndexDefinition* byname = &ours.table->Index(kByName);
    RecordBuffer key, record;
    int64_t found = 0, touched = 0;
    const int64_t reads_before = FileReadCalls();
    for (auto _ : state) {
        found = 0;
        touched = 0;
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
    bench_check::ExpectSameResult(state, std::string("prefix_scan ") + work.tag,
                                  PassResult(found, touched));
    state.counters["rows"] = static_cast<double>(found);
    state.counters["reads"] = benchmark::Counter(
        static_cast<double>(FileReadCalls() - reads_before), benchmark::Counter::kAvgIterations);
}

// ---- SQLite -----------------------------------------------------------------------------------

struct SqliteDatabase {
    sqlite3* db = nullptr;
    ~SqliteDatabase() { sqlite3_close(db); }
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OpenSqlite(const std::string& path, const Workload& work, SqliteDatabase& out) {
    const std::string pragmas = "PRAGMA page_size=" + std::to_string(kBlockSize) +
                                "; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                                " PRAGMA cache_size=-" +
                                std::to_string(AllowedBytes(work) / 1024) + ";";
    return sqlite3_open(path.c_str(), &out.db) == SQLITE_OK && Exec(out.db, pragmas.c_str());
}

bool CreateSqlite(const std::string& path, const Workload& work, SqliteDatabase& out) {
    std::remove(path.c_str());
    const char* schema =
        work.with_id ? "CREATE TABLE tags(name TEXT NOT NULL, file TEXT NOT NULL,"
                       " line INTEGER NOT NULL, type TEXT NOT NULL, id INTEGER NOT NULL);"
                       "CREATE INDEX byname ON tags(name);"
                       "CREATE UNIQUE INDEX byid ON tags(id);"
                     : "CREATE TABLE tags(name TEXT NOT NULL, file TEXT NOT NULL,"
                       " line INTEGER NOT NULL, type TEXT NOT NULL);"
                       "CREATE INDEX byname ON tags(name);"
                       "CREATE UNIQUE INDEX byplace ON tags(file, line);";
    return OpenSqlite(path, work, out) && Exec(out.db, schema);
}

bool InsertSqlite(SqliteDatabase& lite, const Workload& work) {
    sqlite3_stmt* insert = nullptr;
    const char* sql = work.with_id ? "INSERT INTO tags VALUES(?1, ?2, ?3, ?4, ?5)"
                                   : "INSERT INTO tags VALUES(?1, ?2, ?3, ?4)";
    if (!Exec(lite.db, "BEGIN") ||
        sqlite3_prepare_v2(lite.db, sql, -1, &insert, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (int i = 0; i < work.rows && ok; ++i) {
        const TagRow row = AllRows()[size_t(i)];
        sqlite3_bind_text(insert, 1, row.name.data(), static_cast<int>(row.name.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, row.file.data(), static_cast<int>(row.file.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, row.line);
        sqlite3_bind_text(insert, 4, row.type.data(), static_cast<int>(row.type.size()),
                          SQLITE_STATIC);
        if (work.with_id) sqlite3_bind_int(insert, 5, RowId(i));
        if (sqlite3_step(insert) != SQLITE_DONE) ok = false;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return Exec(lite.db, "COMMIT") && ok;
}

SqliteDatabase& FilledSqlite(const Workload& work) {
    Directory();  // made first, so it is removed after the database is closed
    static std::map<int, SqliteDatabase> filled;  // by rows
    SqliteDatabase& lite = filled[work.rows];
    if (!lite.db && (!CreateSqlite(FileFor("sqlite", work, "filled"), work, lite) ||
                     !InsertSqlite(lite, work)))
        std::fprintf(stderr, "bench_db: could not fill the SQLite %s database\n", work.tag);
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

// The contents of the tag table in the file at `path`, as OursContents states them.
std::string SqliteContents(const std::string& path, const Workload& work) {
    SqliteDatabase lite;
    sqlite3_stmt* select = nullptr;
    if (!OpenSqlite(path, work, lite) ||
        sqlite3_prepare_v2(lite.db,
                           "SELECT count(*), sum(length(name) + length(file) + length(type) +"
                           " line) FROM tags",
                           -1, &select, nullptr) != SQLITE_OK)
        return "nothing readable";
    std::string contents = "nothing";
    if (sqlite3_step(select) == SQLITE_ROW)
        contents = TableContents(sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1));
    sqlite3_finalize(select);
    return contents;
}

void InsertSqliteBench(benchmark::State& state, const Workload& work) {
    AllRows();
    int run = 0;
    double file_bytes = 0, peak = 0;
    std::string path;  // the file of the last run, kept for the check
    for (auto _ : state) {
        std::remove(path.c_str());
        path = FileFor("sqlite", work, "insert" + std::to_string(run++));
        {
            bench_memory::PeakGrowth growth;
            SqliteDatabase lite;
            if (!CreateSqlite(path, work, lite) || !InsertSqlite(lite, work)) {
                state.SkipWithError("SQLite insert failed");
                break;
            }
            if (sqlite3_close(lite.db) != SQLITE_OK) state.SkipWithError("close failed");
            lite.db = nullptr;
            peak = std::max(peak, growth.Megabytes());
        }
        file_bytes = FileBytes(path);
    }
    if (!state.error_occurred()) CheckContents(state, work, SqliteContents(path, work));
    std::remove(path.c_str());
    state.counters["rows"] = work.rows;
    state.counters["file_mb"] = file_bytes / 1e6;
    ReportPeak(state, work, peak);
}

void LookupSqliteBench(benchmark::State& state, const Workload& work) {
    SqliteDatabase& lite = FilledSqlite(work);
    const std::vector<std::string> names = LookupNames(work);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(lite.db, "SELECT file, line, type FROM tags WHERE name = ?1", -1, &select,
                       nullptr);
    int64_t found = 0, touched = 0;
    const int64_t reads_before = FileReadCalls();
    for (auto _ : state) {
        found = 0;
        touched = 0;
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
    bench_check::ExpectSameResult(state, std::string("lookup ") + work.tag,
                                  PassResult(found, touched));
    state.counters["rows"] = static_cast<double>(found);
    state.counters["reads"] = benchmark::Counter(
        static_cast<double>(FileReadCalls() - reads_before), benchmark::Counter::kAvgIterations);
}

void PrefixScanSqliteBench(benchmark::State& state, const Workload& work) {
    SqliteDatabase& lite = FilledSqlite(work);
    const std::vector<std::string> prefixes = Prefixes();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(lite.db,
                       "SELECT file, line, type, name FROM tags"
                       " WHERE name >= ?1 AND name < ?2",
                       -1, &select, nullptr);
    int64_t found = 0, touched = 0;
    const int64_t reads_before = FileReadCalls();
    for (auto _ : state) {
        found = 0;
        touched = 0;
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
    bench_check::ExpectSameResult(state, std::string("prefix_scan ") + work.tag,
                                  PassResult(found, touched));
    state.counters["rows"] = static_cast<double>(found);
    state.counters["reads"] = benchmark::Counter(
        static_cast<double>(FileReadCalls() - reads_before), benchmark::Counter::kAvgIterations);
}

// Each size's six cases, in order: insert, lookup and prefix scan, ours then SQLite's. The
// 500,000-row case keeps its first names ("insert/ours", ...).
struct SizeCases {
    const char* suffix;
    const Workload* work;
};
constexpr SizeCases kSizes[] = {{"", &kHalfMillion}, {"_1m", &kMillion}, {"_2m", &kTwoMillion}};

int RegisterSizes() {
    using Case = void (*)(benchmark::State&, const Workload&);
    const std::pair<const char*, Case> cases[] = {
        {"insert%s/ours", InsertOursBench},
        {"insert%s/sqlite", InsertSqliteBench},
        {"lookup%s/ours", LookupOursBench},
        {"lookup%s/sqlite", LookupSqliteBench},
        {"prefix_scan%s/ours", PrefixScanOursBench},
        {"prefix_scan%s/sqlite", PrefixScanSqliteBench},
    };
    for (const SizeCases& size : kSizes) {
        for (const auto& [pattern, run] : cases) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, size.suffix);
            benchmark::RegisterBenchmark(name, run, *size.work)->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}
const int kRegisteredSizes = RegisterSizes();

}  // namespace
