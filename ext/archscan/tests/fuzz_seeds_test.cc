// The seeds of the two fuzz corpora (fuzz/class_file_fuzz_corpus, fuzz/zip_archive_fuzz_corpus)
// and the source that made them: each committed seed must be exactly what its writer makes
// here. Run with NX_WRITE_ARCHSCAN_SEEDS=1 (from ext/archscan) to write them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "class_writer.h"
#include "common/tests/temp_dir.h"
#include "zip_writer.h"

using namespace ::common;
using namespace ::platform;

namespace {

using class_test::ClassWriter;
using class_test::Code;

struct Seed {
    std::string file;  // under fuzz/
    std::string bytes;
    bool deflated = false;  // holds deflate data, whose bytes may differ between zlib versions
};

// The zlib that wrote the deflated seeds; with another the deflated seeds are not compared.
constexpr char kSeedZlibVersion[] = "1.2.13";

std::string NestedClass() {
    ClassWriter w("a/b/Outer$Inner", 0x0021, "java/lang/Object", "Outer.java");
    w.Implement("x/y/Face");
    w.Field(0x000A, "count", "I");
    w.Field(0x1010, "this$0", "La/b/Outer;");
    w.Method(0x0001, "<init>", "(BI)V");
    w.Method(0x0401, "run", "()Ljava/lang/String;");
    w.Long(42);
    return w.Bytes();
}

std::string ClassWithCode() {
    ClassWriter w("p/Worker", 0x0021, "java/lang/Object", "Worker.java");
    const uint16_t call = w.Methodref("p/Util", "help", "(I)V");
    const uint16_t field = w.Fieldref("p/Util", "counter", "J");
    const uint16_t made = w.Class("java/lang/StringBuilder");
    Code code;
    code.bytes = "\x03\xb8" + ClassWriter::Be16(call) + "\xb2" + ClassWriter::Be16(field) + "\xbb" +
                 ClassWriter::Be16(made) + "\x03\xaa" +
                 std::string("\0\0\0\x10\xff\xff\xff\xff\0\0\0\x01", 12) + std::string(12, '\0') +
                 "\xb1";
    code.lines = {{0, 3}, {1, 4}, {10, 5}};
    code.locals = {{0, 1, "this", "Lp/Worker;", 0}, {1, 2, "s", "Ljava/lang/String;", 1}};
    w.Method(0x0001, "work", "()V", &code);
    return w.Bytes();
}

std::string ModernPool() {
    ClassWriter w("p/Lambdas", 0x0031, "java/lang/Object", "Lambdas.java");
    w.Raw(15, std::string("\x06\x00\x01", 3));
    w.Raw(16, ClassWriter::Be16(1));
    w.Raw(17, std::string("\0\0\0\x01", 4));
    w.Raw(18, std::string("\0\0\0\x01", 4));
    w.Raw(19, ClassWriter::Be16(1));
    w.Raw(20, ClassWriter::Be16(1));
    w.Method(0x0009, "main", "([Ljava/lang/String;)V");
    return w.Bytes();
}

// A class compiled without its source file's name, with a method of 40 arguments and names
// beyond the basic plane (as modified UTF-8 writes them).
std::string OddNames() {
    const std::string surrogates = "\xed\xa0\xb5\xed\xb4\x98";
    ClassWriter w("p/Odd" + surrogates, 0x0021);
    std::string descriptor = "(";
    for (int i = 0; i < 40; ++i) descriptor += "Ljava/util/concurrent/ConcurrentHashMap;";
    w.Method(0x0001, "put", descriptor + ")V");
    w.Field(0x0001, "f" + surrogates, "Lq/T" + surrogates + ";");
    w.Method(0x0001, "lone\xed\xa0\xb5", "()V");
    return w.Bytes();
}

std::vector<Seed> Seeds() {
    const std::string nested = NestedClass(), code = ClassWithCode(), modern = ModernPool();
    zip_test::Archive jar;
    jar.entries = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                   {"a/b/Outer$Inner.class", nested, 0},
                   {"p/Worker.class", code, 8},
                   {"p/Lambdas.CLS", modern, 8}};
    zip_test::Archive descriptor;
    descriptor.entries = {{"p/Worker.class", code}};
    descriptor.entries[0].local_sizes_zero = true;
    zip_test::Archive odd_method;
    odd_method.entries = {{"p/Worker.class", code, 12}, {"a/b/Outer$Inner.class", nested}};
    zip_test::Archive end_only;
    end_only.comment = "comment";
    // A shell header before a zip64 archive whose offsets count from the archive's start, and
    // a comment; an archive whose count was cut to 16 bits (65,536 written as 0) and has a long
    // comment holding an end record's signature.
    zip_test::Archive zip64;
    zip64.entries = {{"p/Worker.class", code, 0}, {"a/b/Outer$Inner.class", nested, 0}};
    zip64.prefix = "#!/bin/sh\nexec java -jar \"$0\"\n";
    zip64.offsets_after_prefix = true;
    zip64.zip64 = true;
    zip64.comment = "zip64";
    zip_test::Archive wrapped;
    wrapped.entries = {{"p/Worker.class", code, 0}, {"odd.class", OddNames(), 0}};
    wrapped.count = 65536;
    wrapped.comment = std::string(3000, 'c') + "PK\x05\x06" + std::string(20, 'c');
    return {
        {"class_file_fuzz_corpus/nested_class", nested},
        {"class_file_fuzz_corpus/code_and_lines", code},
        {"class_file_fuzz_corpus/modern_pool", modern},
        {"class_file_fuzz_corpus/cut_short", code.substr(0, code.size() / 2)},
        {"class_file_fuzz_corpus/odd_names", OddNames()},
        {"zip_archive_fuzz_corpus/stored_and_deflated", jar.Bytes(), true},
        {"zip_archive_fuzz_corpus/data_descriptor", descriptor.Bytes(), true},
        {"zip_archive_fuzz_corpus/unknown_method", odd_method.Bytes(), true},
        {"zip_archive_fuzz_corpus/end_record_only", end_only.Bytes()},
        {"zip_archive_fuzz_corpus/zip64_behind_header", zip64.Bytes()},
        {"zip_archive_fuzz_corpus/count_cut_long_comment", wrapped.Bytes()},
    };
}

TEST(FuzzSeeds, AreWhatTheWritersMake) {
    const bool write = std::getenv("NX_WRITE_ARCHSCAN_SEEDS") != nullptr;
    for (const Seed& seed : Seeds()) {
        const std::string path = "fuzz/" + seed.file;  // tests run in the library's folder
        if (write) {
            std::ofstream(path, std::ios::binary) << seed.bytes;
            continue;
        }
        if (seed.deflated && std::string(zlibVersion()) != kSeedZlibVersion) continue;
        EXPECT_EQ(TempDir::Read(path), seed.bytes) << seed.file;
    }
}

}  // namespace
