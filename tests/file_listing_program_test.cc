// The file listing into a buffer, run from a macro in the program as nx starts it: the lines of
// the directory walk go in after the cursor line (folders alone when asked, each ending with
// "/", as the open form's list shows them), a tree walk lists a directory's files before
// its subdirectories', and a pattern that matches nothing leaves the text as it was.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "tests/files_program_fixture.h"

namespace {

// The command lists what the global fl_spec names and keeps rc in fl_rc.
constexpr char kListingModule[] = R"(listing 1
entry defmain main
global fl_spec
global fl_rc
global rc
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc fl_run command
body
    push_var fl_spec
    insert_file_listing 1
    push_var rc
    store fl_rc
    return_void
endproc
)";

class FileListingProgram : public FilesProgram {
  protected:
    void SetUp() override {
        root = dir.File("tree") + "/";
        for (const char* d : {"", "sub", "sub/deeper"}) std::filesystem::create_directory(root + d);
        for (const char* f : {"b.c", "a.c", "notes.txt", "sub/s.c", "sub/deeper/d.c"}) {
            std::ofstream(root + f) << "12345";
        }
        document = dir.File("doc.txt");
        std::ofstream(document, std::ios::binary) << "first\nlast\n";
        StartEditing({document}, kListingModule);
        window = WindowOf(document);
    }

    // Runs the listing with the cursor on line 1; the buffer's lines and rc afterwards.
    std::vector<std::string> List(const std::string& spec, int32_t* rc) {
        GoToLine(window, 1);
        const int32_t spec_index = NXFINDINDEX("fl_spec", kNameGlobal);
        EXPECT_GT(spec_index, 0);
        EXPECT_EQ(NXHVARSETZ(NXGETVAR(spec_index), spec.c_str()), 0);
        ExecuteCommandInWindow(In(), window, "fl_run", 0, true);
        DrainMessages();
        *rc = NXHVARGETI(NXGETVAR(NXFINDINDEX("fl_rc", kNameGlobal)));
        std::string text(8192, '\0');
        const int n = NXGETTEXT(window, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return lines;
    }
    std::string root, document;
    int32_t window = 0;
};

TEST_F(FileListingProgram, TheWalksLinesGoInAfterTheCursorLine) {
    int32_t rc = -1;
    EXPECT_EQ(List("-V " + root + "*.c", &rc), (std::vector<std::string>{
                                                   "first", " a.c", " b.c", "last"}));
    EXPECT_EQ(rc, 0);
}

// The open form's list of folders: folders alone, "." and ".." left out, each name ending
// with "/".
TEST_F(FileListingProgram, FoldersAloneEndWithASlash) {
    int32_t rc = -1;
    EXPECT_EQ(List("+D +X -V " + root + "*", &rc),
              (std::vector<std::string>{"first", " sub/", "last"}));
    EXPECT_EQ(rc, 0);
}

TEST_F(FileListingProgram, ATreeListsEachDirectorysFilesBeforeItsSubdirectories) {
    int32_t rc = -1;
    const std::vector<std::string> lines = List("-V +T +P " + root + "*.c", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", " " + root + "a.c", " " + root + "b.c",
                                               " " + root + "sub/s.c",
                                               " " + root + "sub/deeper/d.c", "last"}));
}

TEST_F(FileListingProgram, TheLongLineGivesSizeDateTimeAndLetters) {
    int32_t rc = -1;
    const std::vector<std::string> lines = List(root + "notes*", &rc);  // V by default
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(lines.size(), 3u);
    // Two blanks, the size in 9, date in 12, time in 8, letters in 6, blanks up to 39.
    EXPECT_EQ(lines[1].substr(0, 11), "          5");
    EXPECT_EQ(lines[1].substr(32, 5), "-----") << lines[1];
    EXPECT_EQ(lines[1].substr(39), "notes.txt") << lines[1];
}

TEST_F(FileListingProgram, NothingMatchedLeavesTheTextAndSaysFileNotFound) {
    int32_t rc = 0;
    EXPECT_EQ(List(root + "*.none", &rc), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(rc, kErrFileNotFound);
    EXPECT_EQ(List("+Q *", &rc), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(rc, kErrInvalidOption);
}

}  // namespace
