// The help viewer's built-ins that fill a list object: the keywords (476), the topics of a
// keyword (477), the topics a query matched (501), the words of a query term with their marks
// (502), and the marks read back from the list (504). Each list line starts with a mark
// character: ">" for a selected word, else a blank.
#include <string>
#include <vector>

#include "common/file_info.h"
#include "common/object_types.h"
#include "desktop/controls/helpview/help_builtins.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/controls/helpview/help_word_index.h"
#include "desktop/controls/tests/help_file_writer.h"
#include "desktop/controls/tests/help_index_writer.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_calls.h"
#include "tests/control_program_fixture.h"
#include "tools/nxtw/tests/machine.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kListing[] = R"(listing 1
global rc
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
proc keywords params 1
    push_var 0
    push_str ""
    help_list_keywords 2
    push_var rc
    return
endproc
proc keyword_topics params 2
    push_var 0
    push_var 1
    help_keyword_topics 2
    push_var rc
    return
endproc
proc open_index
    help_open_index 0
    return
endproc
proc query params 1
    push_var 0
    help_query 1
    return
endproc
proc topics params 1
    push_var 0
    push_str ""
    help_list_topics 2
    push_short 0
    return
endproc
proc words params 2
    push_var 0
    push_var 1
    help_list_words 2
    push_short 0
    return
endproc
proc apply params 2
    push_var 0
    push_var 1
    help_apply_words 2
    push_short 0
    return
endproc
)";

// The answer to every message box, noting its text (a box would otherwise wait for the user).
std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
int32_t AnswerBox(const char* text, const char*, int32_t) {
    Boxes().push_back(text != nullptr ? text : "");
    return 1;
}

class HelpListBuiltins : public ControlProgramTest {
  protected:
    WindowRecord* form = nullptr;
    WindowRecord* viewer = nullptr;
    WindowRecord* list = nullptr;
    HelpFileWriter w;

    void SetUp() override {
        Launch(kListing);
        if (HasFatalFailure()) return;
        Boxes().clear();
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
        form = NewObject(kTypeForm, nullptr, 40, 40, 400, 300);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        viewer = NewObject(kTypeHelpViewer, form, 10, 10, 200, 200);
        ASSERT_EQ(CreateObjectWindow(*in, viewer, form, kWindowChild), 0);
        list = NewObject(kTypeList, form, 220, 10, 150, 200);
        ASSERT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
        HelpViewState* state = GetHelpViewState(winsys::Hwnd(viewer->client_handle));
        ASSERT_NE(state, nullptr);
        w.topics = {
            {"Files", "Open a file and its filename.\n"},
            {"Names", "The name file is here.\n"},
            {"Upper", "File Viewer\n"},
        };
        w.keywords = {{"edit", 1, 0}, {"edit", 2, 7}, {"open", 0, 3}};
        const std::string path = HelpTestPath("lists.hlp");
        ASSERT_TRUE(w.Write(path));
        ASSERT_EQ(OpenHelpFile(*state, path), 0);
        FileDateTime stamp{};
        ASSERT_EQ(GetFileDateTime(path.c_str(), &stamp), 0);
        ASSERT_TRUE(HelpFileWriter::WriteBytes(path.substr(0, path.size() - 4) + ".hdb",
                                               BuildHelpIndex(w.topics, stamp)));
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }
    // Runs a procedure of the start module with the viewer current; its status.
    int32_t Run(const char* name, std::vector<std::string> texts = {}) {
        std::vector<CallArgument> args;
        for (const std::string& t : texts) args.push_back({kArgZText, 0, t.c_str()});
        SetCurrentWindow(viewer);
        return CallNameInWindow(*in, viewer->id, name, false, int32_t(args.size()), args.data());
    }
    std::string Id() const { return std::to_string(list->id); }
    // The list's lines, joined by '|'; the list is emptied afterwards.
    std::string TakeLines() {
        SetCurrentWindow(list);
        while (NXUP(1) == 0) {
        }
        std::string out;
        char line[256];
        while (NXDOWN(1) == 0) {
            const int n = NXGETLINE(line, int32_t(sizeof line));
            out += (out.empty() ? "" : "|") + std::string(line, size_t(n));
        }
        for (;;) {
            while (NXUP(1) == 0) {
            }
            if (NXDOWN(1) != 0) break;
            NXDELETELINE();
        }
        SetCurrentWindow(viewer);
        return out;
    }
};

TEST_F(HelpListBuiltins, KeywordsAndTheTopicsOfAKeyword) {
    EXPECT_EQ(Run("keywords", {Id()}), 0);
    EXPECT_EQ(TakeLines(), " edit| open") << "one line for each run of equal names";
    EXPECT_EQ(CurrentWindow(), viewer) << "the viewer is current again";
    EXPECT_EQ(Run("keyword_topics", {Id(), "EDIT"}), 0);
    EXPECT_EQ(TakeLines(), " Names\t0| Upper\t7") << "title, a tab and the text offset";
    EXPECT_EQ(Run("keyword_topics", {Id(), "none"}), 0);
    EXPECT_EQ(TakeLines(), "");
}

TEST_F(HelpListBuiltins, MatchedTopicsAndTheWordsOfATermWithTheirMarks) {
    ASSERT_EQ(Run("open_index"), 0);
    ASSERT_EQ(Run("query", {"fil"}), 0);
    Run("topics", {Id()});
    EXPECT_EQ(TakeLines(), " Files| Names| Upper");
    Run("words", {Id(), "0"});
    EXPECT_EQ(TakeLines(), ">File|>file|>filename");
    // Only "filename" kept: the marks are read from the list's lines, top to bottom.
    InsertLines(list, {" File", " file", ">filename"});
    Run("apply", {Id(), "0"});
    TakeLines();
    Run("topics", {Id()});
    EXPECT_EQ(TakeLines(), " Files");
    Run("words", {Id(), "0"});
    EXPECT_EQ(TakeLines(), " File| file|>filename");
}

TEST_F(HelpListBuiltins, AWindowThatIsNoListIsRefusedAndTheViewerStaysCurrent) {
    Run("topics", {std::to_string(form->id)});
    EXPECT_EQ(Boxes().size(), 1u) << "the macro stopped with an error";
    EXPECT_EQ(CurrentWindow(), viewer);
}

}  // namespace
