// The object tree's relatives as properties: first child, next and previous sibling (a closed
// ring), the form and the parent, each as an id and 0 when there is none; the object type; and
// the modified state of a subtree.
#include "desktop/objects/properties/object_tree_properties.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

class ObjectTreeProperties : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallObjectTreeProperties();
    }
    // The row's answer for the object.
    int32_t Of(WindowRecord* object, int property) {
        PropertyHandler getter = InstalledPropertyGetter(property);
        EXPECT_NE(getter, nullptr);
        g_property_access = PropertyAccess{};
        g_property_access.target_object = object;
        g_property_access.target_block = object->property_words;
        if (getter(in) != 0) return -1;
        int32_t value = -1;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }
};

TEST_F(ObjectTreeProperties, RelativesOfAFormAndItsControls) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    WindowRecord* a = MakeObject(kTypeTextBox, form);
    WindowRecord* frame = MakeObject(kTypeFrame, form);
    WindowRecord* inner = MakeObject(kTypeCheckBox, frame);
    struct Case {
        WindowRecord* object;
        int property;
        WindowRecord* answer;  // null: 0
    } cases[] = {
        {form, 67, a},      {a, 67, nullptr},     {frame, 67, inner},
        {a, 68, frame},     {frame, 68, a},       {inner, 68, inner},  // the ring closes
        {a, 91, frame},     {frame, 91, a},
        {inner, 84, form},  {a, 84, form},        {form, 84, form},
        {inner, 142, frame}, {a, 142, form},      {form, 142, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(c.object, c.property), c.answer != nullptr ? c.answer->id : 0)
            << "property " << c.property << " of object " << c.object->id;
    }
}

// On a template record the first child and next sibling are record handles (the form's names
// index << 16 or the record index), read from the record's links; the last control's next
// sibling is the form's record. The other relatives are not answered.
TEST_F(ObjectTreeProperties, RelativesOfTemplateRecords) {
    constexpr int32_t kForm = 5;
    struct Case {
        int next_sibling, first_child;  // the record's links
        int property;
        int32_t answer;
    } cases[] = {
        {3, 0, kPropNextSibling, kForm << 16 | 3},
        {0, 0, kPropNextSibling, kForm << 16},
        {0, 2, kPropFirstChild, kForm << 16 | 2},
        {4, 0, kPropFirstChild, 0},
        {0x102, 0x201, kPropFirstChild, kForm << 16 | 0x201},
        {0x102, 0x201, kPropNextSibling, kForm << 16 | 0x102},
    };
    for (const Case& c : cases) {
        alignas(uint32_t) uint8_t record[120] = {};
        record[2] = uint8_t(c.next_sibling), record[3] = uint8_t(c.next_sibling >> 8);
        record[4] = uint8_t(c.first_child), record[5] = uint8_t(c.first_child >> 8);
        g_property_access = PropertyAccess{};
        g_property_access.target_block = reinterpret_cast<uint32_t*>(record);
        g_property_access.template_names_index = kForm;
        ASSERT_EQ(InstalledPropertyGetter(c.property)(in), 0);
        int32_t value = -1;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        EXPECT_EQ(value, c.answer) << "property " << c.property << " links " << c.next_sibling
                                   << "/" << c.first_child;
    }
    g_property_access = PropertyAccess{};
    g_property_access.template_names_index = kForm;
    EXPECT_NE(InstalledPropertyGetter(kPropPreviousSibling)(in), 0);
}

// Property 66 answers the object type, of an object and of a template record alike.
TEST_F(ObjectTreeProperties, TheObjectTypeOfObjectsAndTemplateRecords) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    for (const int32_t type : {kTypeForm, kTypeTextBox, kTypeCommandButton, kTypeLabel})
        EXPECT_EQ(Of(MakeObject(type, form), 66), type);
    uint32_t block[30] = {};
    SetBlockObjectType(block, kTypeLabel);
    g_property_access = PropertyAccess{};
    g_property_access.target_block = block;
    ASSERT_EQ(InstalledPropertyGetter(kPropObjectType)(in), 0);
    int32_t value = -1;
    EXPECT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, kTypeLabel);
}

// Row 74 reads whether anything of the subtree is modified, passing over child forms and objects
// hidden from the designer; a set marks or clears the subtree.
TEST_F(ObjectTreeProperties, TheModifiedStateOfASubtree) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    WindowRecord* frame = MakeObject(kTypeFrame, form);
    WindowRecord* inner = MakeObject(kTypeCheckBox, frame);
    WindowRecord* child_form = MakeObject(kTypeForm, form);
    WindowRecord* hidden = MakeObject(kTypeLabel, form);
    hidden->design_mode = 1;
    hidden->design_visit = 0;
    EXPECT_EQ(Of(form, kPropTreeModified), 0);
    child_form->modified = 1;
    hidden->modified = 1;
    EXPECT_EQ(Of(form, kPropTreeModified), 0) << "a child form and a design-hidden object";
    inner->modified = 1;
    EXPECT_EQ(Of(form, kPropTreeModified), 1);
    EXPECT_EQ(Of(frame, kPropTreeModified), 1);
    EXPECT_EQ(Of(hidden, kPropTreeModified), 0) << "hidden from the designer, with its subtree";

    g_property_access = PropertyAccess{};
    g_property_access.target_object = form;
    g_property_access.target_block = form->property_words;
    g_property_access.integer_value = 0;
    ASSERT_EQ(InstalledPropertySetter(kPropTreeModified)(in), 0);
    EXPECT_EQ(Of(form, kPropTreeModified), 0);
    EXPECT_EQ(inner->modified, 0);
    EXPECT_EQ(child_form->modified, 1) << "a child form keeps its own state";
    g_property_access.integer_value = 5;
    ASSERT_EQ(InstalledPropertySetter(kPropTreeModified)(in), 0);
    EXPECT_EQ(inner->modified, 1);
    EXPECT_EQ(frame->modified, 1);
}

}  // namespace

}  // namespace desktop
