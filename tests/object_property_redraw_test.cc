// Properties that change how an object looks, set on a running form: the object is drawn again
// at once (its font, its style, its natural size), unless its redraw is off, in which case it
// catches up when redraw is turned on again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "tests/control_program_fixture.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/font.h"
#include "winsys/core/window.h"

namespace {

constexpr int32_t kImageVerticalLine = 9;  // an image drawn as a line, 3 pixels wide
constexpr int32_t kImageFlatButton = 4;

// A refusal's message box is answered at once.
int32_t AnswerRefusalBox(const char*, const char*, int32_t) {
    // The text and kind of the box do not matter, so each call made through the hook gets the same
    // answer and a refused change comes back as a return code instead of a box waiting for a
    // person.
    return 1;
}

// Gives each test a launched program with a top-level form of 400 by 300. Changes made with Set or
// SetText go through SetPropertyByHandle and drain the message queue, so Pixels sees the result of
// any repaint. SetPropertyField only writes the stored words, and the tests use it to prepare a
// state without setting off a refresh.
class ObjectPropertyRedraw : public ControlProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerRefusalBox));
        form = NewObject(kTypeForm, nullptr, 40, 40, 400, 300);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        DrainMessages();
    }
    void TearDown() override {
        // Taken out before the base class shuts the program down, so no box raised from then on
        // reaches this test's function.
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }
    // A scalable face of this machine (the built-in faces come in one size and style); empty
    // when there is none.
    static std::string OutlineFace() {
        for (const std::string& face : winsys::QueryOutlineFaces()) {
            // The first face that fits is taken: a name of 30 characters passes, one of 31 does
            // not, and a name with a comma is passed over.
            if (face.size() < 31 && face.find(',') == std::string::npos) return face;
        }
        // The empty name is the signal on which the font test skips itself.
        return {};
    }
    // A control of the form with its window, showing the text (a text box's text, else its
    // caption) in a font of its own: 8 points of the face.
    WindowRecord* Control(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h,
                          const std::string& text, const std::string& face = "Helv") {
        // The font, and a text box's text, are stored before the window is created, so the window
        // starts out with them. A caption is set afterwards through SetText, which needs the
        // object in place.
        WindowRecord* control = NewObject(type, form, x, y, w, h);
        SetPropertyBytes(control->property_words, kPropFontFace, face.data(),
                         int32_t(face.size()));
        SetPropertyField(control->property_words, kPropFontSize, 8);
        if (type == kTypeTextBox) {
            SetPropertyBytes(control->property_words, kPropText, text.data(), int32_t(text.size()));
        }
        // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in functions
        // that return void.
        EXPECT_EQ(CreateObjectWindow(*in, control, form, kWindowChild), 0);
        if (type != kTypeTextBox) SetText(control, kPropCaption, text);
        DrainMessages();
        return control;
    }
    int32_t Set(WindowRecord* object, int32_t property, int32_t value) {
        // With a null text pointer the last argument is the value itself; SetText passes a
        // pointer, and there the same argument is the length of the text.
        const int32_t rc = SetPropertyByHandle(*in, object->id, property, nullptr, value);
        DrainMessages();
        return rc;
    }
    int32_t SetText(WindowRecord* object, int32_t property, const std::string& text) {
        const int32_t rc = SetPropertyByHandle(*in, object->id, property, text.data(),
                                               int32_t(text.size()));
        DrainMessages();
        return rc;
    }
    static std::string GetText(const WindowRecord* object, int32_t property) {
        // Zeroed first, so a read that writes nothing gives an empty string.
        char text[64] = {};
        object_api::NXPROPGETZ(object->id, property, text, sizeof text, nullptr);
        return text;
    }
    static winsys::Surface Pixels(const WindowRecord* object) {
        // Needs an object with a frame window of its own, so it cannot be used for the images
        // below.
        return winsys::CaptureWindow(winsys::Hwnd(object->frame_handle));
    }
    static int32_t WidthPixels(const WindowRecord* object) {
        // The stored width is in twips. Converting it lets the tests compare it with the pixel
        // sizes they gave to NewObject.
        return TwipsToPixelsX(kScaleModeTwips,
                              int32_t(GetPropertyField(object->property_words, kPropWidth)));
    }
    // Before and after, for a person to look at.
    static void Dump(const std::string& name) {
        winsys::WritePng(::testing::TempDir() + name + ".png", winsys::CaptureDesktop());
    }

    WindowRecord* form = nullptr;
};

TEST_F(ObjectPropertyRedraw, AControlSetBoldOrLargerIsDrawnInTheNewFontAtOnce) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t property;
        const char* value;  // as a macro gives it: text
    };
    // The controls start at 8 points, not bold, in the outline face. The first four cases keep
    // that face and change only weight or size; the last one changes the face itself.
    const Case cases[] = {
        {"label_bold", kTypeLabel, kPropFontBold, "1"},
        {"label_size", kTypeLabel, kPropFontSize, "16"},
        {"text_box_bold", kTypeTextBox, kPropFontBold, "1"},
        {"text_box_size", kTypeTextBox, kPropFontSize, "14"},
        {"label_face", kTypeLabel, kPropFontFace, "Courier"},
    };
    // A built-in face has a single size and style, so a bold or larger setting might look the same
    // in it and the comparison would prove nothing.
    const std::string face = OutlineFace();
    if (face.empty()) GTEST_SKIP() << "no scalable faces on this machine";
    int32_t y = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRecord* control = Control(c.type, 10, y, 220, 40, "Wide Mixed Text", face);
        // Controls 40 high start at 10, 60, 110, 160 and 210, so they never overlap and the last
        // ends at 250, inside the form's 300.
        y += 50;
        const winsys::Surface before = Pixels(control);
        Dump(std::string(c.name) + "_before");
        ASSERT_EQ(SetText(control, c.property, c.value), 0);
        Dump(std::string(c.name) + "_after");
        // Only shows that something in the control's picture changed, not that the new font is the
        // right one; the dumped pictures are there for that.
        EXPECT_FALSE(Pixels(control) == before) << "the control looks as it did";
    }
}

TEST_F(ObjectPropertyRedraw, FontSizeTakesPointsOrACellSizeAndIgnoresOtherText) {
    WindowRecord* label = Control(kTypeLabel, 10, 10, 200, 30, "Size");
    struct Case {
        const char* text;
        uint32_t stored;
        const char* read_back;
    };
    // A size in points is stored as it is. A cell size has the top bit set, the first number in
    // the upper half and the second in the lower: 10X20 gives 0x800A0014, since 0x0A is 10 and
    // 0x14 is 20. It reads back with a small x. The order of the rows matters, because the refused
    // texts must leave the 10x20 of the row before them, and the 9 must then replace it.
    const Case cases[] = {
        {"12", 12, "12"},
        {"8x12", 0x8008000C, "8x12"},
        {"10X20", 0x800A0014, "10x20"},
        {"big", 0x800A0014, "10x20"},  // neither form: the size stays
        {"8x", 0x800A0014, "10x20"},
        {"x12", 0x800A0014, "10x20"},
        {"9", 9, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Text that is ignored also returns 0, so a caller cannot tell from the code whether the
        // size was taken.
        EXPECT_EQ(SetText(label, kPropFontSize, c.text), 0);
        EXPECT_EQ(GetPropertyField(label->property_words, kPropFontSize), c.stored);
        EXPECT_EQ(GetText(label, kPropFontSize), c.read_back);
    }
    EXPECT_EQ(Set(label, kPropFontSize, 11), 0) << "an integer value";
    EXPECT_EQ(object_api::NXPROPGETI(label->id, kPropFontSize), 11);
}

TEST_F(ObjectPropertyRedraw, WhileRedrawIsOffAChangeWaitsUntilRedrawIsTurnedOnWithOne) {
    WindowRecord* label = Control(kTypeLabel, 10, 10, 220, 40, "Wide Mixed Text");
    // Taken while redraw is still on, as the picture that must stay unchanged through both font
    // changes.
    const winsys::Surface plain = Pixels(label);
    ASSERT_EQ(Set(label, kPropRedraw, 0), 0);
    ASSERT_EQ(Set(label, kPropFontBold, 1), 0);
    ASSERT_EQ(Set(label, kPropFontUnderline, 1), 0);
    // Both sets returned 0, so the changes were accepted; only the drawing is held back.
    EXPECT_TRUE(Pixels(label) == plain) << "drawn while redraw is off";
    ASSERT_EQ(Set(label, kPropRedraw, 2), 0);
    EXPECT_TRUE(Pixels(label) == plain) << "only 1 brings the object up to date";
    ASSERT_EQ(Set(label, kPropRedraw, 1), 0);
    EXPECT_FALSE(Pixels(label) == plain);
    EXPECT_EQ(label->modified, 0) << "the refresh is no change of the user's";
}

TEST_F(ObjectPropertyRedraw, AutomaticSizeAndStyleGiveObjectsTheirNaturalSizeAtOnce) {
    WindowRecord* label = Control(kTypeLabel, 10, 10, 300, 40, "Hi");
    // Checks the starting width, so that the drop below 100 can only come from turning automatic
    // size on.
    ASSERT_EQ(WidthPixels(label), 300);
    ASSERT_EQ(Set(label, kPropAutoSize, 1), 0);
    EXPECT_LT(WidthPixels(label), 100) << "the label fits its short caption";
    winsys::Rect window{};
    ASSERT_TRUE(winsys::QueryWindowRect(winsys::Hwnd(label->frame_handle), &window));
    EXPECT_EQ(window.Width(), WidthPixels(label)) << "its window has the size too";

    // An image has no window: its parent draws it at its natural size.
    WindowRecord* image = NewObject(kTypeImage, form, 10, 80, 60, 60);
    Set(image, kPropStyle, kImageFlatButton);
    // The flat button style leaves the width at 60, so the 3 pixels that follow come from the line
    // style and not from just any change of style.
    ASSERT_EQ(WidthPixels(image), 60);
    ASSERT_EQ(Set(image, kPropStyle, kImageVerticalLine), 0);
    EXPECT_EQ(WidthPixels(image), 3) << "a line is 3 pixels wide";

    WindowRecord* bordered = NewObject(kTypeImage, form, 100, 80, 60, 60);
    // Stored directly, so the image has the line style but is still 60 wide. The border set on the
    // next line is then the only thing that can bring it to 3.
    SetPropertyField(bordered->property_words, kPropStyle, kImageVerticalLine);
    ASSERT_EQ(Set(bordered, kPropBorderStyle, 1), 0);
    EXPECT_EQ(GetPropertyField(bordered->property_words, kPropBorderStyle), 1u);
    EXPECT_EQ(WidthPixels(bordered), 3) << "a new border: the natural size again";
}

TEST_F(ObjectPropertyRedraw, AnEditorWindowRefusesTheStylesOfAForm) {
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    // Relies on the new edit window having become the current one; the next check stops the test
    // if it is not an editor.
    WindowRecord* editor = CurrentWindow();
    ASSERT_TRUE(IsEditorWindowObject(editor));
    for (const int32_t property :
         {kPropStyle, kPropBorderStyle, kPropFormMacroFlag, kPropMacroFlag}) {
        SCOPED_TRACE(property);
        const uint32_t before = GetPropertyField(editor->property_words, property);
        // One more than the stored value is sure to differ from it, so a change that got through
        // in spite of the error code would show in the check that follows.
        EXPECT_EQ(Set(editor, property, int32_t(before) + 1), kErrNotAllowedOnObject);
        EXPECT_EQ(GetPropertyField(editor->property_words, property), before);
    }
}

}  // namespace
