// libarchscan.so loaded the way the editor loads it, on a small stand-in editor: its start
// loads the tag library from the folder the editor names and registers its nine prototypes;
// the version commands show their texts; a class reaches the real tag library, or answers
// -3084 when there is none in the editor's folder; its end lets the tag library go.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "api/testing/stand_in_api_table.h"
#include "class_writer.h"
#include "common/tests/temp_dir.h"
#include "ext/archscan/archscan_exports.h"

using namespace ::common;
using namespace ::platform;

namespace {

struct StandIn {
    std::string program_path;  // what NXGETEDITORNAME answers for kind 2
    std::vector<std::pair<std::string, int>> registered;
    std::vector<std::string> messages;
};
StandIn* g = nullptr;

int DllExport(const char* prototype, const char*, int flags) {
    g->registered.emplace_back(prototype, flags);
    return 0;
}
void Message(const char* text) {
    g->messages.emplace_back(text);
}
int EditorName(int kind, char* buffer, int size, int* length) {
    const std::string text = kind == 2 ? g->program_path : std::string();
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    if (length) *length = int(text.size()) + 1;
    return 0;
}

class ArchscanLibrary : public ::testing::Test {
  protected:
    void Load(const std::string& program_path) {
        editor.program_path = program_path;
        g = &editor;
        static ApiFunction table[kApiTableSlots] = {};
        stand_in::PutMemoryCalls(table);
        stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
        stand_in::PutApi(table, "NXMESSAGE", &Message);
        stand_in::PutApi(table, "NXGETEDITORNAME", &EditorName);
        NXAPI_INIT(table);
        library = dlopen(NX_ARCHSCAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto init = Entry<LibraryInitEntry>(kLibraryInitEntry);
        ASSERT_NE(init, nullptr);
        ASSERT_EQ(init(), 1);
    }
    void TearDown() override {
        if (library) {
            if (auto exit = Entry<LibraryExitEntry>(kLibraryExitEntry)) {
                EXPECT_EQ(exit(), 1);
            }
            dlclose(library);
        }
        g = nullptr;
    }
    template <typename F>
    F Entry(const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    // Tags of a class with a source file.
    int LoadTags() {
        class_test::ClassWriter w("p/T", 0x0021, "java/lang/Object", "T.java");
        const std::string path = dir.Write("T.class", w.Bytes());
        auto load = Entry<int (*)(const char*)>("NXCLASS_LOAD_TAGS");
        EXPECT_NE(load, nullptr);
        return load ? load(path.c_str()) : 0;
    }
    // Whether the tag library is loaded in the process.
    static bool TagLibraryLoaded() {
        void* module = dlopen(NX_EXTENSION_DIR "/libsymstore.so", RTLD_NOW | RTLD_NOLOAD);
        if (module) dlclose(module);
        return module != nullptr;
    }

    StandIn editor;
    TempDir dir;
    void* library = nullptr;
};

TEST_F(ArchscanLibrary, RegistersItsNinePrototypesAndShowsItsVersions) {
    Load(std::string(NX_EXTENSION_DIR) + "/nx");
    ASSERT_EQ(editor.registered.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(editor.registered[i].first, archscan::kArchscanPrototypes[i]);
        EXPECT_EQ(editor.registered[i].second, i < 2 ? 0x12 : 0) << i;
        // Each binds to the export of its upper-cased name.
        const std::string& p = editor.registered[i].first;
        std::string name = p.substr(p.find(':') + 1, p.find('(') - p.find(':') - 1);
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    }
    Entry<void (*)()>("ARCHSCAN_VERSION")();
    Entry<void (*)()>("ZLIB_VERSION")();
    ASSERT_EQ(editor.messages.size(), 2u);
    EXPECT_EQ(editor.messages[0], "archscan Version 1.0 Revision 1");
    EXPECT_EQ(editor.messages[1].rfind("zlib version 1.", 0), 0u) << editor.messages[1];
    EXPECT_EQ(Entry<int (*)(const char*)>("NXBSC_LOAD_REFS")("x.bsc"), -4103);
}

TEST_F(ArchscanLibrary, ClassesReachTheTagLibraryOfTheEditorsFolder) {
    const std::string before = std::filesystem::current_path().string();
    Load(std::string(NX_EXTENSION_DIR) + "/nx");
    EXPECT_TRUE(TagLibraryLoaded());
    EXPECT_EQ(std::filesystem::current_path().string(), before) << "the current folder stays";
    // No database is open: the tag library itself refuses (not -3084, which means "not bound").
    const int rc = LoadTags();
    EXPECT_LT(rc, 0);
    EXPECT_NE(rc, -3084);
}

TEST_F(ArchscanLibrary, WithoutTagLibraryBesideTheEditorTaggingAnswers3084) {
    for (const std::string& program : {dir.File("nx"), std::string()}) {
        Load(program);
        EXPECT_EQ(LoadTags(), -3084) << program;
        EXPECT_EQ(Entry<int (*)(const char*)>("NXCLASS_LOAD_TAGS")(nullptr), -3073);
        Entry<LibraryExitEntry>(kLibraryExitEntry)();
        dlclose(library);
        library = nullptr;
    }
}

}  // namespace
