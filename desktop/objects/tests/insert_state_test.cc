// The insert state: the shared editor state and a text field's own, the default state, the
// built-ins that read, set and toggle them, the text-field test and the read-only mode.
#include "desktop/objects/editor/insert_state.h"
#include "desktop/objects/testing/insert_state_testing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/error_codes.h"
#include "desktop/objects/tests/creation_fixture.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/refresh_flags.h"

namespace desktop {

namespace {

// Each proc wraps one built-in so that a test can run it by name; the number after a built-in is
// how many pushed values it takes. "state" pushes the value and then the letter, while "query"
// calls the same built-in with none and so reads. "toggle" returns rc; the others return what the
// built-in itself leaves.
constexpr const char* kMacros = R"(
listing 1
global rc
proc state params 2
    push_var 0
    push_var 1
    insert_state 2
    return
endproc
proc query params 0
    insert_state 0
    return
endproc
proc toggle params 0
    toggle_insert_state 0
    push_var rc
    return
endproc
proc is_field params 0
    is_text_field 0
    return
endproc
proc read_only params 0
    read_only_mode 0
    return
endproc
)";

// This outlives a single test, so SetUp clears it; otherwise a field state set by one test could
// reach another whose box gets the same id.
std::map<int32_t, int32_t> g_field_states;  // window id -> the field's own state

// A field never written reads as 1, so the first toggle of a new box stores 0.
int32_t QueryField(WindowRecord* field) {
    auto it = g_field_states.find(field->id);
    return it != g_field_states.end() ? it->second : 1;
}
void SetField(WindowRecord* field, int32_t mode) {
    g_field_states[field->id] = mode;
}

class InsertStates : public CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        ASSERT_TRUE(m.Load(kMacros));
        g_field_states.clear();
        // From here on the state of a text field is read from and written to the map above.
        SetTextFieldInsertHooks({&QueryField, &SetField});
        frame_ = Make(kTypeMdiEditor, "");
        SetMdiFrameObject(frame_);
        window_->parent = frame_;  // the fixture's window is an editor window
        window_->object_type = kTypeForm;
        form_ = Make(kTypeForm, "f");
        box_ = Make(kTypeTextBox, "box", form_, 1);
        // Both states are globals reached by reference, so they are set to on here and put back in
        // TearDown.
        InsertState() = true;
        DefaultInsertState() = 1;
    }
    // The links to the frame and the hooks are undone before the base class tears down what it
    // made.
    void TearDown() override {
        window_->parent = nullptr;
        SetMdiFrameObject(nullptr);
        SetTextFieldInsertHooks({});
        InsertState() = true;
        DefaultInsertState() = 1;
        CreationTest::TearDown();
    }

    WindowRecord* frame_ = nullptr;
    WindowRecord* form_ = nullptr;
    WindowRecord* box_ = nullptr;
};

TEST_F(InsertStates, TheDefaultStateChangesAloneAndTheEditorStateIsShared) {
    SetCurrentWindow(window_);
    EXPECT_EQ(m.Run("query"), 1);
    SetCurrentWindow(window_);
    // The letter D sends the 0 to the default alone, so the query that follows still gives 1. With
    // an empty letter the same 0 reaches the shared editor state.
    EXPECT_EQ(m.Run("state", {std::string("0"), std::string("D")}), 0);
    EXPECT_EQ(DefaultInsertState(), 0);
    EXPECT_TRUE(InsertState());
    SetCurrentWindow(window_);
    EXPECT_EQ(m.Run("query"), 1);
    SetCurrentWindow(window_);
    EXPECT_EQ(m.Run("state", {std::string("0"), std::string("")}), 0);
    EXPECT_FALSE(InsertState());
    SetCurrentWindow(window_);
    m.Run("state", {std::string("x"), std::string("")});  // not a number
    ASSERT_FALSE(m.host.boxes.empty());
    SetCurrentWindow(window_);
    // The editor state is 0 by now, so a 1 that got past the letter check would show as true
    // below.
    m.Run("state", {std::string("1"), std::string("Q")});  // a letter other than D
    EXPECT_FALSE(InsertState());
}

TEST_F(InsertStates, ToggleActsOnTheFieldOfATextBoxAndOnTheEditorStateOfAWindow) {
    SetCurrentWindow(box_);
    EXPECT_EQ(m.Run("toggle"), 0);
    EXPECT_EQ(g_field_states[box_->id], 0);
    EXPECT_TRUE(InsertState());
    // The same query reads the field's own 0 for the box and the shared 1 for the editor window.
    EXPECT_EQ(NXQINSERTSTATE(box_->id, 0), 0);
    EXPECT_EQ(NXQINSERTSTATE(window_->id, 0), 1);

    // The bit is cleared first, so finding it set afterwards proves that this toggle raised it.
    ClearGlobalRefreshBits(kRefreshInsertState);
    SetCurrentWindow(window_);
    EXPECT_EQ(m.Run("toggle"), 0);
    EXPECT_FALSE(InsertState());
    EXPECT_NE(GlobalRefreshFlags() & kRefreshInsertState, 0u);
    EXPECT_EQ(g_field_states[box_->id], 0);
}

TEST_F(InsertStates, TheApiResolvesObjectsAndRefusesOtherKinds) {
    EXPECT_EQ(NXSETINSERTSTATE(9999, 0, 0), 0);  // unknown id: nothing
    EXPECT_TRUE(InsertState());
    // Setting the state of an unknown id passes silently with 0, but querying it reports an error.
    EXPECT_EQ(NXQINSERTSTATE(9999, 0), kErrInvalidObjectHandle);
    EXPECT_EQ(NXSETINSERTSTATE(box_->id, 0, 0), 0);
    EXPECT_EQ(g_field_states[box_->id], 0);
    EXPECT_EQ(NXSETINSERTSTATE(window_->id, 0, 1), 0);  // the default only
    EXPECT_EQ(DefaultInsertState(), 0);
    EXPECT_TRUE(InsertState());
    WindowRecord* label = Make(kTypeLabel, "l", form_, 2);
    EXPECT_EQ(NXQINSERTSTATE(label->id, 0), kErrNotAllowedOnObject);
    EXPECT_EQ(NXQINSERTSTATE(form_->id, 0), kErrNotAllowedOnObject);  // a form without a view
}

TEST_F(InsertStates, TextFieldTestAndReadOnlyMode) {
    SetCurrentWindow(box_);
    EXPECT_EQ(m.Run("is_field"), 1);
    SetCurrentWindow(window_);
    EXPECT_EQ(m.Run("is_field"), 0);
    SetCurrentWindow(window_);
    window_->read_only_mode = kReadOnlyOn;
    buffer_->read_only_flags |= kBufferReadOnly;
    EXPECT_EQ(m.Run("read_only"), 1);
    SetCurrentWindow(window_);
    // Only the window's mode changes here. The buffer keeps its read-only flag, yet the answer
    // becomes 0, so the window's off setting outweighs the buffer.
    window_->read_only_mode = kReadOnlyOff;
    EXPECT_EQ(m.Run("read_only"), 0);
}

}  // namespace

}  // namespace desktop
