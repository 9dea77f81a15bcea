// Images drawn into their parent's window over the headless window system: a line image draws
// its line and nothing else, button images raised or pressed by their value, splitter bars and
// etched lines, and only the windowless children that are visible and meet the painted area.
// The scene is written to "windowless_images.png" in the test temporary folder.
#include "desktop/objects/windows/windowless_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/testing/png_io.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Counts calls of the picture hook; global because the hook is a plain function pointer.
int g_picture_loads = 0;

// Reports that no picture was found, so the images are painted without one and the call is merely
// counted.
bool CountLoad(int32_t, winsys::Hbitmap*, int32_t*, int32_t*) {
    ++g_picture_loads;
    return false;
}

// One form with a real headless window, and images that exist only as records below it. Tests
// paint into that window and then read single pixels from a capture of it.
class WindowlessObjects : public WinsysTest {
  protected:
    // Ids and not pointers are kept, because TearDown can ask whether an id is still valid before
    // it frees the record.
    std::vector<int32_t> made_;
    WindowRecord* form_ = nullptr;
    winsys::Hwnd window_ = 0;
    WindowlessDrawHooks hooks_before_;

    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ASSERT_TRUE(winsys::RegisterClass("image_parent", winsys::DefWindowProc, 0, 0));
        window_ = winsys::CreateWindow(winsys::kDesktop, "image_parent", "", winsys::WS_VISIBLE, 0,
                                       0, 200, 120, 0, winsys::HWND_TOP, 0, nullptr);
        ASSERT_NE(window_, 0u);
        form_ = Make(kTypeForm, nullptr);
        // Frame and client are the same window, so an image's position is also its position in the
        // captured surface.
        form_->frame_handle = form_->client_handle = window_;
        SetPropertyField(form_->property_words, kPropScaleMode, 3);  // children placed in pixels
        g_picture_loads = 0;
        WindowlessDrawHooks hooks;
        hooks.load_picture = &CountLoad;
        // The hooks are shared by the whole program; the previous set is kept and put back in
        // TearDown.
        hooks_before_ = SetWindowlessDrawHooks(hooks);
        PaintContext c;
        ASSERT_NE(GetWindowPS(&c, window_), 0u);
        BrushRecord white;
        // The white ground makes untouched pixels recognisable: a test that expects 0xFFFFFF
        // checks that nothing was drawn there.
        FillRectWithBrush(&c, {0, 0, 200, 120}, *MakeSolidBrush(&white, 0xFFFFFF));
        ReleasePS(&c);
    }
    void TearDown() override {
        for (int32_t id : made_) {
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        SetWindowlessDrawHooks(hooks_before_);
        WinsysTest::TearDown();
    }

    // Notes the id right after the record is made, so TearDown finds it even if a later step of
    // the test fails. The parent is null for the form itself.
    WindowRecord* Make(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }
    // Position and size are pixels because of the form's scale mode. The image is made visible, so
    // a test that wants it hidden clears the property afterwards.
    WindowRecord* Image(int32_t style, int32_t x, int32_t y, int32_t width, int32_t height) {
        WindowRecord* image = Make(kTypeImage, form_);
        SetPropertyField(image->property_words, kPropStyle, uint32_t(style));
        SetPropertyField(image->property_words, kPropLeft, uint32_t(x));
        SetPropertyField(image->property_words, kPropTop, uint32_t(y));
        SetPropertyField(image->property_words, kPropWidth, uint32_t(width));
        SetPropertyField(image->property_words, kPropHeight, uint32_t(height));
        SetPropertyField(image->property_words, kPropVisible, 1);
        return image;
    }
    // Takes a new capture for each call, so it shows what has been painted up to now. The top byte
    // is dropped to compare plain colours.
    uint32_t Pixel(int32_t x, int32_t y) {
        const winsys::Surface surface = winsys::CaptureWindow(window_);
        return surface.Row(y)[x] & 0xFFFFFF;
    }
    // Converted to the byte order of the captured pixels, so that both sides of a comparison
    // match.
    static uint32_t Sys(int32_t index) { return ColorRefToRgb(GetSysColorRef(index)) & 0xFFFFFF; }
};

TEST_F(WindowlessObjects, ALineImageDrawsItsLineWhateverItsPicture) {
    WindowRecord* line = Image(0, 10, 10, 40, 1);
    SetPropertyField(line->property_words, kPropBorderStyle, 1);
    SetPropertyField(line->property_words, kPropPicture, 3);  // a picture it never draws
    // No paint context is given, so PaintImage has to reach the parent's window by itself.
    PaintImage(nullptr, line);
    // Covers the full width of 40, from x = 10 to 49; the rows at 9 and 11 must stay white, so the
    // line is one pixel thick.
    for (int32_t x = 10; x < 50; ++x) EXPECT_EQ(Pixel(x, 10), 0u) << x;
    EXPECT_EQ(Pixel(30, 11), 0xFFFFFFu);
    EXPECT_EQ(Pixel(30, 9), 0xFFFFFFu);
    // Not even an attempt to load picture 3 is allowed.
    EXPECT_EQ(g_picture_loads, 0);
}

TEST_F(WindowlessObjects, ButtonImagesAreRaisedForValueZeroAndTwoAndPressedOtherwise) {
    struct Case {
        int32_t value;
        bool raised;
    };
    int32_t x = 10;
    // The buttons are 30 wide and start at x = 10, 50 and 90, so they do not overlap. Value 2
    // looks like 0; only 1 is pressed here.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{1, false}}) {
        WindowRecord* button = Image(4, x, 20, 30, 20);
        SetPropertyField(button->property_words, kPropValue, uint32_t(c.value));
        PaintImage(nullptr, button);
        const uint32_t top_left = Pixel(x, 20);
        // The last pixel inside the button: x + 30 - 1 and 20 + 20 - 1 = 39.
        const uint32_t bottom_right = Pixel(x + 29, 39);
        // Raised and pressed use the same two edge colours with the corners swapped.
        EXPECT_EQ(top_left,
                  Sys(c.raised ? winsys::SYSCLR_BUTTONLIGHT : winsys::SYSCLR_BUTTONDEFAULT))
            << c.value;
        EXPECT_EQ(bottom_right,
                  Sys(c.raised ? winsys::SYSCLR_BUTTONDEFAULT : winsys::SYSCLR_BUTTONLIGHT))
            << c.value;
        EXPECT_EQ(Pixel(x + 15, 30), Sys(winsys::SYSCLR_BUTTONMIDDLE));
        x += 40;
    }
}

TEST_F(WindowlessObjects, BarsAndLinesDrawTheirStrips) {
    // The bar covers x = 10 to 19. Its first column is the light edge and the next one already the
    // face.
    PaintImage(nullptr, Image(7, 10, 50, 10, 40));
    EXPECT_EQ(Pixel(10, 60), Sys(winsys::SYSCLR_BUTTONLIGHT));
    EXPECT_EQ(Pixel(11, 60), Sys(winsys::SYSCLR_BUTTONMIDDLE));
    PaintImage(nullptr, Image(12, 30, 50, 60, 8));  // the line pair at y = 50 + 8 / 2 - 1
    EXPECT_EQ(Pixel(40, 53), Sys(winsys::SYSCLR_BUTTONDARK));
    EXPECT_EQ(Pixel(40, 54), Sys(winsys::SYSCLR_BUTTONLIGHT));
    // Above the line pair the image still fills its area with the face colour.
    EXPECT_EQ(Pixel(40, 50), Sys(winsys::SYSCLR_BUTTONMIDDLE));
    // The light and dark edges are at the full width of 20, at x = 100 and 100 + 20 - 1 = 119.
    PaintImage(nullptr, Image(9, 100, 50, 20, 20));
    EXPECT_EQ(Pixel(100, 60), Sys(winsys::SYSCLR_BUTTONLIGHT));
    EXPECT_EQ(Pixel(119, 60), Sys(winsys::SYSCLR_BUTTONDARK));
}

TEST_F(WindowlessObjects, TheParentPaintsOnlyVisibleChildrenThatMeetTheArea) {
    WindowRecord* shown = Image(11, 10, 10, 8, 30);
    WindowRecord* hidden = Image(11, 30, 10, 8, 30);
    SetPropertyField(hidden->property_words, kPropVisible, 0);
    // Starts at x = 150, beyond the right edge of the painted area at 145, so it must be skipped
    // although it is visible.
    WindowRecord* outside = Image(11, 150, 10, 8, 30);
    WindowRecord* caption = Image(0, 60, 60, 80, 24);
    ASSERT_EQ(SetPropertyStringZ(caption, kPropCaption, "&Open"), 0);
    PaintContext c;
    ASSERT_NE(GetWindowPS(&c, window_), 0u);
    PaintWindowlessChildren(&c, form_, 0, 0, 145, 120);
    ReleasePS(&c);
    // The dark line of an 8 wide image at x = 10 is at 10 + 8 / 2 - 1 = 13. The same offset gives
    // 33 and 153 for the two images that must not appear.
    EXPECT_EQ(Pixel(13, 20), Sys(winsys::SYSCLR_BUTTONDARK));
    EXPECT_EQ(Pixel(33, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(153, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(61, 61), Sys(winsys::SYSCLR_BUTTONMIDDLE));  // a caption image fills its area
    (void)shown;
    (void)outside;

    // The scene for a person to look at: bars, lines, buttons and the caption image.
    PaintImage(nullptr, Image(7, 20, 60, 10, 50));
    WindowRecord* pressed = Image(4, 150, 70, 40, 30);
    SetPropertyField(pressed->property_words, kPropValue, 1);
    PaintImage(nullptr, pressed);
    ASSERT_TRUE(winsys::WritePng(::testing::TempDir() + "windowless_images.png",
                                 winsys::CaptureWindow(window_)));
}

}  // namespace

}  // namespace desktop
