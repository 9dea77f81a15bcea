// Saving displayed objects as form templates: the order and links of the records, what is left
// out (design-hidden objects, combo parts, child forms), texts moved into the names heap, the
// client size of a form, names and renames of the template, and built-in 293.
#include "desktop/objects/forms/form_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/testing/property_dispatch_install_testing.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/tests/property_fixture.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_geometry_host.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

namespace {

// Runs the save over live objects in a small headless window session, then reads the records back
// through the template layer, so the tests depend on what a reader of the template would get.
class FormTemplates : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        // The session keeps a pointer to the clock, so the clock is a member of the fixture and
        // outlives the Terminate call in TearDown.
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        InstallTemplatePropertyAccess(in);
        InstallObjectGeometryHost();
        // Fixes the scale at 15 twips to a pixel, so that the sizes worked out in the tests do not
        // depend on a screen. 6000 twips are then 400 pixels.
        g_screen_metrics.twipsPerPixelX = 15;
        g_screen_metrics.twipsPerPixelY = 15;
    }
    // Undoes SetUp from the inside out: the objects go while the window session still exists, and
    // the base fixture is closed last.
    void TearDown() override {
        for (WindowRecord* w : made_) {
            FreeObjectStringProperties(w);
            FreeWindowRecord(w);
        }
        // The geometry host and the screen metrics are global, so they are reset here to keep them
        // from reaching the next test.
        SetObjectGeometryHost(nullptr);
        g_screen_metrics = ScreenMetricsRecord{};
        winsys::Terminate();
        PropertyTest::TearDown();
    }

    // A new object of the type with a name, appended to the parent's ring of children.
    WindowRecord* Make(int32_t type, const std::string& name, WindowRecord* parent = nullptr,
                       uint32_t tab_index = 0) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropTabIndex, tab_index);
        // An empty name leaves the property unset. The parts of a combo box and the test of a
        // nameless form rely on this.
        if (!name.empty()) {
            // EXPECT_EQ is used because ASSERT_EQ can only stand in a function that returns void,
            // and this one returns the object.
            EXPECT_EQ(SetPropertyBytes(w->property_words, kPropName, name.data(),
                                       int32_t(name.size())),
                      0);
        }
        // Marks the object as one that is not design-hidden. A test that wants a hidden object
        // sets design_mode and clears this again.
        w->design_visit = 1;
        AppendChildObject(w, parent);
        return w;
    }

    // The template's records as read back through the template layer.
    struct Saved {
        int32_t type;
        int32_t next;
        int32_t first_child;
        std::string name;
    };
    // A save result has the names index of the template in its upper 16 bits and a record number
    // in the lower 16. The index alone, as passed here, leads to the first record and gives the
    // number of records.
    std::vector<Saved> Records(int32_t result) {
        std::vector<Saved> out;
        int32_t count = 0;
        const uint8_t* records = GetFormControlRecord(in, result >> 16, &count);
        // A null result fails the test here, and the loop condition then keeps it from being read,
        // so the list comes back empty.
        EXPECT_NE(records, nullptr);
        for (int32_t n = 0; records != nullptr && n < count; ++n) {
            const uint8_t* r = records + n * kControlRecordBytes;
            // The 16-bit fields have their low byte first: bytes 34 12 in hex give 0x1234. Type,
            // next and first child take bytes 0 to 5. The two links are record numbers within the
            // same template.
            out.push_back({int16_t(r[0] | r[1] << 8), r[2] | r[3] << 8, r[4] | r[5] << 8,
                           std::string(GetControlStringProp(in, r, kPropName))});
            EXPECT_EQ(r[6] | r[7], 0);
        }
        return out;
    }
    std::vector<std::string> Names(const std::vector<Saved>& records) {
        std::vector<std::string> names;
        for (const Saved& r : records) names.push_back(r.name);
        return names;
    }
    // Gives 0 when no form has this name, which the rename test uses to see that the old entry is
    // gone.
    int32_t FormIndex(const std::string& name) {
        return PlainNameIndex(
            FindNameBytes(&names, name.data(), int32_t(name.size()), kNameForm));
    }
    // Puts the record number into the empty lower half of the result: for index 5 and record 1,
    // 0x00050000 becomes 0x00050001. The record is returned as 32-bit words because the property
    // functions work on those.
    const uint32_t* Block(int32_t result, int32_t record) {
        int32_t count = 0;
        return reinterpret_cast<const uint32_t*>(
            GetFormControlRecord(in, result | record, &count));
    }

    winsys::ManualClock clock_;
    std::vector<WindowRecord*> made_;
};

// The buttons are made in the order 3, 1, 2, so an order taken from creation would give other
// names. Records 1, 2 and 3 are linked 1 to 2 to 3 and back to 1.
TEST_F(FormTemplates, ChildrenAreSavedInTabOrderAndLinkedInARing) {
    WindowRecord* form = Make(kTypeForm, "Dlg");
    Make(kTypeCommandButton, "three", form, 3);
    Make(kTypeCommandButton, "one", form, 1);
    Make(kTypeCommandButton, "two", form, 2);
    const int32_t result = SaveFormAsTemplate(in, form);
    ASSERT_GT(result, 0);
    // The lower half is 0 because the result stands for record 0, the form itself.
    EXPECT_EQ(result & 0xFFFF, 0);
    EXPECT_EQ(form->template_index, result >> 16);
    EXPECT_EQ(FormIndex("Dlg"), result >> 16);
    const std::vector<Saved> r = Records(result);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"Dlg", "one", "two", "three"}));
    EXPECT_EQ(r[0].type, kTypeForm);
    // 0 means no link. That is unambiguous, because record 0 is the form, which is nobody's child
    // or sibling here.
    EXPECT_EQ(r[0].next, 0);
    EXPECT_EQ(r[0].first_child, 1);
    EXPECT_EQ(r[1].next, 2);
    EXPECT_EQ(r[2].next, 3);
    EXPECT_EQ(r[3].next, 1);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(r[n].first_child, 0);
}

TEST_F(FormTemplates, AContainerPrecedesItsChildrenWhichPrecedeItsNextSibling) {
    WindowRecord* form = Make(kTypeForm, "Outer");
    WindowRecord* frame = Make(kTypeFrame, "box", form, 1);
    Make(kTypeCheckBox, "b", frame, 2);
    Make(kTypeCheckBox, "a", frame, 1);
    Make(kTypeCommandButton, "ok", form, 2);
    // The tab order is applied within each parent: a and b are sorted inside the box and do not
    // mix with ok. The numbers are box 1, a 2, b 3 and ok 4, so the link from box skips over its
    // own children.
    const std::vector<Saved> r = Records(SaveFormAsTemplate(in, form));
    EXPECT_EQ(Names(r), (std::vector<std::string>{"Outer", "box", "a", "b", "ok"}));
    EXPECT_EQ(r[0].first_child, 1);
    EXPECT_EQ(r[1].next, 4);  // box -> ok
    EXPECT_EQ(r[4].next, 1);  // ok -> box
    EXPECT_EQ(r[1].first_child, 2);
    EXPECT_EQ(r[2].next, 3);
    EXPECT_EQ(r[3].next, 2);
}

TEST_F(FormTemplates, DesignHiddenObjectsChildFormsAndComboPartsAreLeftOut) {
    WindowRecord* form = Make(kTypeForm, "F");
    WindowRecord* hidden = Make(kTypeFrame, "hidden", form, 1);
    Make(kTypeLabel, "inside", hidden, 1);
    // The label inside is not hidden itself. It is left out because its container is.
    hidden->design_mode = 1;
    hidden->design_visit = 0;
    Make(kTypeForm, "child", form, 2);
    WindowRecord* combo = Make(kTypeCombo, "combo", form, 3);
    WindowRecord* text = Make(kTypeTextBox, "", combo);
    Make(kTypeList, "", combo);
    // The parts are found through these slots: slot 2 of the combo box holds its text part, and
    // slot 0 of the part leads back to the combo box.
    combo->combo_parts[2] = text->id;
    text->combo_parts[0] = combo->id;
    // The text part's window shows what the user typed.
    text->client_handle = winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "typed", 0,
                                               0, 0, 50, 10, 0, winsys::HWND_TOP, 1, nullptr);
    ASSERT_NE(text->client_handle, 0u);
    // Set on the text part only. The part gets no record of its own, so these values must turn up
    // in the record of the combo box.
    SetPropertyField(text->property_words, kPropDesignSize, 7);
    SetPropertyField(text->property_words, kPropPicture, 9);
    const int32_t result = SaveFormAsTemplate(in, form);
    const std::vector<Saved> r = Records(result);
    // The two parts have no name, yet the save is not refused, since only saved objects need one.
    EXPECT_EQ(Names(r), (std::vector<std::string>{"F", "combo"}));
    // The live combo box has two children, but its record must not link to records that were not
    // written.
    EXPECT_EQ(r[1].first_child, 0);
    EXPECT_EQ(
        GetControlStringProp(in, reinterpret_cast<const uint8_t*>(Block(result, 1)), kPropText),
        "typed");
    EXPECT_EQ(GetPropertyField(Block(result, 1), kPropDesignSize), 7u);
    EXPECT_EQ(GetPropertyField(Block(result, 1), kPropPicture), 9u);
    // The text typed into the window of the part can also be read from the live combo box after
    // the save.
    EXPECT_EQ(GetPropertyString(combo, kPropText), "typed");
}

TEST_F(FormTemplates, TextsMoveIntoTheNamesHeapAndTheLiveObjectKeepsItsOwn) {
    WindowRecord* form = Make(kTypeForm, "T");
    WindowRecord* label = Make(kTypeLabel, "lbl", form);
    ASSERT_EQ(SetPropertyBytes(label->property_words, kPropCaption, "Caption", 7), 0);
    ASSERT_EQ(SetPropertyBytes(label->property_words, kPropFontFace, "Courier", 7), 0);
    // Kept to show that the save leaves the live object its own string: the same handle must still
    // be there afterwards and still give the text.
    const uint32_t live_handle = GetPropertyField(label->property_words, kPropCaption);
    const int32_t result = SaveFormAsTemplate(in, form);
    const auto* record = reinterpret_cast<const uint8_t*>(Block(result, 1));
    EXPECT_EQ(GetControlStringProp(in, record, kPropCaption), "Caption");
    EXPECT_EQ(GetControlStringProp(in, record, kPropFontFace), "Courier");
    // A text that was never set reads back as empty, not as an error.
    EXPECT_EQ(GetControlStringProp(in, record, kPropMacroString), "");
    EXPECT_EQ(GetPropertyField(label->property_words, kPropCaption), live_handle);
    EXPECT_EQ(GetPropertyString(label, kPropCaption), "Caption");
}

TEST_F(FormTemplates, AFormKeepsTheSizeOfItsClientArea) {
    for (const bool design : {false, true}) {
        WindowRecord* form = Make(kTypeForm, design ? "Design" : "Run");
        form->design_mode = design;
        SetPropertyField(form->property_words, kPropWidth, 6000);
        SetPropertyField(form->property_words, kPropHeight, 4500);
        int32_t fx = 0, fy = 0, bx = 0, by = 0;
        FrameExtentPixels(3, &fx, &fy);  // a new form's border style is 3
        // Only a form in design mode has this border taken off as well. For a running form bx and
        // by stay 0.
        if (design) BorderSizePixels(3, &bx, &by);
        const int32_t result = SaveFormAsTemplate(in, form);
        // The extents are in pixels and the property in twips, hence the factor 15. If frame and
        // border took 10 pixels together, 6000 would be saved as 6000 - 150 = 5850.
        EXPECT_EQ(int32_t(GetPropertyField(Block(result, 0), kPropWidth)), 6000 - 15 * (fx + bx))
            << design;
        EXPECT_EQ(int32_t(GetPropertyField(Block(result, 0), kPropHeight)), 4500 - 15 * (fy + by))
            << design;
        // With a frame height of 0 the check above would pass even if nothing were subtracted.
        EXPECT_GT(fy, 0);
        // The live form is not changed.
        EXPECT_EQ(GetPropertyField(form->property_words, kPropWidth), 6000u);
    }
}

TEST_F(FormTemplates, ARenamedFormReplacesItsOwnTemplate) {
    WindowRecord* form = Make(kTypeForm, "Old_Name");
    const int32_t first = SaveFormAsTemplate(in, form);
    ASSERT_GT(first, 0);
    ASSERT_EQ(SetPropertyBytes(form->property_words, kPropName, "New_Name", 8), 0);
    Make(kTypeCommandButton, "added", form);
    const int32_t second = SaveFormAsTemplate(in, form);
    // The entry is found again through the form and not through its name, so the index stays the
    // same while the name of the entry changes.
    EXPECT_EQ(second, first);
    EXPECT_EQ(FormIndex("Old_Name"), 0);
    EXPECT_EQ(FormIndex("New_Name"), first >> 16);
    EXPECT_EQ(Names(Records(second)), (std::vector<std::string>{"New_Name", "added"}));
    // Saving again under the same name keeps the one entry.
    EXPECT_EQ(SaveFormAsTemplate(in, form), first);
}

TEST_F(FormTemplates, AnObjectWithoutANameIsRefused) {
    WindowRecord* form = Make(kTypeForm, "");
    // A refused save must leave no entry behind in the names table.
    const int32_t before = names.count;
    EXPECT_EQ(SaveFormAsTemplate(in, form), kErrObjectHasNoName);
    EXPECT_EQ(names.count, before);
}

TEST_F(FormTemplates, BuiltIn293SavesTheCurrentObjectAndPushesTheResult) {
    WindowRecord* form = Make(kTypeForm, "Current");
    // The current window is shared state, so it is put back before the first ASSERT that could end
    // the test, and TearDown does not free a form that is still current.
    WindowRecord* previous = CurrentWindow();
    SetCurrentWindow(form);
    PushInt(&vm, 99);  // a surplus argument is dropped
    // Taken after the push. The call drops the one argument and pushes one result, so the depth
    // must be the same again.
    const int32_t depth = StackDepth(&vm);
    EXPECT_EQ(SaveCurrentObjectTemplate(in, 1), 0);
    SetCurrentWindow(previous);
    ASSERT_EQ(StackDepth(&vm), depth);
    int32_t result = 0;
    ASSERT_EQ(PopInt(&vm, &result), 0);
    EXPECT_EQ(result, FormIndex("Current") << 16);
    EXPECT_GT(result, 0);
}

}  // namespace

}  // namespace desktop
