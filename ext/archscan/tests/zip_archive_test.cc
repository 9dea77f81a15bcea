// Jar and zip archives: entries found through the central directory, stored and deflated
// entries giving the same tags, entries passed over, damaged archives and entries refused with
// their codes while the other entries are still read.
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
    Archive only_end;
    EXPECT_EQ(LoadArchive(Write(only_end).c_str(), kModeTags), -4134)
        << "the record at the first byte read is not looked at";
    Archive long_comment;
    long_comment.entries = {{"p/Good.class", good}};
    long_comment.comment = std::string(4074, 'c');
    EXPECT_EQ(LoadArchive(Write(long_comment).c_str(), kModeTags), -4134);
    long_comment.comment.resize(4073);
    EXPECT_EQ(LoadArchive(Write(long_comment).c_str(), kModeTags), 0);

    Archive old;
    old.entries = {{"p/Good.class", good}};
    old.entries[0].version_needed = 45;  // 64-bit sizes
    EXPECT_EQ(LoadArchive(Write(old).c_str(), kModeTags), -4135);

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
    ASSERT_EQ(LoadArchive(path.c_str(), kModeTags), 0);
    EXPECT_TRUE(rec.tags.empty()) << "no source anywhere";
    std::filesystem::create_directory(dir.File("p"));
    dir.Write("p/NoSource.java", "class NoSource {}");
    ASSERT_EQ(LoadArchive(path.c_str(), kModeReferences), 0);
    EXPECT_EQ(rec.FileOf("NoSource", "class"), dir.File("p/NoSource.java"));
}

}  // namespace
}  // namespace archscan
