// Every extension library built beside nx, loaded into the running program by the program's own
// loader and called there: each call goes through the API library into the program's engine and
// front end (no stand-in editor), so an export the program does not fill shows up as a wrong
// result. A library is found by its file (every lib*.so beside nx but the API library) and runs
// the calls of its row in the table below; a library built without a row fails the test, so a
// new library joins with a row of its own. And the program's API table: every export holds its
// operation, apart from the one export that has none.
#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/status/host_message_line.h"
#include "desktop/frontend/text_width_export.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/windows/view_id.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/testing/api_table_slots_testing.h"
#include "ext/archscan/tests/class_writer.h"
#include "ext/archscan/tests/zip_writer.h"
#include "ext/nxvcs/comparison_options.h"
#include "tests/files_program_fixture.h"
#include "winsys/testing/png_io.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The second file has the first one's first line split in two.
constexpr char kFirstText[] = "alpha beta gamma delta\nend\nthree\nfour\nfive\n";
constexpr char kSecondText[] = "alpha beta gamma\ndelta\nend\nthree\nfour\nfive\n";

class LibraryProgram;

// The calls a library makes in the running program, checked as a user of its functions sees
// them. `module` is the library as the program loaded it.
struct LibraryRow {
    std::string_view file;
    void (*calls)(LibraryProgram& p, void* module);
};

// The program edits two files that differ in their first line.
class LibraryProgram : public FilesProgram {
  protected:
    void SetUp() override {
        std::ofstream(first, std::ios::binary) << kFirstText;
        std::ofstream(second, std::ios::binary) << kSecondText;
        StartEditing({first, second});
    }

  public:
    const std::string first = dir.File("first.txt");
    const std::string second = dir.File("second.txt");
};

template <typename Fn>
Fn Entry(void* module, const char* name) {
    Fn fn = reinterpret_cast<Fn>(dlsym(module, name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- The rows ----------------------------------------------------------------------------

// The selective display of a buffer saved and restored from a cursor on line 3: the library
// goes to the top itself, so every line has its word and every flag comes back on its line.
void HelpIndexCalls(LibraryProgram& p, void* module) {
    using Save = int (*)(const char*, const char*);
    using Restore = int (*)(const char*, const char*, int, int);
    using IsIndex = int (*)(const char*);
    const auto save = Entry<Save>(module, "_SAVESELDISP");
    const auto restore = Entry<Restore>(module, "_RESTORESELDISP");
    const auto is_index = Entry<IsIndex>(module, "_HI_NEW_IDX_FILE");
    ASSERT_TRUE(save && restore && is_index);
    constexpr uint32_t kLevel = 0x2000, kDeeper = 0x4000, kModified = 0x800;
    constexpr uint32_t kMask = 0x1ff000 | 0xc00;
    const int32_t w = p.WindowOf(p.first);
    p.SetLineFlags(w, 2, kLevel, kMask);
    p.SetLineFlags(w, 4, kDeeper | kModified, kMask);
    const std::string saved = p.dir.File("first.sel");
    p.GoToLine(w, 3);
    ASSERT_EQ(save(saved.c_str(), "12-15-2026"), 0);
    // "V100", the date and its zero byte, a word for the top-of-file line and each of five.
    const std::string bytes = FileBytes(saved);
    EXPECT_EQ(bytes.size(), 4u + 10u + 1u + 6u * 2u);
    EXPECT_EQ(bytes.substr(0, 4), "V100");
    for (int32_t n = 1; n <= 5; ++n) p.SetLineFlags(w, n, 0, kMask);
    p.GoToLine(w, 3);
    ASSERT_EQ(restore(saved.c_str(), "12-15-2026", 1, 1), 0);
    const uint32_t want[] = {0, kLevel, 0, kDeeper | kModified, 0};
    for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(p.LineFlags(w, n, kMask), want[n - 1]) << n;
    // Its own files through the program's file functions: the saved file is no help index.
    EXPECT_EQ(is_index(saved.c_str()), 0);
    for (int32_t n = 1; n <= 5; ++n) p.SetLineFlags(w, n, 0, kMask);  // as it was
}

// The quick comparison and the line difference tell the two files apart; a smart difference
// from the top with both cursors on line 3 aligns them from their first lines on.
void VersionControlCalls(LibraryProgram& p, void* module) {
    using Smart = int (*)(int, int, int, int, const char*, int, int, int, int);
    using Fast = int (*)(int, int, int, int);
    using Diff = int (*)(int, int, int, int, int, int, const char*, int, int, int, int, int);
    using Matched = int (*)();
    using Clear = void (*)(int);
    const auto smart = Entry<Smart>(module, "SMARTDIFF");
    const auto fast = Entry<Fast>(module, "FASTCOMPARE");
    const auto diff = Entry<Diff>(module, "DIFF");
    const auto matched = Entry<Matched>(module, "DIFFFILESMATCHED");
    const auto free_colors = Entry<Clear>(module, "DIFFFREEALLCOLORINFO");
    ASSERT_TRUE(smart && fast && diff && matched && free_colors);
    const int32_t a = p.WindowOf(p.first), b = p.WindowOf(p.second);
    // The library names buffers by the views the windows show.
    const int32_t view_a = QueryWindowViewId(GetWindowRecord(a));
    const int32_t view_b = QueryWindowViewId(GetWindowRecord(b));
    EXPECT_EQ(fast(view_a, 0, view_b, 0), 1);
    EXPECT_EQ(fast(view_a, 0, view_a, 0), 0);
    constexpr int kOnlySameOrNot = int(nxvcs::kOnlySameOrNot);
    EXPECT_EQ(diff(view_a, view_b, kOnlySameOrNot, 0, 0, 0, "", 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(matched(), 0);
    EXPECT_EQ(diff(view_a, view_a, kOnlySameOrNot, 0, 0, 0, "", 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(matched(), 1);
    // The split line pairs with the part of it that kept most of its words; A gets a padding
    // line beside the rest of the split.
    constexpr uint32_t kChangedPair = 0x400, kOneSide = 0x800, kPadding = 0x200000;
    constexpr uint32_t kMask = kChangedPair | kOneSide | kPadding;
    p.GoToLine(a, 3);
    p.GoToLine(b, 3);
    EXPECT_EQ(smart(view_a, view_b, 0, 0, "", 0, 0, 0, 0), 1);
    EXPECT_EQ(matched(), 0);
    const uint32_t want_a[] = {kChangedPair, kPadding, 0, 0, 0, 0};
    const uint32_t want_b[] = {kChangedPair, kOneSide, 0, 0, 0, 0};
    for (int32_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(p.LineFlags(a, n, kMask), want_a[n - 1]) << "first, line " << n;
        EXPECT_EQ(p.LineFlags(b, n, kMask), want_b[n - 1]) << "second, line " << n;
    }
    free_colors(GetWindowRecord(a)->current_view->buffer->id);
    free_colors(GetWindowRecord(b)->current_view->buffer->id);
}

// The scrambler's round trip through macro variables of the program, and the socket layer's
// start and end.
void SocketCalls(LibraryProgram& p, void* module) {
    using Crypt = int (*)(const char*, int);
    const auto encrypt = Entry<Crypt>(module, "NXSENCRYPT");
    const auto decrypt = Entry<Crypt>(module, "NXSDECRYPT");
    const auto init = Entry<int (*)(int)>(module, "NXSINIT");
    const auto is_init = Entry<int (*)()>(module, "NXSISINIT");
    const auto end = Entry<void (*)()>(module, "NXSEXIT");
    ASSERT_TRUE(encrypt && decrypt && init && is_init && end);
    ApiInterpreterScope scope(p.In());  // as during a macro's call of the library
    const int scrambled = NXHVARALLOC(0), plain = NXHVARALLOC(0);
    ASSERT_GT(scrambled, 0);
    ASSERT_GT(plain, 0);
    ASSERT_EQ(encrypt("open sesame", scrambled), 0);
    const std::string text(NXHVARGETLSTR(scrambled)->view());
    EXPECT_NE(text, "open sesame");
    ASSERT_EQ(decrypt(text.c_str(), plain), 0);
    EXPECT_EQ(NXHVARGETLSTR(plain)->view(), "open sesame");
    NXHVARFREE(scrambled);
    NXHVARFREE(plain);
    EXPECT_EQ(init(0), 0);
    EXPECT_EQ(is_init(), 1);
    end();
}

// A tag database made, filled and searched through the library's own exports: a new database
// has its version, an inserted tag is found by its name and an unknown name is not.
void TagDatabaseCalls(LibraryProgram& p, void* module) {
    using Create = int (*)(const char*);
    using Insert = int (*)(const char*, int, const char*, int, const char*, int, const char*);
    using Find = int (*)(const char*);
    const auto create = Entry<Create>(module, "TAG_CREATE_DB");
    const auto insert = Entry<Insert>(module, "TAG_INSERT_SIMPLE");
    const auto find = Entry<Find>(module, "TAG_FIND_EQUAL");
    const auto version = Entry<int (*)()>(module, "TAG_CURRENT_VERSION");
    const auto close_all = Entry<int (*)()>(module, "TAG_CLOSE_ALL_DB");
    ASSERT_TRUE(create && insert && find && version && close_all);
    ApiInterpreterScope scope(p.In());  // as during a macro's call of the library
    const std::string file = p.dir.File("tags.vtg");
    ASSERT_GE(create(file.c_str()), 0);
    EXPECT_EQ(version(), 4100);
    EXPECT_GE(insert("main", 1, p.first.c_str(), 3, "", 0, ""), 0);
    EXPECT_EQ(find("main"), 0);
    EXPECT_LT(find("absent"), 0);
    EXPECT_EQ(close_all(), 0);
    EXPECT_GT(FileBytes(file).size(), 512u) << "the database holds its header and its tables";
}

// A buffer of the program formatted into a file: the text comes through the view, the file is
// written beside the others.
void BeautifyCalls(LibraryProgram& p, void* module) {
    using Format = int (*)(const char*, int, const char*, int, int, const char*, int);
    const auto format = Entry<Format>(module, "NXC_FORMAT");
    const auto is_error = Entry<const char* (*)()>(module, "NXCF_ISERROR");
    ASSERT_TRUE(format && is_error);
    const int32_t view = QueryWindowViewId(GetWindowRecord(p.WindowOf(p.first)));
    const std::string out = p.dir.File("formatted.txt");
    ASSERT_EQ(format("", view, out.c_str(), 0, 0, "", 0), 0);
    EXPECT_STREQ(is_error(), "");
    EXPECT_EQ(FileBytes(out), kFirstText);  // plain words: nothing to lay out
}

// A jar tagged into a real tag database: the tag library loaded as the macros load it, a
// database made through it, the jar tagged by the class library (which writes through the tag
// library it found beside nx, the same module), and its tags found by the tag library's own
// queries with their lines, flags, signatures and parents.
void ArchiveTaggingCalls(LibraryProgram& p, void* module) {
    using Text = int (*)(const char*);
    using Info = void (*)(int, int, int, int, int, int);
    const auto load_tags = Entry<Text>(module, "NXJAR_LOAD_TAGS");
    ASSERT_TRUE(load_tags);
    ASSERT_EQ(LoadDllByName(p.In(), "libsymstore.so", 'L'), 0);
    void* tags = dlopen(NX_TOOLS_DIR "/libsymstore.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(tags, nullptr) << dlerror();
    const auto create = Entry<Text>(tags, "TAG_CREATE_DB");
    const auto in_class = Entry<Text>(tags, "TAG_FIND_IN_CLASS");
    const auto next_in_class = Entry<int (*)()>(tags, "TAG_NEXT_IN_CLASS");
    const auto info = Entry<Info>(tags, "TAG_GET_INFO");
    const auto detail = Entry<void (*)(int, int)>(tags, "TAG_GET_DETAIL");
    const auto parents = Entry<int (*)(const char*, int)>(tags, "TAG_GET_INHERITANCE");
    const auto close_all = Entry<int (*)()>(tags, "TAG_CLOSE_ALL_DB");
    ASSERT_TRUE(create && in_class && next_in_class && info && detail && parents && close_all);

    class_test::ClassWriter w("a/b/Outer$Inner", 0x0021, "java/lang/Object", "Outer.java");
    w.Implement("x/y/Face");
    w.Field(0x000A, "count", "I");
    w.Method(0x0001, "<init>", "(BI)V");
    w.Method(0x0401, "run", "()Ljava/lang/String;");
    class_test::ClassWriter top("p/Top", 0x0021, "java/lang/Object", "Top.java");
    zip_test::Archive jar;
    jar.entries = {{"p/Top.class", top.Bytes()}, {"a/b/Outer$Inner.class", w.Bytes()}};
    const std::string jar_file = p.dir.Write("lib.jar", jar.Bytes());

    ApiInterpreterScope scope(p.In());  // as during a macro's call of the libraries
    ASSERT_GE(create(p.dir.File("java.vtg").c_str()), 0);
    RefreshScreen();  // the program's first screen (its start banner) is behind it
    DrainMessages();
    ASSERT_EQ(load_tags(jar_file.c_str()), 0);
    // The message line names the last class found that is not an inner class.
    char shown[256];
    int length = 0;
    NXGETMESSAGELINE(shown, int(sizeof shown), &length);
    EXPECT_STREQ(shown, "Found: p/Top.class");
    RefreshScreen();
    DrainMessages();
    winsys::DumpDesktopPng(::testing::TempDir() + "archscan_found_message.png");
    int cells[7];
    for (int& cell : cells) ASSERT_GT(cell = NXHVARALLOC(0), 0);
    auto text = [&](int cell) { return std::string(NXHVARGETLSTR(cells[cell])->view()); };
    std::vector<std::string> found;
    for (int rc = in_class("a.b/Outer:Inner"); rc == 0; rc = next_in_class()) {
        info(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]);
        EXPECT_EQ(text(2), jar_file);
        detail(12, cells[6]);  // the signature's return type, then its arguments
        std::string signature = text(6);
        detail(13, cells[6]);
        if (!text(6).empty()) signature += "|" + text(6);
        found.push_back(text(0) + " " + text(1) + " " + std::to_string(NXHVARGETI(cells[3])) + " " +
                        std::to_string(NXHVARGETI(cells[5])) + " " + signature);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Inner func 2 4096 void|byte A, int B",
                                               "count var 1 4106 int",
                                               "run proto 3 4160 java.lang.String"}));
    ASSERT_EQ(parents("a.b/Outer:Inner", cells[0]), 0);
    EXPECT_EQ(text(0), "java.lang/Object;x.y/Face");
    for (int cell : cells) NXHVARFREE(cell);
    EXPECT_EQ(close_all(), 0);
    dlclose(tags);
    EXPECT_EQ(LoadDllByName(p.In(), "libsymstore.so", 'U'), 0);
}

// The Pascal tagger lists a unit into the tag database: the tag library is not loaded yet, so
// the tagger loads it itself from the program's directory, and with no database open its
// insertions answer the tag library's error; a file that is not there answers the file error.
void PascalTaggerCalls(LibraryProgram& p, void* module) {
    using List = int (*)(int, char*, char*);
    const auto list = Entry<List>(module, "NXPAS_LIST_TAGS");
    ASSERT_TRUE(list);
    ApiInterpreterScope scope(p.In());  // as during a macro's call of the library
    const std::string unit = p.dir.File("small.pas");
    std::ofstream(unit, std::ios::binary) << "unit Small;\ninterface\nprocedure P;\n"
                                             "implementation\nprocedure P; begin end;\nend.\n";
    std::string file = unit;
    char empty[] = "";
    EXPECT_EQ(list(0, file.data(), empty), kErrDbInvalidSessionHandle);
    std::string absent = p.dir.File("absent.pas");
    EXPECT_EQ(list(0, absent.data(), empty), kErrFileNotFound);
}

// The callback registry's test library: the message-box hook it sets answers the program's boxes.
void HookTestCalls(LibraryProgram&, void*) {
    EXPECT_EQ(NXMESSAGEBOX("asked of the hook", "Test", 0), 7);
}

// The loader's test library marks its start in the program's environment through the API.
void LoaderTestCalls(LibraryProgram&, void* module) {
    const auto my_func = Entry<int (*)(int, int, int)>(module, "MY_FUNC");
    ASSERT_TRUE(my_func);
    EXPECT_EQ(my_func(1, 2, 3), 123);
    const char* state = NXGETENV("DLLTEST_STATE");
    EXPECT_STREQ(state != nullptr ? state : "", "started");
}

// The library frame's sample: started between its init and exit, its function answering.
void SampleCalls(LibraryProgram&, void* module) {
    const auto twice = Entry<int (*)(int)>(module, "SAMPLE_TWICE");
    const auto started = Entry<int (*)()>(module, "SAMPLE_STARTED");
    ASSERT_TRUE(twice && started);
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(twice(21), 42);
}

constexpr LibraryRow kLibraryRows[] = {
    {"libarchscan.so", ArchiveTaggingCalls},
    {"libbeautify.so", BeautifyCalls},
    {"libnxhlp.so", HelpIndexCalls},
    {"libnxvcs.so", VersionControlCalls},
    {"libnxsockapi.so", SocketCalls},
    {"libsymstore.so", TagDatabaseCalls},
    {"libpasdig.so", PascalTaggerCalls},
    // Test libraries the build puts beside nx as well.
    {"libhooktest.so", HookTestCalls},
    {"libdlltest.so", LoaderTestCalls},
    {"libnxsample.so", SampleCalls},
};

// Every extension library built beside nx: lib*.so but the API library itself.
std::vector<std::string> BuiltLibraries() {
    std::vector<std::string> found;
    DIR* d = opendir(NX_TOOLS_DIR);
    if (d == nullptr) return found;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.starts_with("lib") && name.ends_with(".so") && name != "libnxapi.so")
            found.emplace_back(name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(LibraryProgram, EveryBuiltLibraryRunsItsCallsInTheProgram) {
    const std::vector<std::string> libraries = BuiltLibraries();
    // The libraries the build always makes are there (a filter gone wrong finds none).
    for (const char* always : {"libnxhlp.so", "libnxvcs.so", "libnxsockapi.so"})
        EXPECT_NE(std::find(libraries.begin(), libraries.end(), always), libraries.end()) << always;
    for (const std::string& file : libraries) {
        SCOPED_TRACE(file);
        const auto row = std::find_if(std::begin(kLibraryRows), std::end(kLibraryRows),
                                      [&](const LibraryRow& r) { return r.file == file; });
        if (row == std::end(kLibraryRows)) {
            ADD_FAILURE() << file << " is built beside nx but has no row of calls here";
            continue;
        }
        // Loaded as a macro's load does; the module is the one the program holds.
        ASSERT_EQ(LoadDllByName(In(), file, 'L'), 0);
        void* module =
            dlopen((std::string(NX_TOOLS_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr) << dlerror();
        row->calls(*this, module);
        dlclose(module);  // the program's own hold stays
        EXPECT_EQ(LoadDllByName(In(), file, 'U'), 0);
        DrainMessages();
    }
}

// The table the program hands to the API library: every export holds its operation, except the
// one export the program has no operation for, whose entry answers 0 without doing anything.
TEST_F(LibraryProgram, EveryExportOfTheApiTableIsFilled) {
    ApiTableEntry table[300] = {};
    BuildApiTable(table);
    EXPECT_EQ(UnfilledApiExports(table), std::vector<std::string_view>{});
    for (const std::string_view name : kExportsWithoutOperation) {
        const int slot = ApiExportSlot(name);
        ASSERT_GE(slot, 0) << name;
        ASSERT_NE(table[slot], nullptr) << name;
        EXPECT_EQ(reinterpret_cast<int (*)()>(table[slot])(), 0) << name;
    }
}

// The width a library asks for is measured in the window's own font: longer texts are wider in
// proportion, the current window is window 0, and an id that names no window is refused.
TEST_F(LibraryProgram, TextIsMeasuredInTheWindowsFont) {
    const int32_t w = WindowOf(first);
    const int two = NXQTEXTWIDTH(w, "mm", -1);
    EXPECT_GT(two, 0);
    EXPECT_EQ(NXQTEXTWIDTH(w, "mmmm and more", 4), 2 * two);
    SetCurrentWindow(GetWindowRecord(w));
    EXPECT_EQ(NXQTEXTWIDTH(0, "mm", 2), two);
    EXPECT_EQ(NXQTEXTWIDTH(w, "", -1), 0);
    EXPECT_EQ(NXQTEXTWIDTH(WindowTableHighWater() + 5, "mm", 2), kErrInvalidObjectHandle);
}

}  // namespace
