// Tagging a jar of 2,000 classes against a plain pass that only inflates every entry with zlib,
// on the same archive in the same run.
//
// tag_jar/ours   the library's tags mode over the whole jar: end record, central directory,
//                local headers, each entry inflated, its class walked twice (pool, fields,
//                methods, attributes, code), its source file looked for beside the archive,
//                and every tag handed to a tag store that keeps them in memory (names, classes
//                and signatures copied), in place of the tag database.
// tag_jar/zlib   the end record and central directory read, every entry's compressed bytes
//                read and inflated with zlib's raw inflate into a buffer of its size, through
//                one inflate stream reset for each entry (inflateReset2), as a tuned reader
//                keeps it, rather than one set up and torn down per entry.
//
// The classes are shaped like compiled ones: a package of 40 classes each, 6 fields, 14 methods
// with 40 to 300 bytes of code calling other classes' methods and using their fields, line and
// local-variable tables, about 3 KB a class. The counter "tags" is the number of tags made.
// After its runs ours' tags are checked against the jar (untimed): one class tag and one package
// tag per class, a tag for each field and each method (no name holds '$', none is native or
// abstract), and the tags of one class with their names, classes, kinds and lines; a run that
// made anything else fails.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"
#include "common/tests/temp_dir.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/symstore_calls.h"
#include "ext/archscan/tests/class_writer.h"
#include "ext/archscan/tests/zip_writer.h"
#include "ext/archscan/zip_archive.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace {

using symstore::GetU16;  // the archive's numbers are little-endian
using symstore::GetU32;

constexpr int kClasses = 2000;
constexpr int kClassesPerPackage = 40;
constexpr int kFields = 6;
constexpr int kMethods = 14;

using class_test::ClassWriter;
using class_test::Code;

std::string ClassName(int n) {
    return "org/example/pkg" + std::to_string(n / kClassesPerPackage) + "/Type" + std::to_string(n);
}

std::string MakeClass(int n, std::mt19937& random) {
    const char* types[] = {
        "I", "J", "Z", "Ljava/lang/String;", "Ljava/util/List;", "[B", "Ljava/util/Map;", "D"};
    ClassWriter w(ClassName(n), 0x0021, n % 7 ? "java/lang/Object" : ClassName((n + 1) % kClasses),
                  "Type" + std::to_string(n) + ".java");
    if (n % 3 == 0) w.Implement("java/io/Serializable");
    for (int f = 0; f < kFields; ++f)
        w.Field(f % 2 ? 0x0002 : 0x0019, "field" + std::to_string(f), types[random() % 8]);
    for (int m = 0; m < kMethods; ++m) {
        std::string descriptor = "(";
        for (int a = int(random() % 4); a > 0; --a) descriptor += types[random() % 8];
        descriptor += std::string(")") + (m % 3 ? types[random() % 8] : "V");
        Code code;
        const int calls = 4 + int(random() % 30);
        uint16_t line = uint16_t(10 + m * 20);
        for (int c = 0; c < calls; ++c) {
            const int other = int(random() % kClasses);
            const uint16_t target =
                c % 3 == 0
                    ? w.Fieldref(ClassName(other), "field" + std::to_string(c % kFields), "I")
                    : w.Methodref(ClassName(other), "method" + std::to_string(c % kMethods),
                                  "(I)V");
            code.lines.emplace_back(uint16_t(code.bytes.size()), line++);
            code.bytes += "\x2a\x10";
            code.bytes += char(c);
            code.bytes += (c % 3 == 0 ? "\xb2" : "\xb8") + ClassWriter::Be16(target);
            code.bytes += c % 3 == 0 ? "\x57" : "\x00";
        }
        code.bytes += "\xb1";
        code.locals = {{0, uint16_t(code.bytes.size()), "this", "L" + ClassName(n) + ";", 0},
                       {0, uint16_t(code.bytes.size()), "value", "Ljava/lang/String;", 1}};
        w.Method(m == 0 ? 0x0001 : 0x0001 | (m % 4 == 0 ? 0x0008 : 0),
                 m == 0 ? "<init>" : "method" + std::to_string(m), m == 0 ? "(I)V" : descriptor,
                 &code);
    }
    return w.Bytes();
}

struct Jar {
    TempDir dir{"nx_bench_archscan."};
    std::string path;
    int64_t class_bytes = 0;
    Jar() {
        std::mt19937 random(74);
        zip_test::Archive archive;
        archive.entries.push_back({"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"});
        for (int n = 0; n < kClasses; ++n) {
            archive.entries.push_back({ClassName(n) + ".class", MakeClass(n, random)});
            class_bytes += int64_t(archive.entries.back().bytes.size());
        }
        path = dir.Write("classes.jar", archive.Bytes());
    }
};

const Jar& TheJar() {
    static const Jar jar;
    return jar;
}

// ---- ours: the library, its tags kept in memory ----

struct KeptTag {
    std::string name, class_name, signature;
    int type, line, flags;
};
std::vector<KeptTag>* g_tags = nullptr;

int KeepTag(char* name, int type, char*, int line, char* class_name, int flags, char* signature) {
    g_tags->push_back(
        {name, class_name ? class_name : "", signature ? signature : "", type, line, flags});
    return int(g_tags->size());
}
int KeepParents(char*, char*) {
    return 0;
}
void NoMessage(const char*) {}

void InstallTagStore() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutMemoryCalls(table);
    stand_in::PutApi(table, "NXMESSAGE", &NoMessage);
    NXAPI_INIT(table);
    archscan::BoundSymstore().insert_simple = &KeepTag;
    archscan::BoundSymstore().set_inheritance = &KeepParents;
}

// The tags of each kind the jar must give, from the shape MakeClass writes.
std::map<int, size_t> ExpectedTagsByKind() {
    return {{archscan::kTagClass, kClasses},
            {archscan::kTagPackage, kClasses},
            {archscan::kTagVar, size_t(kClasses) * kFields},
            {archscan::kTagFunc, size_t(kClasses) * kMethods}};
}

// What is wrong with the tags made of the jar ("" when they are what MakeClass wrote): the
// count of each kind, then the tags of one class (the class in its package, the package, each
// field at line 1 and each method at its place + 2, the constructor under the class's name).
std::string WrongTags(const std::vector<KeptTag>& tags) {
    std::map<int, size_t> kinds;
    for (const KeptTag& tag : tags) ++kinds[tag.type];
    const std::map<int, size_t> expected_kinds = ExpectedTagsByKind();
    if (kinds != expected_kinds) {
        size_t total = 0;
        for (const auto& [kind, count] : expected_kinds) total += count;
        return "made " + std::to_string(tags.size()) + " tags of their kinds, not " +
               std::to_string(total);
    }
    // Tags name a class by its package in dotted form, a '/' and its simple name.
    constexpr int kSample = kClasses / 2 + 3;
    const std::string simple = "Type" + std::to_string(kSample);
    const std::string package = "org.example.pkg" + std::to_string(kSample / kClassesPerPackage);
    const std::string qualified = package + "/" + simple;
    std::vector<KeptTag> expected = {{simple, package, "", archscan::kTagClass, 0, 0},
                                     {package, "", "", archscan::kTagPackage, 0, 0}};
    for (int f = 0; f < kFields; ++f)
        expected.push_back({"field" + std::to_string(f), qualified, "", archscan::kTagVar, 1, 0});
    for (int m = 0; m < kMethods; ++m)
        expected.push_back({m == 0 ? simple : "method" + std::to_string(m), qualified, "",
                            archscan::kTagFunc, m + 2, 0});
    for (const KeptTag& want : expected) {
        const bool found = std::any_of(tags.begin(), tags.end(), [&](const KeptTag& tag) {
            return tag.name == want.name && tag.class_name == want.class_name &&
                   tag.type == want.type && tag.line == want.line;
        });
        if (!found) return "no tag " + want.name + " of kind " + std::to_string(want.type) +
                           " in " + want.class_name + " at line " + std::to_string(want.line);
    }
    return "";
}

void BM_TagJarOurs(benchmark::State& state) {
    const Jar& jar = TheJar();
    InstallTagStore();
    std::vector<KeptTag> kept;
    for (auto _ : state) {
        std::vector<KeptTag> run;
        g_tags = &run;
        if (archscan::LoadArchive(jar.path.c_str(), archscan::kModeTags) != 0)
            state.SkipWithError("the jar was not tagged whole");
        benchmark::DoNotOptimize(run.data());
        kept.swap(run);
    }
    g_tags = nullptr;
    if (const std::string wrong = WrongTags(kept); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.counters["tags"] = double(kept.size());
    state.SetBytesProcessed(state.iterations() * jar.class_bytes);
}
BENCHMARK(BM_TagJarOurs)->Name("tag_jar/ours")->Unit(benchmark::kMillisecond);

// ---- zlib: every entry inflated, nothing more ----

// Inflates every entry of the jar; the bytes produced.
int64_t InflateEveryEntry(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    const off_t size = lseek(fd, 0, SEEK_END);
    uint8_t end[22];
    pread(fd, end, sizeof end, size - 22);  // the writer adds no comment
    const uint16_t count = GetU16(end + 8);
    std::vector<uint8_t> directory(GetU32(end + 12));
    pread(fd, directory.data(), directory.size(), GetU32(end + 16));
    std::vector<uint8_t> packed, output;
    int64_t produced = 0;
    size_t at = 0;
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK) {
        close(fd);
        return -1;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* h = directory.data() + at;
        const uint32_t packed_size = GetU32(h + 20), size = GetU32(h + 24);
        const uint32_t local = GetU32(h + 42);
        at += 46 + GetU16(h + 28) + GetU16(h + 30) + GetU16(h + 32);
        uint8_t local_header[30];
        pread(fd, local_header, sizeof local_header, local);
        const off_t data = local + 30 + GetU16(local_header + 26) + GetU16(local_header + 28);
        packed.resize(packed_size);
        pread(fd, packed.data(), packed_size, data);
        output.resize(size + 1);
        if (inflateReset2(&s, -MAX_WBITS) != Z_OK) break;
        s.next_in = packed.data();
        s.avail_in = packed_size;
        s.next_out = output.data();
        s.avail_out = size;
        if (inflate(&s, Z_FINISH) == Z_STREAM_END) produced += int64_t(s.total_out);
    }
    inflateEnd(&s);
    close(fd);
    return produced;
}

void BM_TagJarZlib(benchmark::State& state) {
    const Jar& jar = TheJar();
    for (auto _ : state) {
        const int64_t produced = InflateEveryEntry(jar.path);
        if (produced < jar.class_bytes) state.SkipWithError("an entry did not inflate");
        benchmark::DoNotOptimize(produced);
    }
    state.SetBytesProcessed(state.iterations() * jar.class_bytes);
}
BENCHMARK(BM_TagJarZlib)->Name("tag_jar/zlib")->Unit(benchmark::kMillisecond);

}  // namespace
