// The help viewer's built-ins run from p-code on a help viewer object: opening a file, showing
// keywords and topics, properties, commands, and the refusal on an object of another type.
#include "desktop/controls/helpview/help_builtins.h"

#include "common/object_types.h"
#include "desktop/controls/tests/help_viewer_fixture.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/builtins/installed/help_viewer_cells.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

// One small proc for each built-in, so a test can call it by name. The number after a built-in is
// the count of values pushed for it. The procs close and command push a 0 of their own before
// returning, so their result says nothing about the built-in; the others return its answer.
constexpr const char* kMacros = R"(
listing 1
proc open params 1
    push_var 0
    help_open 1
    return
endproc
proc close
    help_close 0
    push_short 0
    return
endproc
proc keyword params 1
    push_var 0
    help_show_keyword 1
    return
endproc
proc keyword_in params 2
    push_var 0
    push_var 1
    help_show_keyword 2
    return
endproc
proc topic params 2
    push_var 0
    push_var 1
    help_show_topic 2
    return
endproc
proc property params 1
    push_var 0
    help_property 1
    return
endproc
proc command params 2
    push_var 0
    push_var 1
    help_command 2
    push_short 0
    return
endproc
)";

// Adds an object record and a p-code machine to the viewer window of the base fixture, so that
// macros reach the same viewer state the test looks at.
class HelpBuiltins : public HelpViewer {
  protected:
    Machine m;
    WindowRecord* object = nullptr;
    std::string path;

    void SetUp() override {
        HelpViewer::SetUp();
        if (HasFatalFailure()) return;
        InstallHelpViewerBuiltins();
        object = AllocWindowRecord();
        ASSERT_NE(object, nullptr);
        // The type is what makes the built-ins accept this object; the last test changes it to see
        // them refuse.
        SetObjectType(object, object->property_words, kTypeHelpViewer);
        object->frame_handle = frame;
        object->client_handle = client;
        // The macros name no object: the built-ins work on the current window, so it must be set
        // before one runs.
        SetCurrentWindow(object);
        path = HelpTestPath("builtins.hlp");
        HelpFileWriter w = HelpSample();
        w.keywords.push_back({"Edit", 2, 0});  // the same name under another topic
        ASSERT_TRUE(w.Write(path));
        ASSERT_TRUE(m.Load(kMacros));
    }
    void TearDown() override {
        // Cleared before the record is freed, so that the current window never points at released
        // memory.
        SetCurrentWindow(nullptr);
        FreeWindowRecord(object);
        HelpViewer::TearDown();
    }
};

TEST_F(HelpBuiltins, OpenShowAndAsk) {
    EXPECT_EQ(m.Run("keyword", {"edit"}), 0);  // no file: 0
    EXPECT_EQ(m.Run("open", {path}), 0);
    EXPECT_EQ(m.Run("keyword", {"EDIT"}), 0);
    // The name is matched without regard to case.
    EXPECT_EQ(state->current_topic, 1);  // the first entry of the name
    EXPECT_EQ(m.Run("keyword_in", {"edit", "searching"}), 0);
    EXPECT_EQ(state->current_topic, 2);  // searching on past the other topic's entry
    // No entry of that name under that topic gives -1, the same answer as an unknown keyword
    // below.
    EXPECT_EQ(m.Run("keyword_in", {"contents", "Editing"}), -1);
    EXPECT_EQ(m.Run("keyword", {"nothing"}), -1);
    EXPECT_EQ(m.Run("topic", {"CONTENTS", 0}), 0);
    EXPECT_EQ(state->current_topic, 0);
    // An unknown title gives 1, not the -1 of the keyword calls, and leaves topic 0 showing.
    EXPECT_EQ(m.Run("topic", {"No such title", 0}), 1);
    m.Run("property", {"Topic"});
    EXPECT_EQ(m.Text(kRcCell), "Contents");
    m.Run("command", {"NextTopic", ""});
    EXPECT_EQ(state->current_topic, 1);
    m.Run("close");
    EXPECT_FALSE(state->HasFile());
    EXPECT_EQ(m.Run("open", {path + ".missing"}), -2);
}

TEST_F(HelpBuiltins, AnotherKindOfObjectIsRefused) {
    // Opened directly and not through a macro, so there is a file that a wrongly accepted call
    // would replace.
    ASSERT_EQ(OpenHelpFile(*state, path), 0);
    // Only the type changes. The window handles still lead to a working viewer, so the refusal
    // must come from the type.
    SetObjectType(object, object->property_words, kTypeForm);
    const size_t boxes = m.host.boxes.size();
    m.Run("open", {path + ".other"});
    EXPECT_GT(m.host.boxes.size(), boxes);
    EXPECT_NE(m.host.boxes.back().text.find("not allowed"), std::string::npos);
    EXPECT_TRUE(state->HasFile());  // the viewer is unchanged
}

}  // namespace

}  // namespace desktop
