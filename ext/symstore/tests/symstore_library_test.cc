// libsymstore.so loaded the way the editor loads it, on a small stand-in editor: its start
// registers nothing and reads the cache size the macros ask for; the registration export then
// registers the 120 prototypes in order; the database functions read their optional arguments
// through NXARG; its end closes every database.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "api/testing/stand_in_api_table.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/exports/tag_prototypes.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/testing/session_manager_testing.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::common;
using namespace ::platform;

namespace {

// The stand-in editor: one global variable "def_tag_cache_size" (when set) and the argument
// cells of the call in progress (strings or integers), cell handles counted from 1.
struct StandIn {
    // One entry for each NXDLLEXPORT call, kept in call order, because the registration test
    // compares entry i with prototype i.
    std::vector<std::pair<std::string, int>> registered;
    std::vector<std::string> messages;
    bool has_cache_variable = false;
    int cache_kilobytes = 0;
    std::vector<std::string> arguments;  // the texts of the arguments; integers as digits
    // Backs the one lstr that GetLstr hands out. The next GetLstr call overwrites it, so a
    // returned pointer is good only until then.
    std::string lstr_buffer;
};
StandIn* g = nullptr;

// Must not be 0, because FindIndex answers 0 for a variable that is not there.
constexpr int kCacheVariableIndex = 77;
// Must lie above any argument count used here, since argument cells are simply 1, 2 and so on, and
// GetI tells the two kinds apart by this value alone.
constexpr int kCacheVariableCell = 1000;

int DllExport(const char* prototype, const char*, int flags) {
    g->registered.emplace_back(prototype, flags);
    return 0;
}
void Message(const char* text) { g->messages.emplace_back(text); }
int FindIndex(const char* name, int kind) {
    return g->has_cache_variable && kind == 4 && std::strcmp(name, "def_tag_cache_size") == 0
               ? kCacheVariableIndex
               : 0;
}
int GetVar(int index) { return index == kCacheVariableIndex ? kCacheVariableCell : 0; }
int IsEmpty(int) { return 0; }
// The cache variable's cell is tested first; other cells are taken as 1-based argument numbers.
// Cell 0, Arg's answer for a missing argument, must not be passed in, because 0 - 1 turns into a
// huge index.
int GetI(int cell) {
    if (cell == kCacheVariableCell) return g->cache_kilobytes;
    return std::atoi(g->arguments[size_t(cell - 1)].c_str());
}
// Builds the length-prefixed form: a 4-byte length in the machine's own byte order, then the text
// without a terminator. "abc" becomes 7 bytes, the first four holding 3.
const lstr* GetLstr(int cell) {
    const std::string& text = g->arguments[size_t(cell - 1)];
    const int32_t length = int32_t(text.size());
    g->lstr_buffer.assign(reinterpret_cast<const char*>(&length), sizeof length);
    g->lstr_buffer += text;
    return reinterpret_cast<const lstr*>(g->lstr_buffer.data());
}
// An n below 1 asks for the count, and an n past the end gives 0. With two arguments, Arg(0) is 2,
// Arg(2) is cell 2 and Arg(3) is 0.
int Arg(int n) {
    const int count = int(g->arguments.size());
    if (n < 1) return count;
    return n > count ? 0 : n;
}

void InstallTable() {
    // Static, so that the table outlives this call; each later test fills the same slots with the
    // same functions again.
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutMemoryCalls(table);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXFINDINDEX", &FindIndex);
    stand_in::PutApi(table, "NXGETVAR", &GetVar);
    stand_in::PutApi(table, "NXHVARISEMPTY", &IsEmpty);
    stand_in::PutApi(table, "NXHVARGETI", &GetI);
    stand_in::PutApi(table, "NXHVARGETLSTR", &GetLstr);
    stand_in::PutApi(table, "NXARG", &Arg);
    NXAPI_INIT(table);
}

class SymstoreLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        g = &editor;
        InstallTable();
        // RTLD_NOW makes an unresolved symbol fail here, with the reason in dlerror, instead of at
        // some later call. RTLD_LOCAL keeps the library's symbols out of the global scope, so the
        // tests reach them through this handle.
        library = dlopen(NX_SYMSTORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        init = Entry<LibraryInitEntry>(kLibraryInitEntry);
        exit = Entry<LibraryExitEntry>(kLibraryExitEntry);
        ASSERT_NE(init, nullptr);
        ASSERT_NE(exit, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, so the handle can be null. The library is
        // closed while g still points at the editor, in case unloading calls back into it.
        if (library) dlclose(library);
        g = nullptr;
    }
    template <typename F>
    F Entry(const char* name) {
        // A missing name stays null through the cast, which is what the callers assert on. Nothing
        // checks that F matches the exported signature.
        return reinterpret_cast<F>(dlsym(library, name));
    }
    // The library's own front, to see its settings.
    symstore::TagDatabases& Front() {
        // dlsym knows only raw symbol names, so symstore::TheTagDatabases() is asked for in its
        // mangled form. Renaming it, moving it to another namespace or giving it parameters means
        // changing this string too.
        auto front = Entry<symstore::TagDatabases& (*)()>("_ZN8symstore15TheTagDatabasesEv");
        EXPECT_NE(front, nullptr);
        return front();
    }

    StandIn editor;
    TempDir dir;
    void* library = nullptr;
    LibraryInitEntry init = nullptr;
    LibraryExitEntry exit = nullptr;
};

TEST_F(SymstoreLibrary, RegistersThe120PrototypesOnlyWhenAsked) {
    ASSERT_EQ(init(), 1);
    EXPECT_TRUE(editor.registered.empty()) << "the start registers nothing";
    auto register_exports = Entry<RegisterExportsEntry>(kRegisterExportsEntry);
    ASSERT_NE(register_exports, nullptr);
    EXPECT_EQ(register_exports(), 0);
    ASSERT_EQ(editor.registered.size(), 120u);
    for (size_t i = 0; i < 120; ++i) {
        EXPECT_EQ(editor.registered[i].first, symstore::kTagPrototypes[i]) << i + 1;
        EXPECT_EQ(editor.registered[i].second, 0) << i + 1;
    }
    EXPECT_EQ(editor.registered[0].first, "_command int symstore:symstore_version()");
    EXPECT_EQ(editor.registered[47].first,
              "void tag_tree_select_bitmap(int i_access,int i_type,NXHREFVAR leaf_flag,"
              "NXHREFVAR pic_member)");
    EXPECT_EQ(editor.registered[57].first,
              "int symstore:tag_tree_compare_args(NXPSZ args1,NXPSZ args2,int unqualify");
    EXPECT_EQ(editor.registered[119].first.substr(0, 34), "int symstore:tag_list_class_tags(i");
    // Every name registered is unique.
    std::map<std::string, int> names;
    for (const auto& [prototype, flags] : editor.registered) {
        const size_t open = prototype.find('(');
        // The name starts after the last space or colon before the parenthesis, so both "void
        // tag_tree_select_bitmap(" and "int symstore:tag_list_class_tags(" give the bare function
        // name.
        const size_t start = prototype.find_last_of(" :", open) + 1;
        EXPECT_EQ(++names[prototype.substr(start, open - start)], 1) << prototype;
    }

    auto version = Entry<int (*)()>("SYMSTORE_VERSION");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(editor.messages, std::vector<std::string>{"symstore Version 4.0 Revision 1"});
    EXPECT_EQ(exit(), 1);
}

TEST_F(SymstoreLibrary, TheMacrosCacheSizeIsReadAtStart) {
    // The variable counts kilobytes and the cache size is in bytes: 8192 * 1024 is 8 << 20. An
    // undefined variable, 0 and 1024 all end at 4 << 20, so smaller requests are raised to 4 MB.
    struct Case {
        bool defined;
        int kilobytes;
        int32_t cache;
    } cases[] = {
        {false, 0, 4 << 20}, {true, 1024, 4 << 20}, {true, 8192, 8 << 20}, {true, 0, 4 << 20},
    };
    for (const Case& c : cases) {
        editor.has_cache_variable = c.defined;
        editor.cache_kilobytes = c.kilobytes;
        // The variable has to be in place before init, which reads it anew on each start; the exit
        // below makes the next round a fresh start.
        ASSERT_EQ(init(), 1);
        EXPECT_EQ(CacheSize(Sessions(Front())), c.cache) << c.kilobytes;
        ASSERT_EQ(exit(), 1);
    }
}

TEST_F(SymstoreLibrary, DatabaseFunctionsReadTheirOptionalArguments) {
    ASSERT_EQ(init(), 1);
    // These C signatures carry at most the leading argument. The rest is fetched through NXARG, so
    // editor.arguments must be filled before a call that reads it, with the leading argument
    // repeated as its first entry.
    auto create = Entry<int (*)(char*)>("TAG_CREATE_DB");
    auto current = Entry<char* (*)()>("TAG_CURRENT_DB");
    auto version = Entry<int (*)()>("TAG_CURRENT_VERSION");
    auto close = Entry<int (*)()>("TAG_CLOSE_DB");
    auto read = Entry<int (*)(char*)>("TAG_READ_DB");
    auto set_comment = Entry<int (*)(char*)>("TAG_SET_DB_COMMENT");
    auto get_comment = Entry<char* (*)()>("TAG_GET_DB_COMMENT");
    ASSERT_TRUE(create && current && version && close && read && set_comment && get_comment);

    std::string path = dir.File("refs.vtr");
    editor.arguments = {path, "1"};
    ASSERT_EQ(create(path.data()), 0);
    EXPECT_EQ(version(), 4000);
    EXPECT_EQ(std::string(current()), path);
    std::string comment = "refs of the project";
    editor.arguments = {comment};
    EXPECT_EQ(set_comment(comment.data()), 0);
    EXPECT_EQ(std::string(get_comment()), comment);
    // Close with keep: still current.
    editor.arguments = {path, "1"};
    // close takes no C parameters at all: both the name and the keep flag come from
    // editor.arguments.
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(std::string(current()), path);
    // An empty name is no name: the current session, for good.
    editor.arguments = {"", "0"};
    EXPECT_EQ(close(), 0);
    EXPECT_EQ(std::string(current()), "");
    // With no current database the version is a negative error code, while the new database above
    // answered 4000.
    EXPECT_EQ(version(), -3962);

    // Reading the file back after the close shows that the comment was written to disk and not
    // just held in the session.
    editor.arguments = {path};
    ASSERT_EQ(read(path.data()), 0);
    EXPECT_EQ(std::string(get_comment()), comment);
    // The end closes every database.
    EXPECT_EQ(exit(), 1);
    // Still callable after exit, because the library stays loaded until TearDown closes it.
    EXPECT_EQ(std::string(current()), "");
    EXPECT_EQ(Sessions(Front()).OpenSessionCount(), 0);
}

}  // namespace
