// The tag database against SQLite on two loads. "Generated": the tags of a large source tree,
// 500,000 tags in 20,000 files (25 a file, lines ascending), names drawn from a pool of
// identifiers shaped like real ones (some shared by many files), a third of the tags in one of
// 2,000 classes. "Headers": the tags of a system header tree as Universal Ctags gives them for
// /usr/include, 807,368 tags in 8,332 files (header_tree_tags.h). Both sides hold the same
// tables and indexes: tags (name, type, flags, file id, class id, line, signature) with an index
// on (name without regard to case, class, type), one on the file id and one on (class, type);
// files and classes by id and by name.
//
//   insert/*               a new database: every tag inserted file by file, each tag's file and
//                          class found by name (added when new; both sides remember the last file
//                          and every class met), then closed (written out)
//   lookup/*               10,000 random exact names without regard to case, every tag of each
//                          read (a popular name has some 300 tags)
//   prefix_scan/*          200 random 5-letter prefixes (as typed before a completion: "getBu"),
//                          every tag whose name starts so read
//   retag/*                1,000 files tagged again with the same tags (ours: a re-tag that keeps
//                          the records in place; SQLite: the file's rows deleted and inserted
//                          again)
//   headers_insert/*       the header tree's tags inserted as insert/* does
//   headers_lookup/*       100,000 exact names of random tags of the header tree, every tag of
//                          each read
//   headers_prefix_scan/*  10,000 prefixes (the first 5 bytes of a random tag's name, "__NR_",
//                          "IPT_E", "nfs_f"), every tag whose name starts so read
//
// Equal memory. Ours runs with a 2 MB block cache, not the tag library's 4 MB: the process's
// node pool takes its size from the first cache made in the process and keeps it (the engine's
// design fixes it there), and here (as in an editor that makes a tag file before opening one)
// that is the cache of a database being created, 2 MB. Beside its block cache ours keeps up to
// 20 MB of record copies and an 8 MB table of them, with the next 7 bytes of each copy's key
// beside it (record_image_cache.h): its B-tree nodes hold 4 bytes of each key where SQLite's
// pages hold whole keys. It also keeps up to 2 MB of the partners the prototype/definition
// pairing met, a 1 MB filter of the tag keys a new database holds (tag_partner_cache.h), where
// each class record it met lies (tag_class_positions.h, some 160 KB for 2,000 classes) and up to
// 12 MB of copies of blocks outside the block cache: those records were read from and those the
// cache evicted (changed ones are written back as they leave the copies, or at the close), so an
// insert whose indexes outgrow the cache copies an evicted node back instead of reading it and
// writes a changed node once rather than at every eviction (block_copies.h); and a ring of 32
// blocks read once for a record (256 KB, block_cache.h). So ours is allowed its block cache plus 44.25 MB, and
// SQLite gets that much as its page cache (kPeerCacheKilobytes). SQLite runs
// with the journal off and synchronous off, and inserts in one transaction with prepared
// statements; a prefix is a range of its index (name >= prefix AND
// name < the prefix with its last byte raised, without regard to case), as a tuned caller asks.
// The queries run on the database the process filled (ours finds the copies its insert kept,
// SQLite the pages its insert left in its cache).
//
// Work only ours does: each insert pairs a prototype with its definitions (and a variable with
// its declaration), finding the tags of the same name, class and partner type and exchanging
// flag bits with them (tag_insertion.h). The tag library must do it and SQLite's side, holding
// plain rows, does not; it is part of our times in the inserts and retag/*.
//
// Goals: ours at most 1.0 of SQLite in every case (median of 5 pinned to one core), and the
// insert's peak memory at most twice SQLite's. The counter "peak_mb" of each insert is what the
// run added to the process's peak resident size: the peak is reset to the current size
// (/proc/self/clear_refs) just before the run and read after it, less the size at the start, so
// the generated tags and earlier runs do not count; "allowed_mb" is the memory each side is
// allowed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_check.h"
#include "bench/peak_growth.h"
#include "bench/tags/header_tree_tags.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/block_cache.h"
#include "ext/symstore/block_copies.h"
#include "ext/symstore/database_file.h"
#include "ext/symstore/database_tables.h"
#include "ext/symstore/tag_databases.h"
#include "ext/symstore/tag_insertion.h"
#include "ext/symstore/tag_queries.h"
#include "ext/symstore/tag_records.h"

namespace {

using namespace symstore;
using bench_memory::PeakGrowth;

constexpr int kFiles = 20'000;
constexpr int kTagsPerFile = 25;
constexpr int kClasses = 2'000;
constexpr int kLookups = 10'000;
constexpr int kPrefixScans = 200;
constexpr size_t kPrefixLength = 5;
constexpr int kRetagFiles = 1'000;
constexpr int kHeaderLookups = 100'000;
constexpr int kHeaderPrefixScans = 10'000;

const TempDir& Directory() {
    static const TempDir dir("nx_bench_tags.");
    return dir;
}

std::vector<std::string> NamePool() {
    std::mt19937 random(7);
    const char* parts[] = {"get", "set", "read", "write", "open", "close", "find", "next",
                           "buffer", "file", "name", "line", "tag", "list", "item", "count",
                           "init", "free", "view", "key", "node", "tree", "text", "size"};
    std::vector<std::string> names;
    for (int i = 0; i < 60'000; ++i) {
        std::string name = parts[random() % 24];
        const int more = 1 + int(random() % 3);
        for (int k = 0; k < more; ++k) {
            std::string part = parts[random() % 24];
            part[0] = char(part[0] - 'a' + 'A');
            name += part;
        }
        if (random() % 4 == 0) name += std::to_string(random() % 100);
        names.push_back(name);
    }
    return names;
}

std::vector<TagInput> GeneratedTags() {
    std::mt19937 random(48);
    const std::vector<std::string> names = NamePool();
    std::vector<TagInput> out;
    out.reserve(size_t(kFiles) * kTagsPerFile);
    const int types[] = {1, 2, 5, 9, 16, 19, 3, 4};
    for (int f = 0; f < kFiles; ++f) {
        const std::string file = "/src/module" + std::to_string(f / 100) + "/file" +
                                 std::to_string(f) + (f % 3 ? ".c" : ".h");
        int line = 1;
        for (int t = 0; t < kTagsPerFile; ++t) {
            TagInput tag;
            // Popular names are drawn more often, as in a real tree.
            const size_t pick = random() % 3 == 0 ? random() % 500 : random() % names.size();
            tag.name = names[pick];
            tag.type_id = types[random() % 8];
            tag.file_name = file;
            line += 1 + int(random() % 40);
            tag.line = line;
            if (random() % 3 == 0) tag.class_name = "ns/Class" + std::to_string(random() % kClasses);
            tag.flags = uint32_t(random() % 2 ? 0 : 0x1000);
            tag.has_signature = tag.type_id == 1 || tag.type_id == 2 || tag.type_id == 19;
            if (tag.has_signature) tag.signature = "int\x01" "int a, char *b";
            out.push_back(std::move(tag));
        }
    }
    return out;
}

// One load: its tags, the names its lookups ask for and the prefixes its scans ask for.
struct Load {
    std::string name;
    std::vector<TagInput> tags;
    std::vector<std::string> lookups;
    std::vector<std::string> prefixes;
};

enum class LoadId { kGenerated, kHeaders };

// Names and prefixes of random tags (so a popular name is asked for more often).
std::vector<std::string> RandomNames(const std::vector<TagInput>& tags, int count,
                                     size_t length, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(tags[random() % tags.size()].name.substr(0, length));
    return names;
}

const Load& LoadOf(LoadId id) {
    static const Load generated = [] {
        Load load{"generated", GeneratedTags(), {}, {}};
        load.lookups = RandomNames(load.tags, kLookups, std::string::npos, 99);
        load.prefixes = RandomNames(load.tags, kPrefixScans, kPrefixLength, 5);
        return load;
    }();
    static const Load headers = [] {
        Load load{"headers", tags_bench::HeaderTreeTags(), {}, {}};
        load.lookups = RandomNames(load.tags, kHeaderLookups, std::string::npos, 101);
        load.prefixes = RandomNames(load.tags, kHeaderPrefixScans, kPrefixLength, 103);
        return load;
    }();
    return id == LoadId::kGenerated ? generated : headers;
}

const std::vector<TagInput>& Tags() { return LoadOf(LoadId::kGenerated).tags; }

// The block cache our databases run with in this process (see above), what ours is allowed
// beside it, and so SQLite's page cache.
constexpr int32_t kCacheBytes = kCreateCacheSize;
constexpr int32_t kBesideCacheBytes = (32 << 20) + int32_t(BlockCopies::kBytes) +
                                      DatabaseCache::kPeekSlots * kTagBlockSize;
constexpr int32_t kPeerCacheKilobytes = (kCacheBytes + kBesideCacheBytes) / 1024;

void ReportPeak(benchmark::State& state, double peak) {
    state.counters["peak_mb"] = peak;
    state.counters["allowed_mb"] = (kCacheBytes + kBesideCacheBytes) / 1048576.0;
}

// ---- ours -------------------------------------------------------------------------------------

int FillOurs(TagDatabases& databases, const std::string& path, const Load& load) {
    int rc = databases.Create(path.c_str(), 0);
    TagDatabaseState* state = databases.CurrentState();
    for (const TagInput& tag : load.tags) {
        if (rc != 0) break;
        rc = InsertTag(*state, tag);
    }
    return rc;
}

TagDatabases& FilledOurs(LoadId id) {
    Directory();
    static TagDatabases databases[2];
    static bool filled[2] = {};
    const auto k = size_t(id);
    if (!filled[k]) {
        const Load& load = LoadOf(id);
        filled[k] = true;
        if (FillOurs(databases[k], Directory().File("ours_" + load.name + ".vtg"), load) != 0)
            std::fprintf(stderr, "bench_tags: could not fill our %s database\n", load.name.c_str());
    }
    return databases[k];
}

void InsertOursBench(benchmark::State& state, LoadId id) {
    const Load& load = LoadOf(id);
    int run = 0;
    double peak = 0;
    for (auto _ : state) {
        const std::string path = Directory().File("ours_insert" + std::to_string(run++) + ".vtg");
        PeakGrowth growth;
        TagDatabases databases;
        if (int rc = FillOurs(databases, path, load); rc != 0) {
            state.SkipWithError(("insert failed: " + std::to_string(rc)).c_str());
            break;
        }
        if (databases.CloseAll() != 0) state.SkipWithError("close failed");
        peak = std::max(peak, growth.Megabytes());
        std::remove(path.c_str());
    }
    state.counters["tags"] = double(load.tags.size());
    ReportPeak(state, peak);
}

// Every tag of each name (exact) or prefix, counting those with a line.
void ScanOurs(benchmark::State& state, LoadId id, const char* case_name, bool exact) {
    const Load& load = LoadOf(id);
    TagDatabaseState& tags = *FilledOurs(id).CurrentState();
    const std::vector<std::string>& keys = exact ? load.lookups : load.prefixes;
    const int32_t line_field = tags.Tags().Field(tag_field::kLine);
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& key : keys)
            for (int rc = TagNameSearch(tags, key, nullptr, exact, false, true, false); rc == 0;
                 rc = TagNameSearch(tags, key, nullptr, exact, false, false, false))
                found += ReadNumberField(tags.tag_record, line_field) > 0;
    }
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["tags"] = double(found);
}

void RetagOursBench(benchmark::State& state) {
    TagDatabaseState& tags = *FilledOurs(LoadId::kGenerated).CurrentState();
    for (auto _ : state) {
        for (int f = 0; f < kRetagFiles; ++f) {
            const size_t first = size_t(f) * 20 * kTagsPerFile;
            RetagStart(tags, Tags()[first].file_name);
            for (int t = 0; t < kTagsPerFile; ++t) InsertTag(tags, Tags()[first + size_t(t)]);
            if (RetagEnd(tags) != 0) state.SkipWithError("re-tag failed");
        }
    }
    state.counters["files"] = kRetagFiles;
}

// ---- SQLite -----------------------------------------------------------------------------------

std::string Schema() {
    return "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-" +
           std::to_string(kPeerCacheKilobytes) +
           ";"
           "CREATE TABLE files(id INTEGER PRIMARY KEY, name TEXT, date INTEGER);"
           "CREATE UNIQUE INDEX file_ndx ON files(name);"
           "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT, parents TEXT, only TEXT);"
           "CREATE UNIQUE INDEX class_ndx ON classes(name);"
           "CREATE TABLE types(id INTEGER PRIMARY KEY, name TEXT);"
           "CREATE TABLE tags(name TEXT COLLATE NOCASE, type INTEGER, flags INTEGER, file INTEGER,"
           " class INTEGER, line INTEGER, signature BLOB);"
           "CREATE INDEX tag_ndx ON tags(name, class, type);"
           "CREATE INDEX file_fk_ndx ON tags(file);"
           "CREATE INDEX class_fk_ndx ON tags(class, type);";
}
struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() {
        if (db) sqlite3_close(db);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
};

// The id of a name in a table of (id, name), added when new, remembered as ours remembers it:
// the last file (our files buffer), and every class met (ours notes where each class record
// lies, tag_class_positions.h, and reads it there instead of searching).
struct IdCache {
    sqlite3_stmt* find;
    sqlite3_stmt* add;
    bool remember_every_name = false;
    std::string last;
    int64_t last_id = 0;
    std::unordered_map<std::string, int64_t> known;
    int64_t Id(sqlite3* db, const std::string& name) {
        if (name.empty()) return 0;
        if (name == last) return last_id;
        if (remember_every_name) {
            const auto found = known.find(name);
            if (found != known.end()) return Remember(found->first, found->second);
        }
        sqlite3_bind_text(find, 1, name.data(), int(name.size()), SQLITE_STATIC);
        int64_t id = 0;
        if (sqlite3_step(find) == SQLITE_ROW) {
            id = sqlite3_column_int64(find, 0);
        } else {
            sqlite3_bind_text(add, 1, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_step(add);
            sqlite3_reset(add);
            id = sqlite3_last_insert_rowid(db);
        }
        sqlite3_reset(find);
        if (remember_every_name) known.emplace(name, id);
        return Remember(name, id);
    }
    int64_t Remember(const std::string& name, int64_t id) {
        last = name;
        last_id = id;
        return id;
    }
};

struct TagWriter {
    sqlite3_stmt* insert;
    IdCache files, classes;
    void Finalize() {
        for (sqlite3_stmt* s : {insert, files.find, files.add, classes.find, classes.add})
            sqlite3_finalize(s);
    }
    void Insert(sqlite3* db, const TagInput& tag) {
        sqlite3_bind_text(insert, 1, tag.name.data(), int(tag.name.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, tag.type_id);
        sqlite3_bind_int64(insert, 3, tag.flags);
        sqlite3_bind_int64(insert, 4, files.Id(db, tag.file_name));
        sqlite3_bind_int64(insert, 5, classes.Id(db, tag.class_name));
        sqlite3_bind_int(insert, 6, tag.line);
        if (tag.has_signature)
            sqlite3_bind_blob(insert, 7, tag.signature.data(), int(tag.signature.size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 7);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
};


TagWriter MakeWriter(Sqlite& s) {
    return {s.Prepare("INSERT INTO tags VALUES(?,?,?,?,?,?,?)"),
            {s.Prepare("SELECT id FROM files WHERE name=?"),
             s.Prepare("INSERT INTO files(name) VALUES(?)")},
            {s.Prepare("SELECT id FROM classes WHERE name=?"),
             s.Prepare("INSERT INTO classes(name) VALUES(?)"), true}};
}

int FillSqlite(Sqlite& s, const std::string& path, const Load& load) {
    if (sqlite3_open(path.c_str(), &s.db) != SQLITE_OK) return -1;
    if (sqlite3_exec(s.db, Schema().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return -2;
    sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
    TagWriter writer = MakeWriter(s);
    for (const TagInput& tag : load.tags) writer.Insert(s.db, tag);
    writer.Finalize();
    return sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : -3;
}

Sqlite& FilledSqlite(LoadId id) {
    Directory();
    static Sqlite databases[2];
    static bool filled[2] = {};
    const auto k = size_t(id);
    if (!filled[k]) {
        const Load& load = LoadOf(id);
        filled[k] = true;
        if (FillSqlite(databases[k], Directory().File("sqlite_" + load.name + ".db"), load) != 0)
            std::fprintf(stderr, "bench_tags: could not fill the SQLite %s database\n",
                         load.name.c_str());
    }
    return databases[k];
}

void InsertSqliteBench(benchmark::State& state, LoadId id) {
    const Load& load = LoadOf(id);
    int run = 0;
    double peak = 0;
    for (auto _ : state) {
        const std::string path = Directory().File("sqlite_insert" + std::to_string(run++) + ".db");
        PeakGrowth growth;
        {
            Sqlite s;
            if (FillSqlite(s, path, load) != 0) state.SkipWithError("insert failed");
        }
        peak = std::max(peak, growth.Megabytes());
        std::remove(path.c_str());
    }
    state.counters["tags"] = double(load.tags.size());
    ReportPeak(state, peak);
}

// The end of the range of names that start with `prefix` without regard to case: the prefix
// folded as SQLite's NOCASE folds (A-Z to a-z) with its last byte raised by one.
std::string PrefixRangeEnd(const std::string& prefix) {
    std::string end = prefix;
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!end.empty()) end.back() = char(uint8_t(end.back()) + 1);
    return end;
}

// Every tag of each name (exact) or prefix (as a range of the index), counting those with a
// line.
void ScanSqlite(benchmark::State& state, LoadId id, const char* case_name, bool exact) {
    const Load& load = LoadOf(id);
    Sqlite& s = FilledSqlite(id);
    sqlite3_stmt* query = s.Prepare(exact ? "SELECT line FROM tags WHERE name=?1"
                                          : "SELECT line FROM tags WHERE name>=?1 AND name<?2");
    const std::vector<std::string>& keys = exact ? load.lookups : load.prefixes;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& key : keys) {
            sqlite3_bind_text(query, 1, key.data(), int(key.size()), SQLITE_STATIC);
            std::string end;
            if (!exact) {
                end = PrefixRangeEnd(key);
                sqlite3_bind_text(query, 2, end.data(), int(end.size()), SQLITE_STATIC);
            }
            while (sqlite3_step(query) == SQLITE_ROW) found += sqlite3_column_int(query, 0) > 0;
            sqlite3_reset(query);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(query);
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["tags"] = double(found);
}

void RetagSqliteBench(benchmark::State& state) {
    Sqlite& s = FilledSqlite(LoadId::kGenerated);
    TagWriter writer = MakeWriter(s);
    sqlite3_stmt* remove = s.Prepare("DELETE FROM tags WHERE file=?");
    for (auto _ : state) {
        sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
        for (int f = 0; f < kRetagFiles; ++f) {
            const size_t first = size_t(f) * 20 * kTagsPerFile;
            sqlite3_bind_int64(remove, 1, writer.files.Id(s.db, Tags()[first].file_name));
            sqlite3_step(remove);
            sqlite3_reset(remove);
            for (int t = 0; t < kTagsPerFile; ++t) writer.Insert(s.db, Tags()[first + size_t(t)]);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(remove);
    writer.Finalize();
    state.counters["files"] = kRetagFiles;
}

}  // namespace

// Each case names its load and side: <case>/<peer>.
#define TAGS_BENCH(function, load, name) \
    BENCHMARK_CAPTURE(function, load, LoadId::load)->Name(name)->Unit(benchmark::kMillisecond)
#define TAGS_SCAN_BENCH(function, load, case_name, exact, peer)                          \
    BENCHMARK_CAPTURE(function, load, LoadId::load, case_name, exact)                     \
        ->Name(case_name "/" peer)                                                        \
        ->Unit(benchmark::kMillisecond)

TAGS_BENCH(InsertOursBench, kGenerated, "insert/ours");
TAGS_BENCH(InsertSqliteBench, kGenerated, "insert/sqlite");
TAGS_SCAN_BENCH(ScanOurs, kGenerated, "lookup", true, "ours");
TAGS_SCAN_BENCH(ScanSqlite, kGenerated, "lookup", true, "sqlite");
TAGS_SCAN_BENCH(ScanOurs, kGenerated, "prefix_scan", false, "ours");
TAGS_SCAN_BENCH(ScanSqlite, kGenerated, "prefix_scan", false, "sqlite");
BENCHMARK(RetagOursBench)->Name("retag/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RetagSqliteBench)->Name("retag/sqlite")->Unit(benchmark::kMillisecond);
TAGS_BENCH(InsertOursBench, kHeaders, "headers_insert/ours");
TAGS_BENCH(InsertSqliteBench, kHeaders, "headers_insert/sqlite");
TAGS_SCAN_BENCH(ScanOurs, kHeaders, "headers_lookup", true, "ours");
TAGS_SCAN_BENCH(ScanSqlite, kHeaders, "headers_lookup", true, "sqlite");
TAGS_SCAN_BENCH(ScanOurs, kHeaders, "headers_prefix_scan", false, "ours");
TAGS_SCAN_BENCH(ScanSqlite, kHeaders, "headers_prefix_scan", false, "sqlite");
