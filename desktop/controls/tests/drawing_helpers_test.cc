// The shared drawing helpers and the drag outlines of the form designer, drawn into a headless
// window: border insets, 3-D frames by style, edges, greying, picture button faces, the font
// name mapping, and outlines drawn and erased again with the exclusive-or mix. The pictures
// are written as PNGs for a person to look at.
#include "desktop/controls/pictures/drawing_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/forms/drag_outline.h"
#include "desktop/controls/testing/drag_outline_testing.h"
#include "desktop/controls/labels/html_text.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;
// The three channels differ, so a mix-up of red and blue would show in the pixel checks.
constexpr uint32_t kGround = 0x00C08040;
constexpr uint32_t kPictureColor = 0x0000E0;  // COLORREF: red

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// Gives each test a fresh window w filled with kGround and a paint context c open on it for the
// whole test. Tests draw through c and read the result back with Px, in window pixels.
class DrawingHelpers : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(
            RegisterWindowClass("nx_helper_canvas", Plain, g_window_words.object_offset + 4, 0));
        w = CreateStdWindow(0, 0, "nx_helper_canvas", "", winsys::WS_VISIBLE, 0, 0, kWidth, kHeight,
                            0, 0, nullptr, nullptr);
        ASSERT_NE(w, 0u);
        ASSERT_NE(GetWindowPS(&c, w), 0u);
        BrushRecord b;
        FillRectWithBrush(&c, {0, 0, kWidth, kHeight}, *MakeSolidBrush(&b, kGround));
    }
    void TearDown() override {
        // The outline state and the rectangle list live outside the fixture, so they are reset
        // here or the next test would start with leftovers. The paint context is released before
        // the base class takes its own setup down.
        EndOutlineDrawing();
        AddDragRectangle(true, 0, 0, 0, 0);
        // picture is still null here in tests that never called MakePicture.
        FreePicture(picture);
        ReleasePS(&c);
        FrontendTest::TearDown();
    }
    uint32_t Px(int32_t x, int32_t y) { return PixelAt(w, x, y); }

    // An 8 x 6 picture in kPictureColor.
    PictureRecord* MakePicture() {
        // All 48 pixels have index 0 and the palette has one entry, so the picture is a single
        // flat color and any of its pixels can be tested against kPictureColor.
        IndexPicture p{8, 6, std::vector<uint8_t>(48, 0)};
        BitmapDescription s;
        s.width = p.width;
        s.height = p.height;
        s.bit_count = 24;
        s.bits = PackDirect(p, {ColorRefToRgb(kPictureColor)}, 24);
        const std::vector<uint8_t> file = MakeBitmapFile(s);
        // The result 0 means success. The fixture owns the picture and frees it in TearDown; call
        // this once per test, since a second call would overwrite the only pointer to the first
        // picture.
        EXPECT_EQ(CreatePictureFromBitmap(file.data(), int64_t(file.size()), kPictureFromFileImage,
                                          &picture),
                  0);
        return picture;
    }

    winsys::Hwnd w = 0;
    PaintContext c;
    PictureRecord* picture = nullptr;
};

TEST(BorderInset, SingleBitStylesOnly) {
    struct Case {
        // The styles are bits, but the inset is not a sum over them: 4 and 8 give 2 each, while
        // 12, which is both together, gives 0.
        int32_t style, inset;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {8, 2}, {12, 0}, {16, 5}, {32, 3}, {64, 0}};
    for (const Case& k : cases) EXPECT_EQ(GetBorderInset(k.style), k.inset) << k.style;
}

TEST_F(DrawingHelpers, BorderInnerRectShrinksTheWindowRect) {
    // An inset of 5 moves all four sides inwards, so 300 x 200 becomes the rectangle from (5, 5)
    // to (295, 195).
    EXPECT_EQ(BorderInnerRect(w, 16), (TopDownRect{5, 5, kWidth - 5, kHeight - 5}));
    EXPECT_EQ(BorderInnerRect(w, 12), (TopDownRect{0, 0, kWidth, kHeight}));
}

TEST_F(DrawingHelpers, ThreeDFramesByStyle) {
    const uint32_t frame = GetSysColorRef(-19);
    const uint32_t light = GetSysColorRef(-41);
    ASSERT_NE(frame, light);
    // Style 0 draws nothing, so the corner keeps the ground color.
    Draw3DFrame(&c, {10, 10, 50, 40}, 0);
    EXPECT_EQ(Px(10, 10), kGround);
    Draw3DFrame(&c, {10, 10, 50, 40}, 2);  // one rectangle
    EXPECT_EQ(Px(10, 10), frame);
    // Right and bottom are exclusive: the rectangle to (50, 40) has its last pixel at (49, 39).
    EXPECT_EQ(Px(49, 39), frame);
    EXPECT_EQ(Px(11, 11), kGround);
    struct Case {
        int32_t style;
        uint32_t outer, inner;  // top-left corner, and the pixel inside it / bottom-right corner
    } cases[] = {{4, frame, light}, {32, frame, light}, {8, light, frame}};
    int32_t x = 60;
    // Two outlines are drawn, the second one pixel right and down. For x = 60 the first runs from
    // (60, 10) to (98, 38) and the second from (61, 11) to (99, 39). Style 8 uses the same
    // geometry with the two colors exchanged.
    for (const Case& k : cases) {
        Draw3DFrame(&c, {x, 10, x + 40, 40}, k.style);
        EXPECT_EQ(Px(x, 10), k.outer) << k.style;            // first color at (left, top)
        EXPECT_EQ(Px(x + 38, 38), k.outer) << k.style;       // ... to (right - 2, bottom - 2)
        EXPECT_EQ(Px(x + 1, 11), k.inner) << k.style;        // second color one pixel in
        EXPECT_EQ(Px(x + 39, 39), k.inner) << k.style;       // ... to the far corner
        EXPECT_EQ(Px(x + 20, 20), kGround) << k.style;       // hollow
        x += 50;
    }
    // Takes its rectangle from the window itself, so the outer color starts at (0, 0) and the
    // inner one ends at (299, 199).
    Draw3DFrameOfWindow(&c, w, 4);
    EXPECT_EQ(Px(0, 0), frame);
    EXPECT_EQ(Px(kWidth - 1, kHeight - 1), light);
    winsys::WritePng(::testing::TempDir() + "three_d_frames.png", winsys::CaptureWindow(w));
}

TEST_F(DrawingHelpers, EdgesTakeTheirCornersAsDocumented) {
    // Position and size are given here, covering x 10 to 29 and y 10 to 19. The first color goes
    // to the left and top edges, the second to the right and bottom ones.
    DrawEdges(&c, 10, 10, 20, 10, 0x0000FF, 0x00FF00, kEdgeLeft | kEdgeTop);
    EXPECT_EQ(Px(10, 10), 0x0000FFu);
    EXPECT_EQ(Px(10, 18), 0x0000FFu);
    EXPECT_EQ(Px(10, 19), kGround);  // the left edge is height - 1 high
    EXPECT_EQ(Px(28, 10), 0x0000FFu);
    EXPECT_EQ(Px(29, 10), kGround);  // the top edge is width - 1 wide
    // The same area, now given by its corners. The right and bottom edges fill the two corner
    // pixels, (29, 10) and (10, 19), that the left and top edges left out.
    DrawRectEdges(&c, {10, 10, 30, 20}, 0x0000FF, 0x00FF00, kEdgeRight | kEdgeBottom);
    EXPECT_EQ(Px(29, 10), 0x00FF00u);
    EXPECT_EQ(Px(29, 19), 0x00FF00u);
    EXPECT_EQ(Px(10, 19), 0x00FF00u);
    EXPECT_EQ(Px(20, 15), kGround);
    DrawLineInColor(&c, 40, 40, 3, 1, 0xFFFFFF);
    EXPECT_EQ(Px(42, 40), 0xFFFFFFu);
    EXPECT_EQ(Px(43, 40), kGround);
}

TEST_F(DrawingHelpers, HalftoneGreysTextAndLeavesTheDotsBetween) {
    FontKey key;
    InitFontKey(&key, "System Proportional", 10, 0, 0);
    const winsys::FontAttrs attrs = *GetFontAttrs(FindOrAddFont(key));
    // With a transparent background the text leaves the ground visible between its strokes, so the
    // greying is tested over both text and ground.
    SetBackgroundMode(&c, kBackgroundTransparent);
    SetTextColorRef(&c, 0);
    const std::string text = "Greyed &label text";
    TopDownRect r{10, 10, 200, 30};
    RenderLabelText(&c, text.data(), int32_t(text.size()), &r, 0, "System Proportional", 100, 0,
                    attrs);
    const winsys::Surface before = winsys::CaptureWindow(w);
    // Copied by value, because the style is compared after FillHalftone has drawn with the same
    // context.
    const PenRecord pen = c.state->pen;
    FillHalftone(&c, 10, 10, 200, 30);
    const winsys::Surface after = winsys::CaptureWindow(w);
    const uint32_t grey = GetSysColorRef(-34);
    int32_t greyed = 0, kept = 0;
    for (int32_t y = 10; y < 30; ++y)
        for (int32_t x = 10; x < 200; ++x) {
            // The captured rows hold RGB values while GetSysColorRef gives a COLORREF. Exchanging
            // red and blue undoes itself, so the same call converts in this direction too.
            const uint32_t now = ColorRefToRgb(after.Row(y)[x]);
            // A pixel that was grey beforehand counts as kept and not as greyed, so no pixel is
            // counted twice.
            if (now == grey && ColorRefToRgb(before.Row(y)[x]) != grey) ++greyed;
            if (now == ColorRefToRgb(before.Row(y)[x])) ++kept;
        }
    // The area has 190 x 20 = 3800 pixels, so about 1900 should turn grey. The bound of 1000
    // leaves room for the exact dot pattern.
    EXPECT_GT(greyed, 1000);  // about half of the area
    EXPECT_GT(kept, 1000);
    EXPECT_EQ(Px(5, 5), kGround);  // nothing outside
    EXPECT_EQ(c.state->pen.style, pen.style);
    // The test had set the mode to transparent, yet it is opaque by now. Code that goes on to draw
    // transparent text must set the mode again.
    EXPECT_EQ(c.state->backgroundMode, kBackgroundOpaque);
    winsys::WritePng(::testing::TempDir() + "greyed_text.png", after);
}

TEST_F(DrawingHelpers, PictureButtonFaces) {
    ASSERT_NE(MakePicture(), nullptr);
    const uint32_t light = g_screen_metrics.buttonLight;
    const uint32_t dark = g_screen_metrics.buttonDark;
    const uint32_t face = g_screen_metrics.buttonMiddle;
    ASSERT_NE(light, dark);
    // 20 x 16 faces: the 8 x 6 picture's offset is (6, 5).
    const TopDownRect raised{10, 10, 30, 26}, pressed{40, 10, 60, 26}, flat{70, 10, 90, 26},
        disabled{100, 10, 120, 26};
    // The three flags are pressed, enabled and raised, in that order.
    DrawPictureButtonFace(&c, picture, false, true, true, raised);
    DrawPictureButtonFace(&c, picture, true, true, false, pressed);
    DrawPictureButtonFace(&c, picture, false, true, false, flat);
    DrawPictureButtonFace(&c, picture, false, false, true, disabled);

    EXPECT_EQ(Px(10, 10), light);
    EXPECT_EQ(Px(29, 25), dark);
    // The picture is centered: (20 - 8) / 2 = 6 and (16 - 6) / 2 = 5, so in the face at (10, 10)
    // it covers (16, 15) to (23, 20). The checks at (15, 15) and (24, 21) lie just outside.
    EXPECT_EQ(Px(16, 15), kPictureColor);  // the picture's top-left pixel
    EXPECT_EQ(Px(15, 15), face);
    EXPECT_EQ(Px(23, 20), kPictureColor);  // its bottom-right pixel
    EXPECT_EQ(Px(24, 21), face);

    EXPECT_EQ(Px(40, 10), dark);  // pressed: the shadow on the left and top
    EXPECT_EQ(Px(59, 25), light);
    EXPECT_EQ(Px(41, 11), face);  // the inner ring of a flat pressed button
    // Centering alone would put the corner at (46, 15). The pressed face shifts the picture by one
    // pixel, which leaves the face color there.
    EXPECT_EQ(Px(47, 16), kPictureColor);  // one pixel right and down
    EXPECT_EQ(Px(46, 15), face);

    EXPECT_EQ(Px(70, 10), face);  // enabled, not raised: face-colored edges
    EXPECT_EQ(Px(89, 25), face);

    // Disabled and not pressed: no edges, and the face greyed: part of the picture's pixels
    // took the dialog background color.
    EXPECT_NE(Px(100, 10), light);
    EXPECT_NE(Px(119, 25), dark);
    int32_t red = 0;
    for (int32_t y = 15; y < 21; ++y)
        for (int32_t x = 106; x < 114; ++x) red += Px(x, y) == kPictureColor;
    // The loop covers exactly the 48 pixels of the picture, from (106, 15) to (113, 20). Some but
    // not all must have kept their color, which tells greying apart from both a full overwrite and
    // no greying.
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 48);
    winsys::WritePng(::testing::TempDir() + "picture_button_faces.png", winsys::CaptureWindow(w));
}

TEST(MapWindowsFontName, MapsTheSystemNamesOfOtherPlatforms) {
    struct Case {
        const char* face;
        int result;
        const char* mapped;
        bool defaultSize;
    } cases[] = {
        {"MS SANS SERIF", 1, "System Proportional", true},
        {"system", 1, "System Proportional", true},
        {"Fixed-ANSI", 1, "System Monospaced", false},
        {"oem fixed font", 1, "System Monospaced", false},
        {"Courier", 0, "Courier", false},
    };
    for (const Case& k : cases) {
        // The name is replaced in place, so it needs a writable buffer with room for the longest
        // mapped name. Zero filling and copying at most 31 characters keep it terminated.
        char face[32] = {};
        std::strncpy(face, k.face, sizeof face - 1);
        // Flags and size start with odd values so that a change can be seen. The flags must come
        // back as 0 even for a name that is not mapped.
        uint32_t flags = 0xFFFF;
        int32_t size = 123;
        EXPECT_EQ(MapWindowsFontName(&flags, face, &size), k.result) << k.face;
        EXPECT_EQ(flags, 0u);
        EXPECT_STREQ(face, k.mapped);
        // The size is compared only where it must stay as it was: for names that do not ask for
        // the default size, or when no positive default size is set.
        if (!k.defaultSize || g_screen_metrics.defaultPointSize <= 0)
            EXPECT_EQ(size, 123) << k.face;
    }
}

// Adds a hand-made form record whose handles both name the canvas window, so outlines drawn for
// the form land where Px can read them.
class DragOutlines : public DrawingHelpers {
  protected:
    void SetUp() override {
        DrawingHelpers::SetUp();
        std::memset(&form, 0, sizeof form);
        form.object_type = kTypeForm;
        form.frame_handle = form.client_handle = w;
        // With this mix each drawing combines the color with what is there, and since a ^ b ^ b =
        // a, drawing the same outline again restores the pixels.
        SetPropertyField(form.property_words, kPropMix, 7);  // exclusive-or
        SetPropertyField(form.property_words, kPropPenWidth, 1);
        SetPropertyField(form.property_words, kPropScaleMode, 3);  // pixels
        SetPropertyField(form.property_words, kPropBackStyle, 2);
    }
    WindowRecord form;
};

TEST_F(DragOutlines, DrawnTwiceTheyLeaveThePixelsAsTheyWere) {
    BrushRecord b;
    FillRectWithBrush(&c, {40, 40, 120, 100}, *MakeSolidBrush(&b, 0x3399CC));
    const winsys::Surface before = winsys::CaptureWindow(w);
    // An empty list still returns 0, but it does not switch outline drawing on.
    EXPECT_EQ(DrawDragOutlines(&form, 0, 0, 0x0000FF, 0), 0);  // empty list: nothing
    EXPECT_FALSE(IsOutlineDrawingOn());
    // Passing true empties the list and adds nothing, as the count of 2 after the next two calls
    // shows. Passing false appends a rectangle.
    EXPECT_EQ(AddDragRectangle(true, 0, 0, 0, 0), 0);
    EXPECT_EQ(AddDragRectangle(false, 20, 20, 100, 70), 0);
    EXPECT_EQ(AddDragRectangle(false, 60, 60, 180, 150), 0);
    EXPECT_EQ(DragRectangleCount(), 2);

    EXPECT_EQ(DrawDragOutlines(&form, 10, 5, 0x0000FF, 0), 0);
    EXPECT_TRUE(IsOutlineDrawingOn());
    const winsys::Surface drawn = winsys::CaptureWindow(w);
    winsys::WritePng(::testing::TempDir() + "drag_outlines.png", drawn);
    // Corner (20, 20) plus the offset (10, 5) is (30, 25). The second rectangle's corner goes from
    // (60, 60) to (70, 65), inside the filled area.
    EXPECT_EQ(Px(30, 25), kGround ^ 0x0000FF);  // the first rectangle's corner, moved
    EXPECT_EQ(Px(70, 65), 0x3399CC ^ 0x0000FF);  // the second one's over the filled area
    EXPECT_EQ(Px(50, 50), 0x3399CCu);             // hollow
    // A second call with another color still draws in the first one, and takes it away.
    EXPECT_EQ(DrawDragOutlines(&form, 10, 5, 0x00FF00, 0), 0);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    EndOutlineDrawing();
    EXPECT_FALSE(IsOutlineDrawingOn());

    // Moving: drawn at the old offset, then at the new one.
    DrawDragOutlines(&form, 0, 0, 0x0000FF, 0);
    DrawDragOutlines(&form, 0, 0, 0x0000FF, 0);
    // The list keeps the original corners and the offset is not accumulated: (20, 20) with 30
    // added gives (50, 50).
    DrawDragOutlines(&form, 30, 30, 0x0000FF, 0);
    EXPECT_EQ(Px(50, 50), 0x3399CC ^ 0x0000FF);
    DrawDragOutlines(&form, 30, 30, 0x0000FF, 0);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    // Releasing the outline context ends outline drawing as well, just as EndOutlineDrawing does.
    ReleaseOutlinePS();
    EXPECT_FALSE(IsOutlineDrawingOn());
}

TEST_F(DragOutlines, SingleRectanglesPlainAndThick) {
    const winsys::Surface before = winsys::CaptureWindow(w);
    EXPECT_EQ(DrawOutlineRect(&form, 10, 10, 90, 60, 0xFF0000, 0), 0);
    EXPECT_EQ(Px(10, 10), kGround ^ 0xFF0000);
    EXPECT_EQ(DrawOutlineRect(&form, 10, 10, 90, 60, 0xFF0000, 0), 0);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    // The color argument is 0, yet the pixels change by 0xC0C0C0: the thick style brings its own
    // color.
    EXPECT_EQ(DrawOutlineRect(&form, 100, 20, 200, 120, 0, kOutlineThickXor), 0);
    EXPECT_EQ(Px(101, 21), kGround ^ 0xC0C0C0);  // bands of 60 twips: 4 pixels
    // Ten pixels in from the corner is beyond the 4-pixel band, so the ground is untouched.
    EXPECT_EQ(Px(110, 30), kGround);
    winsys::WritePng(::testing::TempDir() + "drag_thick_frame.png", winsys::CaptureWindow(w));
    EXPECT_EQ(DrawOutlineRect(&form, 100, 20, 200, 120, 0, kOutlineThickXor), 0);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    // Twips are converted in the object's scale mode: 150 twips are 10 pixels.
    EndOutlineDrawing();
    SetPropertyField(form.property_words, kPropScaleMode, 1);
    // At 15 twips to the pixel the outline runs from 10 to 40 pixels both ways.
    EXPECT_EQ(DrawOutlineRect(&form, 150, 150, 600, 600, 0x0000FF, 0), 0);
    EXPECT_EQ(Px(10, 10), kGround ^ 0x0000FF);
    EXPECT_EQ(DrawOutlineRect(&form, 150, 150, 600, 600, 0x0000FF, 0), 0);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
}

}  // namespace

}  // namespace desktop
