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
// The same work through the library's exports, as the editor's macros call them:
//   exports_load/*         the header tree's tags into a new database: ours TAG_CREATE_DB, a
//                          TAG_INSERT_SIMPLE per tag (name, type id, file, line, class, flags,
//                          signature) and TAG_CLOSE_DB; SQLite as in headers_insert/*
//   exports_lookup/*       headers_lookup/*'s 100,000 names: ours TAG_FIND_EQUAL, then
//                          TAG_NEXT_EQUAL, and TAG_GET_INFO of every tag found
//   exports_prefix/*       headers_prefix_scan/*'s 10,000 prefixes: ours TAG_FIND_PREFIX, then
//                          TAG_NEXT_PREFIX, and TAG_GET_INFO of every tag found
// TAG_GET_INFO gives what the editor shows of a tag: its name, type name, file name, line, class
// name and flags, each put into a variable of the editor's macro engine. SQLite's side
// reads the same six fields of each row (joining the types, files and classes tables for the
// names) and puts them into the same variables. The queries run on a database filled once and
// opened again (ours TAG_READ_DB, SQLite a new connection with its page cache), as the editor
// opens a tag file it made earlier. Both sides state the tags found and the sum of the lengths
// of the four names and the line; the flags are read but not compared, since ours' pairing of
// prototypes with definitions changes some of them.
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
// blocks read once for a record (256 KB, block_cache.h); and up to 1 MB each of the file and
// class names shown by id (name_by_id_cache.h). So ours is allowed its block cache plus 46.25 MB,
// and SQLite gets that much as its page cache (kPeerCacheKilobytes). SQLite inserts
// in one transaction with prepared statements; a prefix is a range of its index (name >= prefix
// AND name < the prefix with its last byte raised, without regard to case), as a tuned caller
// asks.
//
// Equal durability: ours marks its file open for writing on the device before it writes a block
// and syncs the blocks before it clears the mark at a flush or close, so SQLite runs with its
// rollback journal (journal_mode=DELETE) and synchronous=FULL, syncing at each commit; and each
// retag/* run ends as SQLite's commit does: ours flushes its database.
//
// Checks (untimed): after an insert's runs the file its last run wrote is opened again, and after
// retag/* the database it changed is read: it must hold every tag of the load, and for a sample
// of names (the lookups' first 1,000 for an insert, a name from each of the re-tagged files for
// retag/*) as many tags of each name, without regard to case, with the same sum of lines, as the
// load gives; a side that holds anything else fails.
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
#include "common/lstr.h"
#include "common/tag_types.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/exports/variable_api.h"
#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/blocks/block_copies.h"
#include "ext/symstore/database/database_file.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/name_by_id_cache.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// The library's exports this benchmark calls, as the editor finds them by name (their header
// declares them with the API library's types, which the macro engine's headers declare again
// in their own way).
extern "C" {
int TAG_CREATE_DB(char* file_name);
int TAG_READ_DB(char* file_name);
int TAG_CLOSE_DB();
int TAG_INSERT_SIMPLE(char* tag_name, int type_id, char* file_name, int linenum,
                      char* class_name, int tag_flags, char* signature);
int TAG_FIND_EQUAL(char* tag_name);
int TAG_NEXT_EQUAL();
int TAG_FIND_PREFIX(char* tag_prefix);
int TAG_NEXT_PREFIX(char* tag_prefix);
void TAG_GET_INFO(int tag_name, int type_name, int file_name, int linenum, int class_name,
                  int tag_flags);
}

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

// ---- what a filled database holds -------------------------------------------------------------

// A name folded as both sides compare names without regard to case (A-Z to a-z).
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
}

// The tags of one name: how many, and the sum of their lines.
struct NameTags {
    int64_t count = 0;
    int64_t lines = 0;
};

// What the checks compare: every tag, then the tags of each sampled name.
std::string Contents(int64_t tags, const std::vector<NameTags>& sampled) {
    std::string text = std::to_string(tags) + " tags;";
    for (const NameTags& name : sampled)
        text += " " + std::to_string(name.count) + "/" + std::to_string(name.lines);
    return text;
}

std::string ExpectedContents(const Load& load, const std::vector<std::string>& sample) {
    std::unordered_map<std::string, NameTags> by_name;
    for (const std::string& name : sample) by_name.emplace(Folded(name), NameTags{});
    for (const TagInput& tag : load.tags) {
        const auto found = by_name.find(Folded(tag.name));
        if (found == by_name.end()) continue;
        ++found->second.count;
        found->second.lines += tag.line;
    }
    std::vector<NameTags> sampled;
    for (const std::string& name : sample) sampled.push_back(by_name[Folded(name)]);
    return Contents(int64_t(load.tags.size()), sampled);
}

// The names an insert's check samples: the lookups' first 1,000.
std::vector<std::string> InsertSample(const Load& load) {
    return {load.lookups.begin(), load.lookups.begin() + 1'000};
}

// Fails the run when the database does not hold what the load gives.
void CheckContents(benchmark::State& state, const Load& load,
                   const std::vector<std::string>& sample, const std::string& held) {
    if (held != ExpectedContents(load, sample))
        state.SkipWithError(("the database does not hold the load's tags: " +
                             held.substr(0, held.find(';')))
                                .c_str());
}

// The block cache our databases run with in this process (see above), what ours is allowed
// beside it, and so SQLite's page cache.
constexpr int32_t kCacheBytes = kCreateCacheSize;
constexpr int32_t kBesideCacheBytes = (32 << 20) + int32_t(BlockCopies::kBytes) +
                                      DatabaseCache::kPeekSlots * kTagBlockSize +
                                      2 * int32_t(NameByIdCache::kBytes);
constexpr int32_t kPeerCacheKilobytes = (kCacheBytes + kBesideCacheBytes) / 1024;

void ReportPeak(benchmark::State& state, double peak) {
    state.counters["peak_mb"] = peak;
    state.counters["allowed_mb"] = (kCacheBytes + kBesideCacheBytes) / 1048576.0;
}

// The first tag of the f-th file re-tagged (every 20th file of the generated load).
size_t RetaggedFileStart(int f) { return size_t(f) * 20 * kTagsPerFile; }

// The names a retag's check samples: the first tag's of each re-tagged file.
std::vector<std::string> RetagSample() {
    std::vector<std::string> sample;
    for (int f = 0; f < kRetagFiles; ++f) sample.push_back(Tags()[RetaggedFileStart(f)].name);
    return sample;
}

// ---- ours -------------------------------------------------------------------------------------

int FillOurs(TagDatabases& databases, const std::string& path, const Load& load) {
    int rc = databases.Create(path.c_str(), 0);
    TagDatabaseState* state = CurrentState(databases);
    for (const TagInput& tag : load.tags) {
        if (rc != 0) break;
        rc = InsertTag(*state, tag);
    }
    return rc;
}

std::string OursContents(TagDatabaseState& tags, const std::vector<std::string>& sample) {
    const int32_t line_field = tags.Tags().Field(tag_field::kLine);
    std::vector<NameTags> sampled;
    for (const std::string& name : sample) {
        NameTags found;
        for (int rc = TagNameSearch(tags, name, nullptr, true, false, true, false); rc == 0;
             rc = TagNameSearch(tags, name, nullptr, true, false, false, false)) {
            ++found.count;
            found.lines += ReadNumberField(tags.tag_record, line_field);
        }
        sampled.push_back(found);
    }
    return Contents(tags.Tags().table->RecordCount(), sampled);
}

// The contents of the database in the file at `path`, opened again read-only.
std::string OursFileContents(const std::string& path, const std::vector<std::string>& sample) {
    TagDatabases databases;
    if (int rc = databases.Open(path.c_str(), true); rc != 0)
        return "nothing readable (" + std::to_string(rc) + ");";
    return OursContents(*CurrentState(databases), sample);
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

// Runs of one way of filling a new database of ours with a load (`fill`: the file's path, 0 or
// an error), each into a new file; the last file is checked and removed.
template <typename Fill>
void InsertOursRuns(benchmark::State& state, const Load& load, const std::string& file,
                    Fill fill) {
    int run = 0;
    double peak = 0;
    std::string path;  // the file of the last run, kept for the check
    for (auto _ : state) {
        std::remove(path.c_str());
        path = Directory().File(file + std::to_string(run++) + ".vtg");
        PeakGrowth growth;
        if (int rc = fill(path); rc != 0) {
            state.SkipWithError(("insert failed: " + std::to_string(rc)).c_str());
            break;
        }
        peak = std::max(peak, growth.Megabytes());
    }
    if (!state.error_occurred())
        CheckContents(state, load, InsertSample(load), OursFileContents(path, InsertSample(load)));
    std::remove(path.c_str());
    state.counters["tags"] = double(load.tags.size());
    ReportPeak(state, peak);
}

void InsertOursBench(benchmark::State& state, LoadId id) {
    const Load& load = LoadOf(id);
    InsertOursRuns(state, load, "ours_insert", [&](const std::string& path) {
        TagDatabases databases;
        const int rc = FillOurs(databases, path, load);
        const int closed = databases.CloseAll();
        return rc != 0 ? rc : closed;
    });
}

// Every tag of each name (exact) or prefix, counting those with a line.
void ScanOurs(benchmark::State& state, LoadId id, const char* case_name, bool exact) {
    const Load& load = LoadOf(id);
    TagDatabaseState& tags = *CurrentState(FilledOurs(id));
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
    TagDatabases& databases = FilledOurs(LoadId::kGenerated);
    TagDatabaseState& tags = *CurrentState(databases);
    for (auto _ : state) {
        for (int f = 0; f < kRetagFiles; ++f) {
            const size_t first = RetaggedFileStart(f);
            RetagStart(tags, Tags()[first].file_name);
            for (int t = 0; t < kTagsPerFile; ++t) InsertTag(tags, Tags()[first + size_t(t)]);
            if (RetagEnd(tags) != 0) state.SkipWithError("re-tag failed");
        }
        if (databases.Flush() != 0) state.SkipWithError("flush failed");
    }
    if (!state.error_occurred())
        CheckContents(state, LoadOf(LoadId::kGenerated), RetagSample(),
                      OursContents(tags, RetagSample()));
    state.counters["files"] = kRetagFiles;
}

// ---- SQLite -----------------------------------------------------------------------------------

// The built-in tag types as rows of SQLite's types table (ours knows them without a table).
std::string BuiltinTypeRows() {
    std::string rows;
    for (int32_t id = 1; id <= kBuiltinTagTypeCount; ++id)
        rows += "INSERT INTO types VALUES(" + std::to_string(id) + ",'" + BuiltinTypeName(id) +
                "');";
    return rows;
}

std::string Schema() {
    return "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-" +
           std::to_string(kPeerCacheKilobytes) +
           ";"
           "CREATE TABLE files(id INTEGER PRIMARY KEY, name TEXT, date INTEGER);"
           "CREATE UNIQUE INDEX file_ndx ON files(name);"
           "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT, parents TEXT, only TEXT);"
           "CREATE UNIQUE INDEX class_ndx ON classes(name);"
           "CREATE TABLE types(id INTEGER PRIMARY KEY, name TEXT);" +
           BuiltinTypeRows() +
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

std::string SqliteContents(Sqlite& s, const std::vector<std::string>& sample) {
    std::vector<NameTags> sampled;
    sqlite3_stmt* count = s.Prepare("SELECT count(*), sum(line) FROM tags WHERE name=?1");
    for (const std::string& name : sample) {
        sqlite3_bind_text(count, 1, name.data(), int(name.size()), SQLITE_STATIC);
        NameTags found;
        if (sqlite3_step(count) == SQLITE_ROW)
            found = {sqlite3_column_int64(count, 0), sqlite3_column_int64(count, 1)};
        sqlite3_reset(count);
        sampled.push_back(found);
    }
    sqlite3_finalize(count);
    sqlite3_stmt* all = s.Prepare("SELECT count(*) FROM tags");
    const int64_t tags = sqlite3_step(all) == SQLITE_ROW ? sqlite3_column_int64(all, 0) : -1;
    sqlite3_finalize(all);
    return Contents(tags, sampled);
}

std::string SqliteFileContents(const std::string& path, const std::vector<std::string>& sample) {
    Sqlite s;
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "nothing readable;";
    return SqliteContents(s, sample);
}

void InsertSqliteBench(benchmark::State& state, LoadId id) {
    const Load& load = LoadOf(id);
    int run = 0;
    double peak = 0;
    std::string path;  // the file of the last run, kept for the check
    for (auto _ : state) {
        std::remove(path.c_str());
        path = Directory().File("sqlite_insert" + std::to_string(run++) + ".db");
        PeakGrowth growth;
        {
            Sqlite s;
            if (FillSqlite(s, path, load) != 0) state.SkipWithError("insert failed");
        }
        peak = std::max(peak, growth.Megabytes());
    }
    if (!state.error_occurred())
        CheckContents(state, load, InsertSample(load),
                      SqliteFileContents(path, InsertSample(load)));
    std::remove(path.c_str());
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

// Binds a query's name (exact) or the range of names starting with a prefix (?1 and ?2).
void BindKey(sqlite3_stmt* query, const std::string& key, bool exact) {
    sqlite3_bind_text(query, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (!exact) {
        const std::string end = PrefixRangeEnd(key);
        sqlite3_bind_text(query, 2, end.data(), int(end.size()), SQLITE_TRANSIENT);
    }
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
            BindKey(query, key, exact);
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
            const size_t first = RetaggedFileStart(f);
            sqlite3_bind_int64(remove, 1, writer.files.Id(s.db, Tags()[first].file_name));
            sqlite3_step(remove);
            sqlite3_reset(remove);
            for (int t = 0; t < kTagsPerFile; ++t) writer.Insert(s.db, Tags()[first + size_t(t)]);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(remove);
    writer.Finalize();
    if (!state.error_occurred())
        CheckContents(state, LoadOf(LoadId::kGenerated), RetagSample(),
                      SqliteContents(s, RetagSample()));
    state.counters["files"] = kRetagFiles;
}

// ---- through the exports ----------------------------------------------------------------------

// The editor's side of the exports' calls: its own variables (the macro engine's value cells,
// which the library's calls to NXHVARSETB and the like reach in this program as in the
// editor). No macro call is in progress, so the exports take none of their optional arguments.
// Six variables receive TAG_GET_INFO's fields.
namespace exports_editor {

enum InfoField { kName, kType, kFile, kLine, kClass, kFlags, kInfoFields };
int g_variables[kInfoFields];

void Install() {
    static const bool made = [] {
        if (InitValueMemory(EngineValues(), kStackMaximum) != 0) std::abort();
        for (int& variable : g_variables) variable = NXHVARALLOC(0);
        return true;
    }();
    (void)made;
}

std::string_view TextOf(int variable) {
    return NXHVARGETLSTR(variable)->view();
}

// What the variables hold of one tag, as both sides state it: the lengths of its four names and
// its line.
int64_t Touch() {
    return int64_t(TextOf(g_variables[kName]).size() + TextOf(g_variables[kType]).size() +
                   TextOf(g_variables[kFile]).size() + TextOf(g_variables[kClass]).size()) +
           NXHVARGETI(g_variables[kLine]);
}

}  // namespace exports_editor

// What a pass of queries gave, as both sides state it.
std::string PassResult(int64_t found, int64_t touched) {
    return std::to_string(found) + " tags, sum " + std::to_string(touched);
}

// A text argument as the exports take it (they only read it).
char* Text(const std::string& text) { return const_cast<char*>(text.c_str()); }

int CreateThroughExports(const std::string& path) {
    return TAG_CREATE_DB(Text(path));
}
int CloseThroughExports() {
    return TAG_CLOSE_DB();
}
int LoadThroughExports(const Load& load) {
    for (const TagInput& tag : load.tags) {
        const int rc = TAG_INSERT_SIMPLE(Text(tag.name), tag.type_id, Text(tag.file_name),
                                         tag.line, Text(tag.class_name), int(tag.flags),
                                         tag.has_signature ? Text(tag.signature) : nullptr);
        if (rc < 0) return rc;
    }
    return 0;
}
void GetInfoThroughExports() {
    using namespace exports_editor;
    TAG_GET_INFO(g_variables[kName], g_variables[kType], g_variables[kFile], g_variables[kLine],
                 g_variables[kClass], g_variables[kFlags]);
}

void ExportsLoadOurs(benchmark::State& state) {
    const Load& load = LoadOf(LoadId::kHeaders);
    exports_editor::Install();
    InsertOursRuns(state, load, "ours_exports_load", [&](const std::string& path) {
        int rc = CreateThroughExports(path);
        if (rc == 0) rc = LoadThroughExports(load);
        const int closed = CloseThroughExports();
        return rc != 0 ? rc : closed;
    });
}

// The header tree's database made through the exports once and read again, current from then on.
void OpenOursThroughExports() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    exports_editor::Install();
    const std::string path = Directory().File("ours_exports.vtg");
    int rc = CreateThroughExports(path);
    if (rc == 0) rc = LoadThroughExports(LoadOf(LoadId::kHeaders));
    if (const int closed = CloseThroughExports(); rc == 0) rc = closed;
    if (rc == 0) rc = TAG_READ_DB(Text(path));
    if (rc != 0) std::fprintf(stderr, "bench_tags: the exports' database failed: %d\n", rc);
}

void ExportsScanOurs(benchmark::State& state, const char* case_name, bool exact) {
    const Load& load = LoadOf(LoadId::kHeaders);
    OpenOursThroughExports();
    exports_editor::Install();
    const std::vector<std::string>& keys = exact ? load.lookups : load.prefixes;
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        touched = 0;
        for (const std::string& key : keys) {
            int rc = exact ? TAG_FIND_EQUAL(Text(key)) : TAG_FIND_PREFIX(Text(key));
            while (rc == 0) {
                GetInfoThroughExports();
                ++found;
                touched += exports_editor::Touch();
                rc = exact ? TAG_NEXT_EQUAL() : TAG_NEXT_PREFIX(Text(key));
            }
        }
    }
    bench_check::ExpectSameResult(state, case_name, PassResult(found, touched));
    state.counters["tags"] = double(found);
}

// SQLite's database of the header tree, filled once, closed and opened again.
Sqlite& OpenSqliteForExports() {
    static Sqlite lite;
    if (lite.db) return lite;
    const std::string path = Directory().File("sqlite_exports.db");
    {
        Sqlite fill;
        if (FillSqlite(fill, path, LoadOf(LoadId::kHeaders)) != 0)
            std::fprintf(stderr, "bench_tags: could not fill SQLite's exports database\n");
    }
    const std::string cache = "PRAGMA cache_size=-" + std::to_string(kPeerCacheKilobytes);
    if (sqlite3_open(path.c_str(), &lite.db) != SQLITE_OK ||
        sqlite3_exec(lite.db, cache.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bench_tags: could not open SQLite's exports database\n");
    return lite;
}

void ExportsScanSqlite(benchmark::State& state, const char* case_name, bool exact) {
    using namespace exports_editor;
    const Load& load = LoadOf(LoadId::kHeaders);
    Sqlite& s = OpenSqliteForExports();
    Install();
    const std::string select =
        "SELECT t.name, y.name, f.name, t.line, c.name, t.flags FROM tags t"
        " LEFT JOIN types y ON y.id = t.type LEFT JOIN files f ON f.id = t.file"
        " LEFT JOIN classes c ON c.id = t.class WHERE ";
    sqlite3_stmt* query =
        s.Prepare((select + (exact ? "t.name = ?1" : "t.name >= ?1 AND t.name < ?2")).c_str());
    const std::vector<std::string>& keys = exact ? load.lookups : load.prefixes;
    // A column of the row into one of the variables, as TAG_GET_INFO fills them.
    auto put_text = [&](int column, InfoField field) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
        NXHVARSETB(g_variables[field], text ? text : "", sqlite3_column_bytes(query, column));
    };
    int64_t found = 0, touched = 0;
    for (auto _ : state) {
        found = 0;
        touched = 0;
        sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& key : keys) {
            BindKey(query, key, exact);
            while (sqlite3_step(query) == SQLITE_ROW) {
                put_text(0, kName);
                put_text(1, kType);
                put_text(2, kFile);
                NXHVARSETI(g_variables[kLine], sqlite3_column_int(query, 3));
                put_text(4, kClass);
                NXHVARSETI(g_variables[kFlags], sqlite3_column_int(query, 5));
                ++found;
                touched += Touch();
            }
            sqlite3_reset(query);
        }
        sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(query);
    bench_check::ExpectSameResult(state, case_name, PassResult(found, touched));
    state.counters["tags"] = double(found);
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
BENCHMARK(ExportsLoadOurs)->Name("exports_load/ours")->Unit(benchmark::kMillisecond);
TAGS_BENCH(InsertSqliteBench, kHeaders, "exports_load/sqlite");
#define TAGS_EXPORTS_BENCH(function, case_name, exact, peer)                             \
    BENCHMARK_CAPTURE(function, case_name, case_name, exact)                              \
        ->Name(case_name "/" peer)                                                        \
        ->Unit(benchmark::kMillisecond)
TAGS_EXPORTS_BENCH(ExportsScanOurs, "exports_lookup", true, "ours");
TAGS_EXPORTS_BENCH(ExportsScanSqlite, "exports_lookup", true, "sqlite");
TAGS_EXPORTS_BENCH(ExportsScanOurs, "exports_prefix", false, "ours");
TAGS_EXPORTS_BENCH(ExportsScanSqlite, "exports_prefix", false, "sqlite");
