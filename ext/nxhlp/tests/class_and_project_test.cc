// The class references of compiled Java class files, and the filters that put a project's files
// under its folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/nxhlp/class_references.h"
#include "ext/nxhlp/project_file_tree.h"
#include "ext/nxhlp/tests/class_file_builder.h"

namespace {

using help_test::ClassFileBuilder;
using nxhlp::FilterTakesFile;
using nxhlp::ReadClassReferences;

// A class "app/Main" extending java/lang/Object that calls a method of "app/Util", with a long
// constant standing before the last class entry.
std::string SampleClass(uint16_t* this_class = nullptr) {
    ClassFileBuilder b;
    const uint16_t main_name = b.Utf8("app/Main");
    const uint16_t main = b.Class(main_name);
    const uint16_t object = b.Class(b.Utf8("java/lang/Object"));
    b.Long(0x123456789ABCDEF0ULL);
    const uint16_t util = b.Class(b.Utf8("app/Util"));
    b.MethodRef(util, 0);
    b.Class(b.Utf8("[Ljava/lang/String;"));
    if (this_class != nullptr) *this_class = main;
    return b.Build(main, object);
}

TEST(ClassReferences, TheClassThenEveryClassEntryInPoolOrder) {
    std::vector<std::string> names;
    ASSERT_EQ(ReadClassReferences(SampleClass(), &names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"app/Main", "app/Main", "java/lang/Object",
                                               "app/Util", "[Ljava/lang/String;"}));
}

// A pool that cannot be walked, a tag this reader does not know, or an index out of the pool
// or of the wrong kind: 1 and no names, never a read outside the file.
TEST(ClassReferences, DamagedFilesAnswerOne) {
    std::vector<std::string> cases;
    cases.push_back("");
    cases.push_back(std::string(23, '\0'));
    cases.push_back(SampleClass().substr(0, 30));  // cut inside the pool
    {
        std::string bad_magic = SampleClass();
        bad_magic[0] = 'X';
        cases.push_back(bad_magic);
    }
    for (uint8_t tag : {15, 16, 18, 0, 13}) {  // method handle, method type, invoke dynamic, ...
        ClassFileBuilder b;
        const uint16_t c = b.Class(b.Utf8("A"));
        b.Raw(tag, std::string(4, '\0'));
        cases.push_back(b.Build(c, c));
    }
    {
        ClassFileBuilder b;  // this class beyond the pool
        const uint16_t c = b.Class(b.Utf8("A"));
        cases.push_back(b.Build(uint16_t(c + 40), c));
    }
    {
        ClassFileBuilder b;  // a class entry whose name index is out of range
        const uint16_t c = b.Class(b.Utf8("A"));
        b.Class(999);
        cases.push_back(b.Build(c, c));
    }
    {
        ClassFileBuilder b;  // a class entry naming another class entry, not a text
        const uint16_t c = b.Class(b.Utf8("A"));
        b.Class(c);
        cases.push_back(b.Build(c, c));
    }
    {
        ClassFileBuilder b;  // this class names a text entry instead of a class entry
        const uint16_t text = b.Utf8("A");
        b.Class(text);
        cases.push_back(b.Build(text, text));
    }
    {
        ClassFileBuilder b;  // this class names the empty second slot of a long
        const uint16_t c = b.Class(b.Utf8("A"));
        const uint16_t wide = b.Long(7);
        cases.push_back(b.Build(uint16_t(wide + 1), c));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> names = {"left"};
        EXPECT_EQ(ReadClassReferences(cases[i], &names), 1) << i;
        EXPECT_TRUE(names.empty()) << i;
    }
}

TEST(ProjectFilters, ExtensionListsAndPatterns) {
    const struct {
        const char* filter;
        const char* file;
        bool taken;
    } cases[] = {
        {"*.c;*.h", "/p/a.c", true},
        {"*.c;*.h", "/p/a.h", true},
        {"*.c; *.h", "/p/a.h", true},  // blanks before a pattern do not count
        {"*.c;*.h", "/p/readme", false},
        {"*.c;*.h", "/p/a.cc", false},
        {"*.C", "x.c", true},  // case is ignored
        {"*.*", "readme", true},
        {"*.c;*.*", "x.txt", true},
        {"*.c", "dir.d/x", false},  // the extension is the name's, not the path's
        {"a*", "/p/a.c", true},
        {"a*", "/p/ba.c", false},
        {"*file", "/p/Makefile", true},
        {"makefile", "/p/makefile.old", true},  // a pattern without '*' is a beginning
        {"makefile", "/p/gnumakefile", false},
        {"ab*ba", "/p/aba", false},  // the beginning and the ending may not overlap
        {"x*;Make*", "/p/makefile", true},
        {"  Make*", "/p/makefile", true},
        {"*", "anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterTakesFile(c.filter, c.file), c.taken) << c.filter << " / " << c.file;
}

}  // namespace
