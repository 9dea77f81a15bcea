// Jar and zip archives: entries found through the central directory, stored and deflated
// entries giving the same tags, entries passed over, the forms every zip tool reads (long
// comments, bytes before the archive, zip64 records, more than 65,535 entries), damaged
// archives and entries refused with their codes while the other entries are still read.
#include "ext/archscan/zip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "class_writer.h"
#include "common/tests/temp_dir.h"
#include "ext/archscan/archscan_codes.h"
#include "recording_symstore.h"
#include "zip_writer.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

using class_test::ClassWriter;
using class_test::Recording;
using class_test::TagCall;
using zip_test::Archive;
using zip_test::Entry;

// A class with a field and a method, compiled from `source`.
std::string SampleClass(const std::string& name, const std::string& source) {
    ClassWriter w(name, 0x0021, "java/lang/Object", source);
    w.Field(0x0002, "size", "I");
    w.Method(0x0001, "<init>", "()V");
    w.Method(0x0001, "size", "()I");
    return w.Bytes();
}

class ZipArchive : public ::testing::Test {
  protected:
    std::string Write(const Archive& a, const std::string& name = "lib.jar") {
        return dir.Write(name, a.Bytes());
    }
    // Tag names as "class-name/name".
    std::vector<std::string> TagNames() const {
        std::vector<std::string> names;
        for (const TagCall& t : rec.tags) names.push_back(t.class_name + "/" + t.name);
        return names;
    }
    TempDir dir;
    Recording rec;
    Recording::Scope scope{rec};
};

TEST_F(ZipArchive, StoredAndDeflatedEntriesGiveTheSameTags) {
    const std::string bytes = SampleClass("p/q/Box", "Box.java");
    std::vector<std::vector<TagCall>> results;
    for (uint16_t method : {0, 8}) {
        Archive a;
        a.entries.push_back({"p/q/Box.class", bytes, method});
        const std::string path = Write(a, "box" + std::to_string(method) + ".jar");
        rec.tags.clear();
        ASSERT_EQ(LoadArchive(path.c_str(), kModeTags), 0) << method;
        for (TagCall& t : rec.tags) {
            EXPECT_EQ(t.file, path) << "the archive stands as the file of every tag";
            t.file.clear();
        }
        results.push_back(rec.tags);
    }
    EXPECT_EQ(results[0].size(), 5u);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(rec.messages,
              (std::vector<std::string>{"Found: p/q/Box.class", "Found: p/q/Box.class"}));
}

TEST_F(ZipArchive, OnlyClassEntriesAreReadAndInnerClassesGoQuietly) {
    Archive a;
    a.entries = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                 {"A.CLASS", SampleClass("A", "A.java"), 0},
                 {"x/B.Cls", SampleClass("x/B", "B.java")},
                 {"x/B$In.class", SampleClass("x/B$In", "B.java")},
                 {"a.java", "class a {}"},
                 {"x/readme.classes", "not a class"}};
    const std::string path = Write(a);
    ASSERT_EQ(LoadArchive(path.c_str(), kModeTags), 0);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Found: A.CLASS", "Found: x/B.Cls"}));
    std::vector<std::string> classes;
    for (const TagCall& t : rec.tags)
        if (t.type == 9) classes.push_back(t.class_name + "/" + t.name);
    EXPECT_EQ(classes, (std::vector<std::string>{"/A", "x/B", "x/B/In"}));
}

TEST_F(ZipArchive, DataDescriptorEntriesTakeTheirSizesFromTheDirectory) {
    Archive a;
    Entry e{"p/D.class", SampleClass("p/D", "D.java")};
    e.local_sizes_zero = true;
    a.entries.push_back(e);
    a.prefix = std::string(100, '#');  // a stub before the archive proper
    ASSERT_EQ(LoadArchive(Write(a).c_str(), kModeTags), 0);
    EXPECT_EQ(rec.tags.size(), 5u);
}

TEST_F(ZipArchive, AnEntryThatCannotBeReadIsReportedWhileTheOthersAreTagged) {
    const std::string good = SampleClass("p/Good", "Good.java");
    struct Case {
        const char* what;
        Entry bad;
        int rc;
    } cases[] = {
        {"method 12", {"p/Bad.class", good, 12}, -4136},
        {"bzip2, which needs version 46", {"p/Bad.class", good, 12, -1, -1, 46}, -4136},
        {"a stored entry needing version 63", {"p/Bad.class", good, 0, -1, -1, 63}, -4135},
        {"a stored entry needing version 9", {"p/Bad.class", good, 0, -1, -1, 9}, -4135},
        {"stored size above its block", {"p/Bad.class", good, 0, int64_t(good.size()) + 1}, -4136},
        {"stored sizes differ", {"p/Bad.class", good, 0, -1, int64_t(good.size()) + 5}, -4136},
        {"deflated size wrong", {"p/Bad.class", good, 8, -1, int64_t(good.size()) + 1}, -4136},
        {"deflated size absurd", {"p/Bad.class", good, 8, -1, 0x7fffffff}, -4136},
        {"data past the end", {"p/Bad.class", good, 0, 0x1000000, 0x1000000}, -33},
        {"not a class", {"p/Bad.class", "not a class file at all", 0}, -4126},
        {"empty", {"p/Bad.class", "", 0}, -53},
    };
    for (const Case& c : cases) {
        Archive a;
        a.entries = {
            {"p/Good.class", good}, c.bad, {"q/Good.class", SampleClass("q/Good", "G.java")}};
        rec.tags.clear();
        EXPECT_EQ(LoadArchive(Write(a).c_str(), kModeTags), c.rc) << c.what;
        EXPECT_EQ(rec.tags.size(), 10u) << c.what;
    }
}

TEST_F(ZipArchive, DamagedDirectoriesEndTheArchive) {
    const std::string good = SampleClass("p/Good", "Good.java");
    Archive counted;
    counted.entries = {{"p/Good.class", good}};
    counted.count = 3;  // more entries than the directory holds: the walk meets the end record
    rec.tags.clear();
    EXPECT_EQ(LoadArchive(Write(counted).c_str(), kModeTags), -4134);
    EXPECT_EQ(rec.tags.size(), 5u) << "the entries before stay tagged";

    // Cut anywhere: refused with a code, never read past the end.
    const std::string whole = counted.Bytes();
    for (size_t cut = 0; cut < whole.size(); cut += 13) {
        const std::string path = dir.Write("cut.jar", whole.substr(0, cut));
        EXPECT_LT(LoadArchive(path.c_str(), kModeTags), 0) << cut;
    }
    // No end record: only a signature in the last bytes of a file of nothing else.
    const std::string no_end = dir.Write("no_end.jar", std::string(70000, 'x') + "PK\x05");
    EXPECT_EQ(LoadArchive(no_end.c_str(), kModeTags), -4134);
    EXPECT_EQ(LoadArchive(nullptr, kModeTags), -3073);
    EXPECT_EQ(LoadArchive("", kModeTags), -3073);
    EXPECT_EQ(LoadArchive(dir.File("absent.jar").c_str(), kModeTags), -2);
}

TEST_F(ZipArchive, EntriesFindTheirSourceBesideTheArchive) {
    Archive a;
    ClassWriter w("p/NoSource", 0x0021);
    w.Method(0x0001, "go", "()V");
    a.entries = {{"p/NoSource.class", w.Bytes()}};
    const std::string path = Write(a);
    // No source anywhere: tagged all the same, under the archive.
    ASSERT_EQ(LoadArchive(path.c_str(), kModeTags), 0);
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"p/NoSource", "/p", "p/NoSource/go"}));
    for (const TagCall& t : rec.tags) EXPECT_EQ(t.file, path);
    ASSERT_EQ(LoadArchive(path.c_str(), kModeReferences), 0);
    EXPECT_TRUE(rec.instances.empty()) << "references need the source";
    std::filesystem::create_directory(dir.File("p"));
    dir.Write("p/NoSource.java", "class NoSource {}");
    ASSERT_EQ(LoadArchive(path.c_str(), kModeReferences), 0);
    EXPECT_EQ(rec.FileOf("NoSource", "class"), dir.File("p/NoSource.java"));
}

// Archives as archivers and build tools write them, each holding a stored and a deflated class:
// every one is read whole.
TEST_F(ZipArchive, EveryFormZipToolsReadIsReadWhole) {
    const std::string shell_header = "#!/bin/sh\nexec java -jar \"$0\" \"$@\"\nexit 1\n";
    struct Case {
        const char* what;
        std::string comment, prefix;
        bool offsets_after_prefix, zip64;
    } cases[] = {
        {"a comment of 5,000 bytes", std::string(5000, 'c'), "", false, false},
        {"the longest comment", std::string(65535, 'c'), "", false, false},
        {"a comment holding an end record's signature",
         std::string("see PK\x05\x06") + std::string(30, '\0') + "!", "", false, false},
        {"a shell header before the jar, offsets from the jar's start", "", shell_header, true,
         false},
        {"a stub whose offsets count from the file's start", "", std::string(300, '#'), false,
         false},
        {"zip64 records and extra fields", "", "", false, true},
        {"zip64 behind a shell header, with a comment", "notes", shell_header, true, true},
    };
    for (const Case& c : cases) {
        Archive a;
        a.entries = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                     {"p/A.class", SampleClass("p/A", "A.java"), 0},
                     {"p/B.class", SampleClass("p/B", "B.java"), 8}};
        a.comment = c.comment;
        a.prefix = c.prefix;
        a.offsets_after_prefix = c.offsets_after_prefix;
        a.zip64 = c.zip64;
        rec.tags.clear();
        EXPECT_EQ(LoadArchive(Write(a).c_str(), kModeTags), 0) << c.what;
        EXPECT_EQ(rec.tags.size(), 10u) << c.what;
    }
    // An archive of no entries is empty, not damaged.
    Archive empty;
    rec.tags.clear();
    EXPECT_EQ(LoadArchive(Write(empty).c_str(), kModeTags), 0);
    EXPECT_TRUE(rec.tags.empty());
}

// 70,000 entries: the end record's count holds 4,464 (cut to 16 bits by a writer without zip64
// records) or 0xFFFF (with them, the zip64 end record holds 70,000). Either way the classes
// after the 65,535th are read.
TEST_F(ZipArchive, MoreThan65535EntriesAreAllRead) {
    constexpr int kEntries = 70000;
    const std::vector<int> class_at = {0, 4463, 4464, 65534, 65535, 65536, kEntries - 1};
    for (bool zip64 : {false, true}) {
        Archive a;
        a.zip64 = zip64;
        a.entries.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) a.entries.push_back({"d/" + std::to_string(i), "", 0});
        for (int at : class_at) {
            const std::string name = "p/C" + std::to_string(at);
            a.entries[size_t(at)] = {name + ".class", SampleClass(name, "C.java"), 0};
        }
        rec.tags.clear();
        rec.messages.clear();
        EXPECT_EQ(LoadArchive(Write(a).c_str(), kModeTags), 0) << zip64;
        EXPECT_EQ(rec.messages.size(), class_at.size()) << zip64;
        EXPECT_EQ(rec.tags.size(), 5 * class_at.size()) << zip64;
    }
}

}  // namespace
}  // namespace archscan
