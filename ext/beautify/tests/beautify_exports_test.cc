// The format functions as a macro calls them: files and buffers in and out, what a failed run
// leaves alone, the error text, the line translation, the trace, and the library's load.
#include "ext/beautify/beautify_exports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/extension_entries.h"
#include "api/testing/stand_in_editor.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder that is also the current directory while the test runs.
class Exports : public ::testing::Test {
  protected:
    void SetUp() override {
        // View 1, current, takes the output; view 2 holds the input.
        editor = &stand_in::Editor::Reset();
        editor->AddView("output", "");
        editor->AddView("input", "");
        std::string pattern = ::testing::TempDir() + "beautify_test_XXXXXX";
        dir = mkdtemp(pattern.data());
        old_cwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        fs::remove_all(dir);
        beautify::StopBeautifyLibrary();
    }
    stand_in::Editor* editor = nullptr;
    fs::path dir;
    fs::path old_cwd;
};

TEST_F(Exports, FileToFile) {
    Write(dir / "in.c", "if(x){a;}\r\n");
    ASSERT_EQ(NXC_FORMAT((dir / "in.c").string().data(), 0, (dir / "out.c").string().data(), 0,
                         0, const_cast<char*>(""), 0),
              0);
    EXPECT_STREQ(NXCF_ISERROR(), "");
    // Inserted breaks use the input's CR LF.
    EXPECT_EQ(Read(dir / "out.c"), "if (x) {\r\n   a;\r\n}\r\n");
    // The only file beside them: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A parse error leaves the target as it was and the error comes back with its line.
TEST_F(Exports, AFailedRunLeavesTheTargetAlone) {
    Write(dir / "in.c", "int a;\ncase 1:\n");
    Write(dir / "out.c", "precious");
    ASSERT_EQ(NXC_FORMAT((dir / "in.c").string().data(), 0, (dir / "out.c").string().data(), 0,
                         0, const_cast<char*>(""), 0),
              0);
    EXPECT_STREQ(NXCF_ISERROR(), "2 : Unexpected case");
    EXPECT_EQ(Read(dir / "out.c"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    // Formatting a file over itself replaces it only on success.
    ASSERT_EQ(NXC_FORMAT((dir / "in.c").string().data(), 0, (dir / "in.c").string().data(), 0,
                         0, const_cast<char*>(""), 0),
              0);
    EXPECT_EQ(Read(dir / "in.c"), "int a;\ncase 1:\n");
    Write(dir / "in.c", "int  a;\n");
    ASSERT_EQ(NXC_FORMAT((dir / "in.c").string().data(), 0, (dir / "in.c").string().data(), 0,
                         0, const_cast<char*>(""), 0),
              0);
    EXPECT_EQ(Read(dir / "in.c"), "int  a;\n");
    // A missing input is its open error, and the last run's error stays.
    EXPECT_EQ(NXC_FORMAT((dir / "none.c").string().data(), 0, (dir / "o.c").string().data(), 0,
                         0, const_cast<char*>(""), 0),
              -2);
    EXPECT_STREQ(NXCF_ISERROR(), "");
}

TEST_F(Exports, BufferToBufferOnlyOnSuccess) {
    editor->SetViewText(2, "{\nx;\n\n   y;\n}\n");
    ASSERT_EQ(NXC_FORMAT(nullptr, 2, nullptr, 0, 4, const_cast<char*>("+si 2"), 0), 0);
    EXPECT_EQ(editor->ViewText(1), "{\n  x;\n\n  y;\n}\n");
    EXPECT_EQ(editor->current_, 1);  // the reads went through view 2 and came back
    EXPECT_GT(editor->views_[2].text_reads, 0);
    EXPECT_EQ(NXCF_ADJUSTED_LINENUM(), 4);
    editor->SetViewText(1, "before");
    editor->MoveCursorTo(1, 6);
    editor->SetViewText(2, "{\n}\n}\nx;\n");
    ASSERT_EQ(NXC_FORMAT(nullptr, 2, nullptr, 0, 0, const_cast<char*>(""), 0), 0);
    EXPECT_STREQ(NXCF_ISERROR(), "3 : Unexpected right brace, possible missing ;");
    EXPECT_EQ(editor->ViewText(1), "before");
}

TEST_F(Exports, EachLanguageKeepsItsOwnTable) {
    Write(dir / "in", "interface X {\n}\n");
    std::string in = (dir / "in").string(), out = (dir / "out").string();
    ASSERT_EQ(NXJAVA_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>("+bs 2"), 0), 0);
    EXPECT_EQ(Read(dir / "out"), "interface X\n{\n}\n");
    ASSERT_EQ(NXC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>("+bs 2"), 0), 0);
    EXPECT_EQ(Read(dir / "out"), "interface X {\n}\n");  // an identifier in C
    Write(dir / "in", "x = a=>b;\n");
    ASSERT_EQ(NXNORVC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>(""), 0), 0);
    EXPECT_EQ(Read(dir / "out"), "x = a=>b;\n");
}

// The trace goes only where it is asked for; a file named "log" is appended to, never removed.
TEST_F(Exports, TraceOnlyWhereAsked) {
    Write(dir / "in.c", "a;\n");
    std::string in = (dir / "in.c").string(), out = (dir / "out.c").string();
    ASSERT_EQ(NXC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>(""), 0), 0);
    EXPECT_FALSE(fs::exists(dir / "log"));
    EXPECT_TRUE(editor->commands.empty());
    Write(dir / "log", "mine\n");
    ASSERT_EQ(NXC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>(""), 0), 0);
    EXPECT_EQ(Read(dir / "log"), "mine\n");
    ASSERT_EQ(NXC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>(""), 0x2000), 0);
    const std::string log = Read(dir / "log");
    EXPECT_EQ(log.rfind("mine\nsay ==========START HERE============\n", 0), 0u) << log;
    EXPECT_NE(log.find("say ec=0=\n"), std::string::npos);
    ASSERT_EQ(NXC_FORMAT(in.data(), 0, out.data(), 0, 0, const_cast<char*>(""), 0x1000), 0);
    ASSERT_FALSE(editor->commands.empty());
    EXPECT_EQ(editor->commands.front(), "say ==========START HERE============");
}

TEST(BeautifyLibrary, RegistersItsFunctionsOnLoad) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    editor.AddView("", "7 chars");  // the current line's length is asked for
    editor.current().line = 1;
    void* library = dlopen(NX_BEAUTIFY_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    ASSERT_TRUE(init && exit);
    ASSERT_EQ(init(), 1);
    ASSERT_EQ(editor.registered.size(), std::size(beautify::kBeautifyPrototypes));
    for (size_t i = 0; i < editor.registered.size(); ++i) {
        EXPECT_EQ(editor.registered[i].prototype, beautify::kBeautifyPrototypes[i]);
        const bool version = editor.registered[i].prototype == "_command void beautify_version()";
        EXPECT_EQ(editor.registered[i].flags, version ? 0x12 : 0) << i;
    }
    for (const char* name : {"NXC_FORMAT", "NXJAVA_FORMAT", "NXNORVC_FORMAT", "NXCF_ISERROR",
                             "NXCF_ADJUSTED_LINENUM", "NXCF_QLINELENGTH", "BEAUTIFY_VERSION"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    reinterpret_cast<void (*)()>(dlsym(library, "BEAUTIFY_VERSION"))();
    EXPECT_EQ(editor.messages, std::vector<std::string>{"beautify.dll Revision 11"});
    EXPECT_EQ(reinterpret_cast<int (*)()>(dlsym(library, "NXCF_QLINELENGTH"))(), 7);
    exit();
    dlclose(library);
}

}  // namespace
