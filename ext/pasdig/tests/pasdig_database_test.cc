// libpasdig.so and libsymstore.so loaded as the editor loads them, on the stand-in editor:
// pasdig finds the tag library the editor holds (without changing the current directory), its
// start registers its five functions, and a unit listed into a real tag database stores
// exactly the declarations the parser reports, each with the buffer's name as its file and
// the unit as its outer class, and the classes' parents in the database's class list.
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/extension_entries.h"
#include "common/tests/temp_dir.h"
#include "ext/pasdig/pasdig_exports.h"
#include "ext/pasdig/tag_output.h"
#include "api/testing/stand_in_editor.h"
#include "recorded_parse.h"

using namespace ::common;
using namespace ::platform;

namespace pasdig {
namespace {


template <typename Fn>
Fn Entry(void* module, const char* name) {
    return reinterpret_cast<Fn>(dlsym(module, name));
}

class LoadedLibraries : public ::testing::Test {
  protected:
    void SetUp() override {
        editor = &stand_in::Editor::Reset();
        // The tag library first, as the macros load it.
        symstore = dlopen(NX_SYMSTORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(symstore, nullptr) << dlerror();
        ASSERT_EQ(Entry<LibraryInitEntry>(symstore, kLibraryInitEntry)(), 1);
        char before[4096] = {}, after[4096] = {};
        ASSERT_NE(getcwd(before, sizeof before), nullptr);
        pasdig = dlopen(NX_PASDIG_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(pasdig, nullptr) << dlerror();
        ASSERT_EQ(Entry<LibraryInitEntry>(pasdig, kLibraryInitEntry)(), 1);
        // Binding the tag library changes no directory.
        ASSERT_NE(getcwd(after, sizeof after), nullptr);
        EXPECT_STREQ(before, after);
    }
    void TearDown() override {
        if (pasdig) {
            Entry<LibraryExitEntry>(pasdig, kLibraryExitEntry)();
            dlclose(pasdig);
        }
        if (symstore) {
            Entry<LibraryExitEntry>(symstore, kLibraryExitEntry)();
            dlclose(symstore);
        }
    }

    stand_in::Editor* editor = nullptr;
    void* symstore = nullptr;
    void* pasdig = nullptr;
};

TEST_F(LoadedLibraries, StartRegistersTheFiveFunctionsAndTheVersionShowsItself) {
    std::vector<stand_in::Registration> want;
    for (const char* prototype : kPasdigPrototypes) want.push_back({prototype, 0});
    EXPECT_EQ(editor->registered, want);
    Entry<void (*)()>(pasdig, "PASDIG_VERSION")();
    EXPECT_EQ(editor->messages, std::vector<std::string>{"pasdig.dll Version 4.0 Revision 15"});
}

struct StoredTag {
    std::string name;
    int type = 0;
    std::string class_name;
    int line = 0;
    std::string file;
    bool operator<(const StoredTag& o) const {
        return std::tie(line, name, type) < std::tie(o.line, o.name, o.type);
    }
    bool operator==(const StoredTag&) const = default;
};

TEST_F(LoadedLibraries, AUnitListedIntoATagDatabaseStoresEveryDeclaration) {
    std::ifstream in("tests/data/shapes.pas", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    const std::string buffer_name = "/project/src/shapes.pas";
    editor->SetViewText(editor->AddView(buffer_name, ""), text);

    TempDir dir;
    std::string database = dir.File("project.vtg");
    editor->SetArguments({database});
    ASSERT_EQ(Entry<int (*)(char*)>(symstore, "TAG_CREATE_DB")(database.data()), 0);

    editor->SetArguments({"0", "", ""});
    char empty[] = "";
    EXPECT_GT(Entry<int (*)(int, char*, char*)>(pasdig, "NXPAS_LIST_TAGS")(0, empty, empty), -1);

    // What the parser reports, in the form the database keeps.
    testing::RecordingSink reported;
    testing::ParseEvents(text, false, 0, &reported);
    std::vector<StoredTag> want;
    for (const testing::RecordedTag& t : reported.tags)
        want.push_back({t.name, t.type, QualifiedClass(t.outer_scope, t.class_name),
                        t.start.line, buffer_name});
    ASSERT_EQ(want.size(), 39u);  // every tag of the unit test's list

    const auto find_in_file = Entry<int (*)(char*)>(symstore, "TAG_FIND_IN_FILE");
    const auto next_in_file = Entry<int (*)()>(symstore, "TAG_NEXT_IN_FILE");
    const auto detail = Entry<void (*)(int, int)>(symstore, "TAG_GET_DETAIL");
    const int cell = editor->Text("");
    std::vector<StoredTag> stored;
    std::string file = buffer_name;
    for (int rc = find_in_file(file.data()); rc == 0; rc = next_in_file()) {
        StoredTag tag;
        detail(0, cell);
        tag.name = editor->TextOf(cell);
        detail(2, cell);
        tag.type = editor->IntOf(cell);
        detail(7, cell);
        tag.class_name = editor->TextOf(cell);
        detail(5, cell);
        tag.line = editor->IntOf(cell);
        detail(3, cell);
        tag.file = editor->TextOf(cell);
        stored.push_back(tag);
    }
    std::sort(want.begin(), want.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, want);
    // The unit is a package tag; a top-level function of the implementation is in its class.
    EXPECT_NE(std::find(stored.begin(), stored.end(),
                        StoredTag{"Shapes", 15, "", 1, buffer_name}),
              stored.end());
    EXPECT_NE(std::find(stored.begin(), stored.end(),
                        StoredTag{"TotalArea", 19, "Shapes", 87, buffer_name}),
              stored.end());

    std::string shape = "Shapes/TShape";
    const int parents = editor->Text("");
    ASSERT_EQ(Entry<int (*)(char*, int)>(symstore, "TAG_GET_INHERITANCE")(shape.data(), parents),
              0);
    EXPECT_EQ(editor->TextOf(parents), "TObject");
    EXPECT_EQ(Entry<int (*)()>(symstore, "TAG_CLOSE_ALL_DB")(), 0);
}

}  // namespace
}  // namespace pasdig
