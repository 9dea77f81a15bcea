// The read-only rows of a window object's state: each answers what the object model keeps in the
// object's record, as a number or, for the window handles, as decimal text.
#include "desktop/objects/properties/object_state_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

// Builds a small tree of records by hand, fills the fields that the getters read, and compares
// each getter's answer with a table of expected texts. SetUp installs the rows after the base
// fixture is ready. Of then points the shared g_property_access at one object, calls the getter
// and pops the result from `vm` as a string, so that numbers, ids and handles fit in one table.
class ObjectStateProperties : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallObjectStateProperties();
    }
    // The row's answer for the object, as text.
    std::string Of(WindowRecord* object, int property) {
        PropertyHandler getter = InstalledPropertyGetter(property);
        EXPECT_NE(getter, nullptr) << property;
        // A missing getter is reported and answered with a text that matches no row, so the rest
        // of the table still runs.
        if (getter == nullptr) return "<none>";
        // The access record is shared between calls, so it is emptied first; a field left by the
        // row before could otherwise reach this getter.
        g_property_access = PropertyAccess{};
        g_property_access.target_object = object;
        g_property_access.target_block = object->property_words;
        // A failing getter shows its status in angle brackets, which no numeric answer can equal,
        // and nothing is popped.
        if (const int status = getter(in)) return "<" + std::to_string(status) + ">";
        const lstr* text = nullptr;
        EXPECT_EQ(PopString(&vm, &text), 0);
        return text != nullptr ? std::string(text->view()) : "";
    }
};

TEST_F(ObjectStateProperties, EachRowAnswersTheObjectsState) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    // The button's kPropOwnScaleMode row expects this 3, although the test stores no scale mode on
    // the button itself.
    SetPropertyField(form->property_words, kPropScaleMode, 3);
    // The template handle carries this index in its upper half: 7 << 16 is 458752.
    form->template_index = 7;
    // The modal row answers 1 for level 2: it tells whether the form is modal, not at which level.
    form->modal_level = 2;
    form->embedded_slot = 3;
    form->menu = 42;
    // As a signed 32-bit number this would read -268435455; the expected text is 4026531841.
    form->frame_handle = 0xF0000001u;  // above the signed range: text keeps every bit
    WindowRecord* combo = MakeObject(kTypeCombo, form);
    WindowRecord* list = MakeObject(kTypeList, form);
    list->combo_parts[0] = combo->id;
    combo->combo_parts[0] = list->id;  // a combo box's first link is its button, not its owner
    WindowRecord* button = MakeObject(kTypeCommandButton, form);
    button->default_highlight = 1;
    button->client_handle = 123456;
    WindowRecord* host = MakeObject(kTypeMdiEditor, nullptr);
    WindowRecord* hosted = MakeObject(kTypeEditorControl, form);
    hosted->api_host = host;
    struct Case {
        WindowRecord* object;
        int property;
        std::string answer;
    } cases[] = {
        {combo, kPropComboBox, std::to_string(combo->id)},
        {list, kPropComboBox, std::to_string(combo->id)},
        {button, kPropComboBox, "0"},
        {button, kPropDefaultHighlight, "1"},
        {form, kPropTemplateHandle, std::to_string(7 << 16)},
        {button, kPropTemplateHandle, "0"},
        {hosted, kPropApiHost, std::to_string(host->id)},
        {button, kPropApiHost, "0"},
        {form, kPropModal, "1"},
        {button, kPropModal, "0"},
        {button, kPropOwnScaleMode, "3"},
        {button, kPropScaleParent, std::to_string(form->id)},
        {form, kPropEmbeddedSlot, "3"},
        {button, kPropEmbeddedSlot, "0"},
        {form, kPropMenuBar, "42"},
        {button, kPropClientHandle, "123456"},
        {form, kPropFrameHandle, "4026531841"},
        {button, kPropFrameHandle, "0"},
        {button, kPropClientHeight, "0"},  // no live client window
        {button, kPropClientWidth, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(c.object, c.property), c.answer)
            << "property " << c.property << " of object type " << c.object->object_type;
    }
}

}  // namespace

}  // namespace desktop
