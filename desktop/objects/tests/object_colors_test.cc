// Colors of objects: system color numbers mapped by kind of object, RGB values kept, and the
// display slots that follow the system colors.
#include "desktop/objects/windows/object_colors.h"

#include <gtest/gtest.h>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

class ObjectColors : public ::testing::Test {
  protected:
    void TearDown() override {
        for (WindowRecord* w : made_) FreeWindowRecord(w);
        // Emptying the pool lets the next test count its slots from 1 again, which the test of the
        // list and view slots depends on.
        ReleaseColorPool();
    }
    WindowRecord* Make(int32_t type) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        // The type decides which default color an object gets, so it is set before any color is
        // read.
        SetObjectType(w, w->property_words, type);
        return w;
    }
    std::vector<WindowRecord*> made_;
};

TEST_F(ObjectColors, SystemNumbersMapToTheirTableEntriesAndRgbValuesStay) {
    const SystemColorTable& t = GetSystemColorTable();
    struct Case {
        // The value as an object's property would hold it, and the color expected from the
        // mapping.
        uint32_t value, expected;
    } cases[] = {
        {0x00FF0000, 0x00FF0000},
        {0x00000000, 0x00000000},
        {kSysColorGreyText, 0x808080},
        {kSysColorWindow, t.entry_field},
        {kSysColorAltWindow, t.entry_field},
        {kSysColorWindowText, 0},
        {kSysColorAltWindowText, 0},
        {kSysColorHighlight, t.highlight_background},
        {kSysColorHighlightText, t.highlight_foreground},
        {kSysColorButtonFace, t.button_face},
        {0x80000001, 0x80000001},  // a number without a meaning is left as it is
    };
    // A value with a zero top byte is already a color and comes back unchanged, such as
    // 0x00FF0000. The system numbers become entries of the table or fixed colors, such as 0x808080
    // for grey text.
    for (const Case& c : cases) EXPECT_EQ(MapObjectSystemColor(c.value), c.expected) << c.value;
}

TEST_F(ObjectColors, LabelsDialogsAndOtherObjectsHaveTheirOwnDefaults) {
    const SystemColorTable& t = GetSystemColorTable();
    // Make the entries tell apart whatever the stand-ins are.
    ASSERT_NE(t.static_text, t.dialog_background);
    WindowRecord* label = Make(kTypeLabel);
    WindowRecord* check = Make(kTypeCheckBox);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* text = Make(kTypeTextBox);
    // Nothing is set on these objects, so the kind alone decides: only the label takes its text
    // color from the table, while the check box and the text box get 0.
    EXPECT_EQ(GetObjectColor(label, kPropForeground), t.static_text);
    EXPECT_EQ(GetObjectColor(check, kPropForeground), 0u);
    EXPECT_EQ(GetObjectColor(label, kPropBackground), t.dialog_background);
    EXPECT_EQ(GetObjectColor(form, kPropBackground), t.dialog_background);
    // A text box takes the entry field color, where the label and the form take the dialog
    // background.
    EXPECT_EQ(GetObjectColor(text, kPropBackground), t.entry_field);
    EXPECT_EQ(GetObjectColor(text, kPropForeground), 0u);
    // A stored color takes the place of the default and is returned as it is.
    SetPropertyField(label->property_words, kPropForeground, 0x00123456);
    EXPECT_EQ(GetObjectColor(label, kPropForeground), 0x00123456u);
    // A stored system number is not returned raw: it is mapped when the color is read, so the
    // property can keep the number.
    SetPropertyField(form->property_words, kPropBackground, kSysColorButtonFace);
    EXPECT_EQ(GetObjectColor(form, kPropBackground), t.button_face);
}

TEST_F(ObjectColors, LoadingTheSystemColorsSetsTheListAndViewSlots) {
    // The slots checked below have fixed numbers, so slots 1 to 11 must be handed out in order,
    // starting from an empty pool.
    for (int32_t i = 1; i <= 11; ++i) ASSERT_EQ(AllocColorIndex(), i);
    // Foreground 1, background 2 and font 3 are marks that differ from what loading should write,
    // so a slot left untouched can be told from one that was set.
    SetColorEntry(7, 1, 2, 3);
    // Slot 8 does not follow the system colors; its 1 and 2 must survive the load.
    SetColorEntry(8, 1, 2, 0);
    LoadSystemColors();
    const SystemColorTable& t = GetSystemColorTable();
    struct Case {
        int32_t slot;
        uint32_t foreground, background;
    } cases[] = {{7, 0, t.entry_field},
                 {11, 0, t.entry_field},
                 {9, t.highlight_foreground, t.highlight_background},
                 {10, t.highlight_foreground, t.highlight_background},
                 {8, 1, 2}};
    for (const Case& c : cases) {
        // Starting at -1 shows up an output that was not filled in, since 0 is a valid expected
        // foreground.
        int32_t foreground = -1, background = -1, font = -1;
        GetColorEntry(c.slot, &foreground, &background, &font);
        EXPECT_EQ(uint32_t(foreground), c.foreground) << c.slot;
        EXPECT_EQ(uint32_t(background), c.background) << c.slot;
    }
    int32_t foreground = 0, background = 0, font = 0;
    // Loading replaced the two colors of slot 7 but not the 3 set as its font above.
    GetColorEntry(7, &foreground, &background, &font);
    EXPECT_EQ(font, 3);  // the slot keeps its font
}

}  // namespace

}  // namespace desktop
