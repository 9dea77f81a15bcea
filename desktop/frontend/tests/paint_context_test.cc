/*
 * Checks the drawing and measuring wrapper by painting into a visible window and reading its
 * pixels back. The fixture opens a 120 by 90 window, takes a paint context on it and covers it
 * with a known ground color, so Painted() can find the box a test has changed. Pens, brushes,
 * colors and fonts selected into the shared context stay in force for the following calls, which
 * makes the order of selecting and drawing matter. Other tests look at color, pen and brush
 * records, at text measurements and at a whole scene compared with a stored image. Wrapper
 * coordinates count from the top, whereas window system rectangles count from the bottom.
 */
#include <cstdlib>
#include <string>

#include "desktop/frontend/windows/colors.h"
#include "frontend_fixture.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// Painted() compares against this value, so anything drawn in the same color would go unnoticed.
constexpr uint32_t kGround = 0x00C08040;  // COLORREF of the background every test starts on

class PaintContextTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // The extra window data has to reach four bytes past object_offset, or the object's window
        // word would lie outside it.
        ASSERT_TRUE(RegisterWindowClass("nx_canvas", Plain, g_window_words.object_offset + 4, 0));
        w = CreateStdWindow(0, 0, "nx_canvas", "", winsys::WS_VISIBLE, 10, 10, 120, 90, 0, 0,
                            nullptr, nullptr);
        ASSERT_NE(w, 0u);
        // Messages from creating the window are handled before the ground is filled, so they
        // cannot disturb it later.
        Drain();
        ASSERT_NE(GetWindowPS(&c, w), 0u);
        BrushRecord b;
        FillRectWithBrush(&c, {0, 0, 120, 90}, *MakeSolidBrush(&b, kGround));
    }
    void TearDown() override {
        ReleasePS(&c);
        FrontendTest::TearDown();
    }
    uint32_t Px(int x, int y) { return PixelAt(w, x, y); }
    // The top-down rectangle of pixels that differ from the ground, or an empty one.
    TopDownRect Painted() {
        // Starts inside out, so the first differing pixel sets all four edges, and a right edge
        // still below zero means none was found. Right and bottom are exclusive: a single pixel at
        // (4, 7) gives {4, 7, 5, 8}.
        TopDownRect r{1000, 1000, -1, -1};
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                if (Px(x, y) != kGround) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r.right < 0 ? TopDownRect{} : r;
    }
    winsys::Hwnd w = 0;
    PaintContext c;
};

TEST(ColorsTest, ColorRefsSwapRedAndBlue) {
    EXPECT_EQ(ColorRefToRgb(0x0000FF), 0xFF0000u);
    EXPECT_EQ(ColorRefToRgb(0xFFFFFF), 0xFFFFFFu);
    // Converting twice restores the color but loses the top byte: 0xAB123456 becomes 0x563412 and
    // then 0x123456.
    EXPECT_EQ(ColorRefToRgb(ColorRefToRgb(0xAB123456)), 0x00123456u);
}

TEST_F(PaintContextTest, SystemColorsAndRecordMakers) {
    EXPECT_EQ(GetSysColorRef(-4), 0xE0FFFFu);
    EXPECT_EQ(GetSysColorRef(-5), 0u);
    // The system answers with red in the high byte, so the expected value needs the swap before it
    // can equal a COLORREF.
    EXPECT_EQ(GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND),
              ColorRefToRgb(winsys::QuerySysColor(-32)));
    EXPECT_EQ(g_screen_metrics.buttonMiddle, GetSysColorRef(winsys::SYSCLR_BUTTONMIDDLE));
    // 1440 twips to the inch at 96 pixels to the inch give 15.
    EXPECT_EQ(g_screen_metrics.twipsPerPixelX, 15);

    struct PenCase {
        int code;
        int32_t style;
        uint32_t color;
        uint8_t flag;
    } pens[] = {{6, kPenSolid, 0xFFFFFF, 1}, {7, kPenSolid, 0, 1}, {0, kPenNone, 0, 0}};
    for (const PenCase& pc : pens) {
        PenRecord p;
        MakeStockPen(&p, pc.code);
        EXPECT_EQ(p.style, pc.style);
        EXPECT_EQ(p.color, pc.color);
        EXPECT_EQ(p.flag, pc.flag);
    }
    PenRecord p;
    // The flag does not follow from the style alone: MakePen sets 1 for kPenNone, while the stock
    // pen of code 0 has the same style and flag 0.
    EXPECT_EQ(MakePen(&p, kPenNone, 2, 5)->flag, 1);
    EXPECT_EQ(MakePen(&p, kPenDot, 2, 5)->flag, 0);

    // Code 5 stands apart with flag 0 and box 2; it is the hollow brush that the outline tests
    // select. Code 9 also keeps the color but gets the flag and box of a solid brush.
    struct BrushCase {
        int code;
        uint32_t color;
        uint8_t flag;
        int32_t box;
    } brushes[] = {{0, 0xFFFFFF, 1, 3},
                   {2, 0x808080, 1, 3},
                   {3, 0x404040, 1, 3},
                   {4, 0, 1, 3},
                   {1, GetSysColorRef(-40), 1, 3},
                   {5, 0x123456, 0, 2},
                   {9, 0x123456, 1, 3}};
    for (const BrushCase& bc : brushes) {
        BrushRecord b;
        b.color = 0x123456;  // codes 5 and above keep the color
        MakeSystemColorBrush(&b, bc.code);
        EXPECT_EQ(b.color, bc.color) << bc.code;
        EXPECT_EQ(b.flag, bc.flag) << bc.code;
        EXPECT_EQ(b.box, bc.box) << bc.code;
        EXPECT_EQ(b.mix, kBrushMixNormal);
    }
}

TEST_F(PaintContextTest, FillsUseTopDownRectangles) {
    BrushRecord b;
    SelectBrushRecord(&c, *MakeSolidBrush(&b, 0x0000FF));
    FillRectTopDown(&c, {5, 5, 5, 40});  // empty
    EXPECT_EQ(Painted(), TopDownRect{});
    // Right and bottom are exclusive, so this paints columns 0 to 2 of rows 0 and 1. Counted from
    // the bottom, the same numbers would land in rows 88 and 89.
    FillRectTopDown(&c, {0, 0, 3, 2});
    EXPECT_EQ(Painted(), (TopDownRect{0, 0, 3, 2}));
    EXPECT_EQ(Px(0, 0), 0x0000FFu);
}

TEST_F(PaintContextTest, FreshContextFillsNothingAndEmptyPenShrinksTheFill) {
    FillRectTopDown(&c, {0, 0, 50, 50});  // the empty brush of a fresh context
    EXPECT_EQ(Painted(), TopDownRect{});
    PenRecord none;
    SelectPenRecord(&c, *MakeStockPen(&none, 0));
    BrushRecord b;
    SelectBrushRecord(&c, *MakeSolidBrush(&b, 0x00FF00));
    // The fill covers columns 10 to 28 and rows 20 to 38, one less each way than FillRectTopDown
    // would paint for the same numbers.
    DrawRectangle(&c, 10, 20, 30, 40);
    EXPECT_EQ(Painted(), (TopDownRect{10, 20, 29, 39}));  // (left, top) .. (right-2, bottom-2)
}

TEST_F(PaintContextTest, HollowBrushOutlinesAndLeavesPolygonsOpen) {
    BrushRecord hollow;
    SelectBrushRecord(&c, *MakeSystemColorBrush(&hollow, 5));
    PenRecord pen;
    SelectPenRecord(&c, *MakePen(&pen, kPenSolid, 1, 0x000000));
    // The one-pixel outline runs from 10 to 29 in both directions, so (30, 30) keeps the ground,
    // and the hollow brush leaves the middle alone.
    DrawRectangle(&c, 10, 10, 30, 30);
    EXPECT_EQ(Px(10, 10), 0u);
    EXPECT_EQ(Px(29, 29), 0u);
    EXPECT_EQ(Px(20, 20), kGround);
    EXPECT_EQ(Px(30, 30), kGround);
    // The point (55, 15) lies well inside this triangle, so it shows whether the polygon was
    // filled: not with the hollow brush, but with the solid one.
    TopDownPoint tri[3] = {{50, 10}, {90, 10}, {50, 50}};
    DrawPolygon(&c, tri, 3);
    EXPECT_EQ(Px(50, 10), 0u);
    EXPECT_EQ(Px(55, 15), kGround);
    BrushRecord solid;
    SelectBrushRecord(&c, *MakeSolidBrush(&solid, 0xFF0000));
    DrawPolygon(&c, tri, 3);
    EXPECT_EQ(Px(55, 15), 0xFF0000u);
    // Too few points are answered differently: one point gives 1 from the polygon and 0 from the
    // polyline.
    EXPECT_EQ(DrawPolygon(&c, tri, 1), 1);
    EXPECT_EQ(DrawPolyline(&c, tri, 1), 0);
}

TEST_F(PaintContextTest, XorFrameAndDottedRectangleEraseThemselves) {
    BrushRecord b;
    // The dotted rectangle further down crosses this square, so its erasing is tested over two
    // colors.
    FillRectWithBrush(&c, {20, 20, 60, 60}, *MakeSolidBrush(&b, 0x3399CC));
    winsys::Surface before = winsys::CaptureWindow(w);
    const uint32_t brush_color = c.state->brush.color;
    DrawXorFrame(&c, 5, 5, 100, 80);
    winsys::Surface once = winsys::CaptureWindow(w);
    EXPECT_FALSE(once == before);
    // Each color byte is flipped with 0xC0, which turns 0xC08040 into 0x004080. The frame covers
    // pixels 5 to 8 from the corner, so 6 is inside it and 10 is past it.
    EXPECT_EQ(Px(6, 6), kGround ^ 0xC0C0C0);  // g = 60 / 15 = 4 pixels of frame
    EXPECT_EQ(Px(10, 10), kGround);
    // The same coordinates are needed the second time, since XOR restores a pixel only where it is
    // applied twice.
    DrawXorFrame(&c, 5, 5, 100, 80);
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    DrawDottedRect(&c, {3, 3, 50, 50});
    EXPECT_FALSE(winsys::CaptureWindow(w) == before);
    DrawDottedRect(&c, {3, 3, 50, 50});
    EXPECT_TRUE(winsys::CaptureWindow(w) == before);
    // The state the frame changed is back as it was.
    EXPECT_EQ(c.state->rop, 13);
    EXPECT_EQ(c.state->brush.color, brush_color);
}

TEST_F(PaintContextTest, EmptyTextPaintsOnlyTheOpaqueRectangle) {
    SetBackColorRef(&c, 0x00FFFF);
    TopDownRect r{10, 10, 40, 20};
    // No characters are given, yet the opaque option still fills exactly r, using the back color
    // rather than the selected brush.
    DrawTextAt(&c, 10, 10, winsys::CHS_OPAQUE, &r, "", 0, nullptr);
    EXPECT_EQ(Painted(), r);
    EXPECT_EQ(Px(10, 10), 0x00FFFFu);
}

TEST_F(PaintContextTest, TextOnTheEntryFieldColorIsAnAreaFill) {
    // Without clipping, ordinary opaque text paints its whole character cells; on the entry-field
    // color only the rectangle is filled and the characters have no cell background.
    uint32_t entry = GetSysColorRef(winsys::SYSCLR_ENTRYFIELD);
    ASSERT_NE(entry, 0xFFFFFFu);
    TopDownRect half{0, 0, 100, 8};  // the upper half of the text cell only
    SetBackColorRef(&c, 0x00FF00);
    DrawTextAt(&c, 0, 0, 0, &half, "MM", 2, nullptr);
    EXPECT_EQ(Px(1, 12), 0x00FF00u);  // cell background below the rectangle painted
    FillRectTopDown(&c, {0, 0, 120, 90});
    BrushRecord b;
    // The ground has to be put back, or the green cell background of the first call would still be
    // at (1, 12) and spoil the last check.
    FillRectWithBrush(&c, {0, 0, 120, 90}, *MakeSolidBrush(&b, kGround));
    SetBackColorRef(&c, entry);
    DrawTextAt(&c, 0, 0, 0, &half, "MM", 2, nullptr);
    EXPECT_EQ(Px(99, 1), entry);    // the rectangle is filled, beyond the text too
    EXPECT_EQ(Px(1, 12), kGround);  // the cell below the rectangle is not
}

TEST_F(PaintContextTest, MeasuringFollowsTheFontMetrics) {
    TextSize t;
    QueryTextExtent(&c, "Hello", 5, &t);
    int32_t widths[256];
    EXPECT_EQ(GetCharWidthTable(&c, widths), 1);
    // The extent is the plain sum of the single character widths, with l counted twice.
    EXPECT_EQ(t.width, widths['H'] + widths['e'] + 2 * widths['l'] + widths['o']);
    EXPECT_EQ(t.height, 16);
    EXPECT_EQ(GetCharHeight(&c), 16);
    EXPECT_EQ(GetFontLeading(&c), 2);
    // The tilde marks the mnemonic and takes up no width, so five characters measure like the four
    // of File.
    EXPECT_EQ(TextWidthNoMnemonic(&c, "~File", 5), GetTextWidth(&c, "File", 4));
    // Preset to -1 so that the 0 checked below must have been written by the call.
    int32_t overhang = -1;
    EXPECT_EQ(QueryTextBoxWidths(&c, "ab", 0, &overhang), 0);
    EXPECT_EQ(overhang, 0);
    TextMetricsRecord tm;
    QueryTextMetrics(&c, &tm);
    EXPECT_EQ(tm.ascent, 12);
    EXPECT_EQ(tm.height, 16);
    EXPECT_EQ(tm.weight, 400);
    // The low bit is set for a proportional font and clear for a fixed-pitch one, the reverse of
    // what the word pitch suggests.
    EXPECT_EQ(tm.pitchAndFamily & 1, 1);
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    SelectLogicalFont(&c, mono, 2);
    QueryTextMetrics(&c, &tm);
    EXPECT_EQ(tm.pitchAndFamily & 1, 0);
    // Four characters of 8 pixels each.
    EXPECT_EQ(GetTextWidth(&c, "abcd", 4), 32);
}

TEST_F(PaintContextTest, MeasuringWithoutASpaceGivesZero) {
    PaintContext none;
    // The state pointer is valid but no space was acquired, so the measuring calls have a record
    // to read and no font to ask.
    none.state = &none.own;  // no presentation space behind it
    TextSize t{-1, -1};
    QueryTextExtent(&none, "Hello", 5, &t);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(t.height, 0);
    int32_t overhang = -1;
    EXPECT_EQ(QueryTextBoxWidths(&none, "ab", 2, &overhang), 0);
    EXPECT_EQ(overhang, 0);
}

TEST_F(PaintContextTest, WrappedTextMeasuresAndStopsAtAThousandLines) {
    TopDownRect r{0, 0, 100, 0};
    DrawWrappedText(&c, "ab\r\nc", 5, &r, winsys::DT_QUERYEXTENT);
    // The carriage return and line feed count as one break: two lines of 16 make 32, and the width
    // is that of the longer line.
    EXPECT_EQ(r, (TopDownRect{0, 0, GetTextWidth(&c, "ab", 2), 32}));
    r = {0, 0, 30, 0};
    DrawWrappedText(&c, "aa bb cc", 8, &r, winsys::DT_QUERYEXTENT | winsys::DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 48);  // one word per line at this width
    std::string many;
    for (int i = 0; i < 1001; ++i) many += "x\n";
    int alarms = winsys::AlarmCount();
    r = {0, 0, 100, 0};
    DrawWrappedText(&c, many.data(), int32_t(many.size()), &r, winsys::DT_QUERYEXTENT);
    // The 1001st line is not measured: the call stops after 1000, sounds three alarms and reports
    // the height reached so far, 16000.
    EXPECT_EQ(winsys::AlarmCount() - alarms, 3);
    EXPECT_EQ(r.bottom, 1000 * 16);
}

TEST_F(PaintContextTest, BeginPaintAnswersTheUpdateRectangleTopDown) {
    ReleasePS(&c);
    // With a height of 90, the bottom-up top edge 80 becomes 90 - 80 = 10 and the bottom edge 70
    // becomes 90 - 70 = 20.
    winsys::Rect part{10, 70, 30, 80};  // bottom-up: rows 10..19 from the top of a 90-high window
    winsys::InvalidateRect(w, &part, false);
    winsys::Rect upd;
    PaintContext p;
    ASSERT_NE(BeginPaintPS(&p, w, &upd), 0u);
    EXPECT_EQ(upd, (winsys::Rect{10, 10, 30, 20}));  // left, top, right, bottom
    BrushRecord b;
    // Aims at the whole window, but painting is clipped to the update region, so only the
    // invalidated part turns black.
    FillRectWithBrush(&p, {0, 0, 120, 90}, *MakeSolidBrush(&b, 0));
    EndPaintPS(&p, w);
    // Takes a context again because TearDown releases c.
    GetWindowPS(&c, w);
    EXPECT_EQ(Painted(), (TopDownRect{10, 10, 30, 20}));
}

// A small scene through the wrapper, compared with the image kept in the repository.
// Regenerate it only on purpose: NX_UPDATE_GOLDEN=1 writes the file instead of comparing.
TEST_F(PaintContextTest, SceneMatchesTheGoldenImage) {
    PenRecord pen;
    BrushRecord brush;
    SelectPenRecord(&c, *MakePen(&pen, kPenSolid, 1, 0x000000));
    SelectBrushRecord(&c, *MakeSolidBrush(&brush, 0xFFFFFF));
    DrawRectangle(&c, 2, 2, 60, 40);
    SelectPenRecord(&c, *MakePen(&pen, kPenSolid, 3, 0x0000C0));
    SelectBrushRecord(&c, *MakePatternBrush(&brush, 2, 0x008000));
    DrawRectangle(&c, 64, 2, 118, 40);
    SelectPenRecord(&c, *MakePen(&pen, kPenInsideFrame, 4, 0x800080));
    SelectBrushRecord(&c, *MakeSystemColorBrush(&brush, 5));
    TopDownPoint quad[4] = {{70, 46}, {116, 46}, {116, 86}, {70, 86}};
    DrawPolygon(&c, quad, 4);
    SelectPenRecord(&c, *MakePen(&pen, kPenSolid, 2, 0x00A0FF));
    TopDownPoint zig[4] = {{4, 86}, {20, 60}, {36, 86}, {52, 60}};
    DrawPolyline(&c, zig, 4);
    SetTextColorRef(&c, 0x000000);
    SetBackColorRef(&c, 0xFFFFFF);
    DrawTextAt(&c, 6, 6, 0, nullptr, "Norvex", 6, nullptr);
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    SelectLogicalFont(&c, mono, 1);
    // From here on text leaves the background between its strokes alone, unlike the opaque text
    // drawn before.
    SetBackgroundMode(&c, kBackgroundTransparent);
    SetTextColorRef(&c, 0x0000FF);
    TopDownRect box{6, 22, 58, 38};
    DrawTextInRect(&c, "~Mono", 5, &box, winsys::DT_CENTER);
    DrawDottedRect(&c, {4, 44, 60, 56});
    DrawXorFrame(&c, 62, 44, 68, 88);
    winsys::Surface got = winsys::CaptureWindow(w);
    // The path is relative, so the test has to run from the directory that contains tests.
    const std::string golden = "tests/golden/paint_scene.png";
    // Only the presence of the variable counts; whatever its value is, the image is written.
    if (std::getenv("NX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(winsys::WritePng(golden, got));
        // Skipping ends the test here, so a run that rewrites the image is not reported as a
        // successful comparison.
        GTEST_SKIP() << "golden image rewritten";
    }
    winsys::Surface want;
    ASSERT_TRUE(winsys::ReadPng(golden, &want)) << "missing " << golden;
    // Sizes must match before the loop below, which indexes both images with the bounds of the
    // captured one.
    ASSERT_EQ(want.Width(), got.Width());
    ASSERT_EQ(want.Height(), got.Height());
    // Counts every differing pixel instead of stopping at the first, so a failure shows its
    // extent. The top byte is masked off because it is not part of the color.
    int differing = 0;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x)
            if ((got.Row(y)[x] & 0xFFFFFF) != (want.Row(y)[x] & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0) << "see the scene with NX_UPDATE_GOLDEN=1 and compare";
}

}  // namespace

}  // namespace desktop
