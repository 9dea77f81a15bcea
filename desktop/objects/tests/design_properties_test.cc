// The form editor's rows: design mode (72) refuses a value that disagrees with the object's own
// state and spreads a set to the objects below it, design-hidden ones included, child forms
// not; selected (73) refuses the engine's objects and speaks for a combo box through its part;
// design-visible (149) only in design mode.
#include "desktop/objects/properties/design_properties.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

class DesignProperties : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallDesignPropertyHandlers();
    }
    void TearDown() override {
        SetMdiFrameObject(nullptr);
        for (WindowRecord* w : made_) FreeWindowRecord(w);
        PropertyTest::TearDown();
    }
    WindowRecord* Make(int32_t type, WindowRecord* parent, uint8_t design = 1) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        w->design_mode = design;
        w->design_visit = 1;
        return w;
    }
    // Runs the row's setter on the object: its status; `reported` the status reported.
    int SetOn(WindowRecord* object, int property, int32_t value) {
        g_property_access = PropertyAccess{};
        g_property_access.target_object = object;
        g_property_access.target_block = object->property_words;
        g_property_access.integer_value = value;
        return RunSetter(property);
    }
    int32_t GetOn(WindowRecord* object, int property) {
        g_property_access = PropertyAccess{};
        g_property_access.target_object = object;
        g_property_access.target_block = object->property_words;
        if (InstalledPropertyGetter(property)(in) != 0) return -1;
        int32_t value = -1;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }
    std::vector<WindowRecord*> made_;
};

TEST_F(DesignProperties, DesignModeMustAgreeAndSpreadsBelowExceptIntoChildForms) {
    WindowRecord* form = Make(kTypeForm, nullptr);
    WindowRecord* frame = Make(kTypeFrame, form);
    WindowRecord* hidden = Make(kTypeTextBox, frame);
    hidden->design_visit = 0;  // design-hidden: still reached
    WindowRecord* child_form = Make(kTypeForm, form);
    WindowRecord* inner = Make(kTypeCheckBox, child_form);

    EXPECT_EQ(SetOn(form, 72, 0), kErrInvalidArgument);
    EXPECT_EQ(reported, kErrInvalidArgument);
    for (WindowRecord* w : {form, frame, hidden, child_form, inner}) EXPECT_EQ(w->design_mode, 1);

    // The form leaves design mode; setting 0 re-applies that to what lies below it.
    form->design_mode = 0;
    EXPECT_EQ(SetOn(form, 72, 0), 0);
    EXPECT_EQ(reported, 0);
    for (WindowRecord* w : {form, frame, hidden}) EXPECT_EQ(w->design_mode, 0);
    EXPECT_EQ(child_form->design_mode, 1);
    EXPECT_EQ(inner->design_mode, 1);
    EXPECT_EQ(GetOn(form, 72), 0);
    EXPECT_EQ(GetOn(child_form, 72), 1);

    // An object out of design mode cannot be put into it this way.
    EXPECT_EQ(SetOn(frame, 72, 1), kErrInvalidArgument);
    EXPECT_EQ(frame->design_mode, 0);
}

TEST_F(DesignProperties, SelectedRefusesTheEnginesObjectsAndAPartStandsForItsCombo) {
    WindowRecord* mdi = Make(kTypeFixedEngine, nullptr);
    SetMdiFrameObject(mdi);
    WindowRecord* editor = Make(kTypeMdiEditor, mdi);
    EXPECT_EQ(SetOn(mdi, 73, 1), kErrNotAllowedOnObject);
    EXPECT_EQ(SetOn(editor, 73, 1), kErrNotAllowedOnObject);
    EXPECT_EQ(editor->design_selected, 0);

    WindowRecord* form = Make(kTypeForm, nullptr);
    WindowRecord* combo = Make(kTypeCombo, form);
    WindowRecord* part = Make(kTypeTextBox, combo);
    part->combo_parts[0] = combo->id;
    EXPECT_EQ(SetOn(part, 73, 5), 0);
    EXPECT_EQ(combo->design_selected, 1);
    EXPECT_EQ(part->design_selected, 0);
    EXPECT_EQ(GetOn(part, 73), 1);
    EXPECT_EQ(SetOn(combo, 73, 0), 0);
    EXPECT_EQ(combo->design_selected, 0);
}

TEST_F(DesignProperties, DesignVisibleOnlyInDesignModeAndKeepsTheVisibleRow) {
    WindowRecord* form = Make(kTypeForm, nullptr);
    WindowRecord* label = Make(kTypeLabel, form);
    WindowRecord* running = Make(kTypeLabel, nullptr, 0);
    EXPECT_EQ(SetOn(running, 149, 0), kErrNotAllowedOnObject);
    EXPECT_EQ(running->design_visit, 1);

    SetPropertyField(label->property_words, kPropVisible, 1);
    EXPECT_EQ(SetOn(label, 149, 0), 0);
    EXPECT_EQ(label->design_visit, 0);
    EXPECT_EQ(GetOn(label, 149), 0);
    EXPECT_EQ(GetPropertyField(label->property_words, kPropVisible), 1u);
}

}  // namespace

}  // namespace desktop
