// The cursor primitives and typed text reach a text box's own field (a combo box's through its
// text part); other objects without a view refuse them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"

namespace engine {

namespace {

// Runs cursor moves, deletions and typed text against window records that have no view, and checks
// what arrives at a scripted window host. Make allocates a record and remembers it for TearDown; a
// test then makes one current, calls the primitives and compares their return codes and the host's
// log. Edit builds the log line expected for one edit, so a test names the record whose id must
// appear.
class TextBoxPrimitives : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    ScriptedWindowHost host;
    // The scopes take pointers to the scripted objects, so they are declared after them and
    // destroyed before them.
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};
    ScopedWindowHost host_scope{&host};
    std::vector<WindowRecord*> made;

    WindowRecord* Make(int32_t type) {
        WindowRecord* w = AllocWindowRecord();
        w->object_type = type;
        made.push_back(w);
        return w;
    }
    void TearDown() override {
        // Comes before the frees, so that the current window never points to a freed record.
        SetCurrentWindow(nullptr);
        for (WindowRecord* w : made) FreeWindowRecord(w);
    }
    std::string Edit(WindowRecord* box, TextBoxEdit edit) {
        return "text-box " + std::to_string(box->id) + " edit " + std::to_string(int(edit));
    }
};

TEST_F(TextBoxPrimitives, EachPrimitiveGoesToTheTextBoxOrTheComboBoxsTextPart) {
    WindowRecord* box = Make(kTypeTextBox);
    WindowRecord* combo = Make(kTypeCombo);
    WindowRecord* part = Make(kTypeTextBox);
    // The combo box refers to its part by id, so the second pass expects the part's id in the log,
    // not the combo's.
    combo->combo_parts[2] = part->id;
    for (WindowRecord* current : {box, combo}) {
        WindowRecord* field = current == combo ? part : box;
        SetCurrentWindow(current);
        host.log.clear();
        EXPECT_EQ(CursorBeginLine(), 0);
        EXPECT_EQ(CursorEndLine(), 0);
        EXPECT_EQ(CursorLeft(), 0);
        EXPECT_EQ(CursorRight(), 0);
        EXPECT_EQ(RuboutAtCursor(), 0);
        EXPECT_EQ(DeleteCharAtCursor(), 0);
        // With a length of -1 all three characters arrive, the quote unchanged.
        EXPECT_EQ(KeyinText("a\"b", -1, true), 0);
        // Comparing the whole log also checks the order and that each call logged exactly one
        // line.
        EXPECT_EQ(host.log, (std::vector<std::string>{
                                Edit(field, TextBoxEdit::kBeginLine),
                                Edit(field, TextBoxEdit::kEndLine), Edit(field, TextBoxEdit::kLeft),
                                Edit(field, TextBoxEdit::kRight), Edit(field, TextBoxEdit::kRubout),
                                Edit(field, TextBoxEdit::kDelete),
                                "text-box " + std::to_string(field->id) + " insert a\"b"}));
    }
}

TEST_F(TextBoxPrimitives, OtherObjectsWithoutAViewRefuseThem) {
    WindowRecord* combo = Make(kTypeCombo);  // no text part
    WindowRecord* form = Make(kTypeForm);
    for (WindowRecord* current : {combo, form}) {
        SetCurrentWindow(current);
        EXPECT_EQ(CursorLeft(), kErrNotAllowedOnObject);
        EXPECT_EQ(CursorEndLine(), kErrNotAllowedOnObject);
        EXPECT_EQ(KeyinText("x", 1, false), kErrNotAllowedOnObject);
    }
    // The log is not cleared between the two objects, so this covers all six refused calls.
    EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace engine
