// Changing the scale mode of a form's or picture's children keeps each child where it is: its
// position and size are converted between twips and pixels. The MDI frame object and the editor
// windows below it refuse the change.
#include "desktop/objects/properties/scale_mode_property.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

// The mode numbers as they are stored in kPropScaleMode.
constexpr int32_t kTwips = 1;
constexpr int32_t kPixels = 3;

// Runs the installed setter directly on records made by hand. Positions are written to and read
// from the property block without any handler, so a changed number can only come from the setter
// under test.
class ScaleModeProperty : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallScaleModeProperty();
        // The two axes differ on purpose: a conversion that mixed them up would turn a left of 150
        // into about 12 instead of 10.
        g_screen_metrics.twipsPerPixelX = 15;
        g_screen_metrics.twipsPerPixelY = 12;
    }
    void TearDown() override {
        // The metrics and the MDI frame are global, so they are reset here to keep later tests
        // from seeing this one's values.
        g_screen_metrics = ScreenMetricsRecord{};
        SetMdiFrameObject(nullptr);
        PropertyTest::TearDown();
    }
    void Place(WindowRecord* w, int32_t left, int32_t top, int32_t width, int32_t height) {
        SetPropertyField(w->property_words, kPropLeft, uint32_t(left));
        SetPropertyField(w->property_words, kPropTop, uint32_t(top));
        SetPropertyField(w->property_words, kPropWidth, uint32_t(width));
        SetPropertyField(w->property_words, kPropHeight, uint32_t(height));
    }
    // The order is left, top, width, height, the same as the arguments of Place.
    std::vector<int32_t> PlaceOf(const WindowRecord* w) {
        std::vector<int32_t> place;
        for (int32_t p : {kPropLeft, kPropTop, kPropWidth, kPropHeight})
            place.push_back(int32_t(GetPropertyField(w->property_words, p)));
        return place;
    }
    // The access record is global and is rebuilt for each call, so nothing is left from an earlier
    // set. The object and its block are both given, which marks this as a set on a live object;
    // the result is the setter's status code.
    int SetScale(WindowRecord* object, int32_t mode) {
        g_property_access = PropertyAccess{};
        g_property_access.target_object = object;
        g_property_access.target_block = object->property_words;
        g_property_access.integer_value = mode;
        g_property_access.property = kPropScaleMode;
        return InstalledPropertySetter(kPropScaleMode)(in);
    }
};

TEST_F(ScaleModeProperty, ChildrenKeepTheirPlaceInTheNewMode) {
    for (const int32_t type : {kTypeForm, kTypePicture}) {
        WindowRecord* parent = MakeObject(type, nullptr);
        // The conversion starts from the stored mode, so the parent's old mode is set explicitly.
        SetPropertyField(parent->property_words, kPropScaleMode, kTwips);
        WindowRecord* a = MakeObject(kTypeTextBox, parent);
        WindowRecord* b = MakeObject(kTypeLabel, parent);
        WindowRecord* grandchild = MakeObject(kTypeLabel, b);
        Place(a, 150, 120, 300, 240);
        Place(b, 15, 12, 30, 24);
        // Same numbers as the first child: if the setter went down more than one level, this would
        // become 10, 10, 20, 20.
        Place(grandchild, 150, 120, 300, 240);

        ASSERT_EQ(SetScale(parent, kPixels), 0);
        EXPECT_EQ(GetPropertyField(parent->property_words, kPropScaleMode), uint32_t(kPixels));
        // 150 / 15 and 120 / 12 are both 10, 300 / 15 and 240 / 12 are both 20.
        EXPECT_EQ(PlaceOf(a), (std::vector<int32_t>{10, 10, 20, 20})) << type;
        EXPECT_EQ(PlaceOf(b), (std::vector<int32_t>{1, 1, 2, 2})) << type;
        EXPECT_EQ(PlaceOf(grandchild), (std::vector<int32_t>{150, 120, 300, 240}))
            << "only the children count in the parent's mode";

        // The way back multiplies: 10 * 15 = 150 and 10 * 12 = 120. The places were chosen as
        // whole pixels, so the round trip loses nothing.
        ASSERT_EQ(SetScale(parent, kTwips), 0);
        EXPECT_EQ(PlaceOf(a), (std::vector<int32_t>{150, 120, 300, 240})) << type;
    }
}

TEST_F(ScaleModeProperty, ObjectsWithoutChildrenInItsScaleRefuse) {
    WindowRecord* mdi_frame = MakeObject(kTypeMdiEditor, nullptr);
    SetMdiFrameObject(mdi_frame);
    WindowRecord* editor = MakeObject(kTypeMdiEditor, mdi_frame);
    // A form without a parent accepts the change in the test above; this one differs by having the
    // MDI frame as its parent.
    WindowRecord* form_in_frame = MakeObject(kTypeForm, mdi_frame);
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    WindowRecord* text_box = MakeObject(kTypeTextBox, form);
    Place(text_box, 150, 120, 300, 240);
    for (WindowRecord* object : {mdi_frame, editor, form_in_frame, text_box}) {
        const uint32_t before = GetPropertyField(object->property_words, kPropScaleMode);
        EXPECT_EQ(SetScale(object, kPixels), kErrNotAllowedOnObject) << object->object_type;
        // A refusal must come before anything is stored, so the old mode is still there.
        EXPECT_EQ(GetPropertyField(object->property_words, kPropScaleMode), before);
    }
    EXPECT_EQ(PlaceOf(text_box), (std::vector<int32_t>{150, 120, 300, 240}));
}

// No target object is set, only a block. A text box is used because the same type is refused as a
// live object, which shows that the check depends on the object and not on the type in the block.
TEST_F(ScaleModeProperty, ATemplateRecordOnlyStoresTheMode) {
    uint32_t block[30] = {};
    SetBlockObjectType(block, kTypeTextBox);
    g_property_access = PropertyAccess{};
    g_property_access.target_block = block;
    g_property_access.integer_value = kPixels;
    g_property_access.property = kPropScaleMode;
    ASSERT_EQ(InstalledPropertySetter(kPropScaleMode)(in), 0);
    EXPECT_EQ(GetPropertyField(block, kPropScaleMode), uint32_t(kPixels));
}

}  // namespace

}  // namespace desktop
