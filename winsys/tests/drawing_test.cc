/*
 * Draws through presentation spaces on a headless desktop and compares the pixels that come out,
 * read singly in window coordinates or as captures of a window or the desktop. Y grows upward, so
 * the top of a rectangle is its larger y; FillRect leaves out the right and top edges, while Box
 * includes both corners. DrawingTest keeps one window and one space, whose colors, mixes, clips
 * and current position carry over from call to call, so the order of calls within a test matters.
 * SceneTest starts without windows, for tests that need several or a size of their own. Clipping
 * tests take one capture before and one after drawing, and predict for every desktop pixel whether
 * it changed.
 */
#include <unistd.h>

#include <cstdio>

#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/pres_space_testing.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

// Draws nothing itself, so that the colors a test looks for come from its own calls.
MResult Plain(Hwnd h, uint32_t m, MParam a, MParam b) {
    return DefWindowProc(h, m, a, b);
}

// One window of 100 x 80 at (20, 20) on the desktop, filled with 0x336699. A test reads that color
// as "not drawn on". Window pixel (0, 0) is therefore desktop pixel (20, 20).
class DrawingTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_TRUE(RegisterClass("plain", Plain, 0, 0));
        w = CreateWindow(kDesktop, "plain", "", WS_VISIBLE, 20, 20, 100, 80, 0, HWND_TOP, 0,
                         nullptr);
        // Handles the messages of the creation first, so that no painting left over from it comes
        // after the fill below.
        Drain();
        hps = GetPS(w);
        SetRgbMode(hps, true);
        FillRect(hps, {0, 0, 100, 80}, 0x336699);
    }
    void TearDown() override {
        // The space belongs to the session, so it is given back before the base class ends it.
        ReleasePS(hps);
        WinsysTest::TearDown();
    }
    // Takes window coordinates and answers 0x00RRGGBB, or 0xFFFFFFFF for a point outside.
    uint32_t Px(int x, int y) { return QueryPixel(hps, {x, y}); }
    Hwnd w = 0;
    Hps hps = 0;
};

TEST_F(DrawingTest, MixesFollowTheirFormulas) {
    // Between them the two values hold all four pairs of source and destination bits, so each of
    // the 16 formulas gives a different result. kSubtract, for example, gives 0x330522 and kXor
    // 0x33A566.
    const uint32_t s = 0x00F0CC, d = 0x3355AA;
    struct Case {
        Mix mix;
        uint32_t want;
    } cases[] = {
        {Mix::kZero, 0},
        {Mix::kNotMergeSrc, ~(s | d)},
        {Mix::kSubtract, ~s & d},
        {Mix::kNotCopySrc, ~s},
        {Mix::kMaskSrcNot, s & ~d},
        {Mix::kInvert, ~d},
        {Mix::kXor, s ^ d},
        {Mix::kNotMaskSrc, ~(s & d)},
        {Mix::kAnd, s & d},
        {Mix::kNotXorSrc, ~(s ^ d)},
        {Mix::kLeaveAlone, d},
        {Mix::kMergeNotSrc, ~s | d},
        {Mix::kOverpaint, s},
        {Mix::kMergeSrcNot, s | ~d},
        {Mix::kOr, s | d},
        {Mix::kOne, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // The destination is set anew in each round, since the previous mix has changed this
        // pixel.
        FillRect(hps, {0, 0, 1, 1}, int32_t(d));
        LineBundle lb = QueryLineBundle(hps);
        lb.color = int32_t(s);
        lb.mix = c.mix;
        SetLineBundle(hps, lb);
        Move(hps, {0, 0});
        Line(hps, {0, 0});  // a line of one pixel
        // The complements also set the top byte: ~d is 0xFFCCAA55, of which only 0xCCAA55 is
        // color.
        EXPECT_EQ(Px(0, 0), c.want & 0xFFFFFF) << int(c.mix);
    }
}

TEST_F(DrawingTest, BoxCornersAreInclusiveAndOutlineComesOnTop) {
    SetColor(hps, 0xFF0000);
    Move(hps, {10, 10});
    // Covers x 10 to 13 and y 10 to 12, that is 4 x 3 pixels; the two background checks below lie
    // one pixel past the far corner.
    Box(hps, {13, 12}, kBoxFill);
    EXPECT_EQ(Px(10, 10), 0xFF0000u);
    EXPECT_EQ(Px(13, 12), 0xFF0000u);
    EXPECT_EQ(Px(14, 12), 0x336699u);
    EXPECT_EQ(Px(13, 13), 0x336699u);
    // SetColor gave lines and areas the same red. Changing only the area color lets the next box
    // tell its outline from its inside.
    AreaBundle ab = QueryAreaBundle(hps);
    ab.color = 0x00FF00;
    SetAreaBundle(hps, ab);
    Move(hps, {20, 20});
    Box(hps, {24, 24}, kBoxFill | kBoxOutline);
    EXPECT_EQ(Px(20, 20), 0xFF0000u);  // outline in the line color
    EXPECT_EQ(Px(22, 22), 0x00FF00u);  // inside in the area color
}

TEST_F(DrawingTest, XorFrameTwiceLeavesTheSurfaceUnchanged) {
    // Some variety under the frame, and a frame whose sides overlap at the corners.
    SetColor(hps, 0xABCDEF);
    Move(hps, {0, 0});
    Line(hps, {99, 79});
    // Taken after the diagonal, so that it is part of what must come back.
    Surface before = CaptureDesktop();
    SetMix(hps, Mix::kXor);
    SetColor(hps, 0xC0C0C0);
    // XOR with the same color undoes itself only if both passes touch the same pixels. The width
    // of 5 set in the first pass is still in force when the second draws its Box, so the test also
    // needs Box to ignore geomWidth.
    for (int pass = 0; pass < 2; ++pass) {
        Move(hps, {5, 5});
        Box(hps, {60, 50}, kBoxOutline | kBoxFill);
        LineBundle lb = QueryLineBundle(hps);
        lb.geomWidth = 5;
        SetLineBundle(hps, lb);
        BeginPath(hps);
        Move(hps, {10, 40});
        Line(hps, {70, 40});
        Line(hps, {70, 10});
        EndPath(hps);
        StrokePath(hps);
        if (pass == 0) {
            // Without this check, drawing nothing at all would pass too.
            EXPECT_FALSE(CaptureDesktop() == before);
        }
    }
    EXPECT_TRUE(CaptureDesktop() == before);
}

TEST_F(DrawingTest, ClippedPixelsStayUntouched) {
    // A child with the parent clipping its children: the child's pixels are out of reach.
    Hwnd kid = CreateWindow(w, "plain", "", WS_VISIBLE, 40, 30, 20, 20, 0, HWND_TOP, 0, nullptr);
    SetWindowBits(w, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    Hps kps = GetPS(kid);
    SetRgbMode(kps, true);
    FillRect(kps, {0, 0, 20, 20}, 0x111111);
    ReleasePS(kps);
    // Cuts off the columns 90 to 99; the next call then takes a 10 x 10 hole out of what is left.
    IntersectClipRect(hps, {0, 0, 90, 80});
    ExcludeClipRect(hps, {0, 0, 10, 10});
    // Taken once the child has its own color, so that any pixel drawn over the child shows as a
    // difference.
    Surface before = CaptureDesktop();
    FillRect(hps, {-50, -50, 500, 500}, 0xFFFFFF);
    Surface after = CaptureDesktop();
    // Walks the whole desktop, not just the window, so that a pixel drawn outside the window is
    // caught as well.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Desktop (60, 50), for example, is window (40, 30), the first pixel of the child, and
            // must be unchanged.
            Point p{x - 20, y - 20};  // window coordinates
            bool inWindow = p.x >= 0 && p.x < 90 && p.y >= 0 && p.y < 80;
            bool inHole = p.x < 10 && p.y < 10;
            bool inKid = p.x >= 40 && p.x < 60 && p.y >= 30 && p.y < 50;
            bool drawn = inWindow && !inHole && !inKid;
            uint32_t got = after.Get(x, y) & 0xFFFFFF;
            if (drawn)
                ASSERT_EQ(got, 0xFFFFFFu) << x << "," << y;
            else
                ASSERT_EQ(after.Get(x, y), before.Get(x, y)) << x << "," << y;
        }
}

TEST_F(DrawingTest, PaintingIsClippedToTheUpdateRegion) {
    Rect part{10, 10, 20, 20};
    InvalidateRect(w, &part, false);
    Rect upd;
    Hps p = BeginPaint(w, 0, &upd);
    EXPECT_EQ(upd, part);
    SetRgbMode(p, true);
    FillRect(p, {0, 0, 100, 80}, 0x000000);
    EndPaint(p);
    // Read through the fixture's own space, which is not limited to the update region as the paint
    // space was.
    EXPECT_EQ(Px(15, 15), 0u);
    EXPECT_EQ(Px(25, 15), 0x336699u);
    EXPECT_FALSE(QueryUpdateRect(w, &upd));  // validated
}

TEST_F(DrawingTest, TextExtentsMatchTheBuiltInFonts) {
    Point box[5];
    ASSERT_TRUE(QueryTextBox(hps, "Hello", box));
    FontMetrics fm;
    ASSERT_TRUE(QueryFontMetrics(hps, &fm));
    EXPECT_EQ(fm.face, "System Proportional");
    EXPECT_EQ(fm.maxAscender, 12);
    EXPECT_EQ(fm.maxDescender, 4);
    int32_t widths[256];
    ASSERT_TRUE(QueryWidthTable(hps, 0, 256, widths));
    // The advance of a string is the plain sum of its character widths, with no kerning.
    EXPECT_EQ(box[TXTBOX_CONCAT].x, widths['H'] + widths['e'] + 2 * widths['l'] + widths['o']);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, 16);
    FontAttrs mono;
    mono.face = "System Monospaced";
    EXPECT_EQ(CreateLogFont(hps, 1, mono), 2);
    ASSERT_TRUE(SetCharSet(hps, 1));
    ASSERT_TRUE(QueryTextBox(hps, "iiiWW", box));
    // Five cells of 8 pixels, whether the letter is narrow or wide.
    EXPECT_EQ(box[TXTBOX_CONCAT].x, 40);
    ASSERT_TRUE(QueryFontMetrics(hps, &fm));
    EXPECT_TRUE(fm.fixedPitch);
    EXPECT_EQ(fm.avgCharWidth, 8);
    // Drawing puts ink inside the text box and nowhere else.
    FillRect(hps, {0, 0, 100, 80}, 0xFFFFFF);
    SetColor(hps, 0x000000);
    // The point is the start of the baseline. Two cells of 8 end at x = 26; 4 rows below the
    // baseline and 12 from it upward give y 16 to 31, the bounds checked in the loop.
    CharStringPosAt(hps, {10, 20}, nullptr, 0, "Wg", nullptr);
    EXPECT_EQ(QueryCurrentPosition(hps), (Point{26, 20}));
    bool ink = false;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (Px(x, y) != 0xFFFFFFu) {
                ink = true;
                ASSERT_TRUE(x >= 10 && x < 26 && y >= 16 && y < 32) << x << "," << y;
            }
    EXPECT_TRUE(ink);
}

TEST_F(DrawingTest, DrawTextAlignsMeasuresAndBreaks) {
    FontAttrs mono;
    mono.face = "Courier";
    CreateLogFont(hps, 2, mono);
    SetCharSet(hps, 2);
    Rect r{0, 0, 100, 40};
    // The answer counts the bytes taken, here "ab~cd" with its mnemonic mark but without the line
    // break. The mark takes no width: four cells make 32 pixels, so the right-aligned box starts
    // at 100 - 32 = 68, and its one line of 16 hangs from the top, 40 - 16 = 24.
    EXPECT_EQ(
        DrawText(hps, "ab~cd\r\nxy", &r, 0, 0xFFFFFF, DT_QUERYEXTENT | DT_MNEMONIC | DT_RIGHT), 5);
    EXPECT_EQ(r, (Rect{68, 24, 100, 40}));
    r = {0, 0, 60, 40};
    // Eight bytes are taken, because the space at the break is used up, although it is not counted
    // in the width. An eighth cell would need 64 pixels, and only 60 are there.
    EXPECT_EQ(DrawText(hps, "one two three", &r, 0, 0, DT_WORDBREAK | DT_QUERYEXTENT), 8);
    EXPECT_EQ(r.Width(), 56);  // "one two" is 7 cells: the break is taken at the last fit
    r = {0, 0, 10, 40};
    // Takes "three " with its space; the width is five cells although the rectangle is only 10
    // wide.
    EXPECT_EQ(DrawText(hps, "three four", &r, 0, 0, DT_WORDBREAK | DT_QUERYEXTENT), 6);
    EXPECT_EQ(r.Width(), 40);  // a word wider than the rectangle still stands alone
}

TEST_F(DrawingTest, BitBlitsWithRasterOperations) {
    uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};  // 2 x 2, top row first
    Hbitmap bm = CreateBitmap(2, 2, px);
    ASSERT_NE(bm, 0u);
    // The target corners are inclusive and the source corners exclusive: 30 to 31 and 0 to 2 both
    // mean two pixels, so nothing is stretched.
    Point pts[4] = {{30, 30}, {31, 31}, {0, 0}, {2, 2}};
    ASSERT_TRUE(DrawBitmap(hps, bm, pts, ROP_SRCCOPY));
    EXPECT_EQ(Px(30, 31), 0xFF0000u);  // top-left of the bitmap lands top-left
    EXPECT_EQ(Px(31, 30), 0xFFFFFFu);
    // Stretching doubles every pixel; XOR-ing twice restores.
    Point big[4] = {{40, 40}, {43, 43}, {0, 0}, {2, 2}};
    Surface before = CaptureDesktop();
    DrawBitmap(hps, bm, big, ROP_SRCINVERT);
    // The red top-left pixel now covers x 40 to 41 and y 42 to 43; both checks fall in that block.
    EXPECT_EQ(Px(40, 43), 0x336699u ^ 0xFF0000u);
    EXPECT_EQ(Px(41, 42), 0x336699u ^ 0xFF0000u);
    DrawBitmap(hps, bm, big, ROP_SRCINVERT);
    EXPECT_TRUE(CaptureDesktop() == before);
    // Into a memory space and back out.
    Hps mem = CreateMemoryPS(2, 2);
    Hbitmap target = CreateBitmap(2, 2, nullptr);
    // Zero means that no bitmap was selected before.
    EXPECT_EQ(SetBitmap(mem, target), 0u);
    EXPECT_EQ(SetBitmap(CreateMemoryPS(1, 1), target), 0u);  // already selected elsewhere
    Point copy[4] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}};
    ASSERT_TRUE(DrawBitmap(mem, bm, copy, ROP_NOTSRCCOPY));
    // Red inverted is cyan. Row 1 is the top row, since surface rows count upward as well.
    EXPECT_EQ(BitmapSurface(target)->Get(0, 1) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_FALSE(DeleteBitmap(target));  // still selected
    // Selecting 0 frees the bitmap from the space; only then does deleting it succeed.
    SetBitmap(mem, 0);
    EXPECT_TRUE(DeleteBitmap(target));
    DestroyPS(mem);
}

TEST_F(DrawingTest, WideStrokesAndFilledPaths) {
    LineBundle lb = QueryLineBundle(hps);
    lb.geomWidth = 4;
    lb.color = 0x00FF00;  // wide lines are filled with the area color, not the line color
    SetLineBundle(hps, lb);
    AreaBundle area = QueryAreaBundle(hps);
    // Black differs from the green line color, so the pixels show which of the two filled the
    // stroke.
    area.color = 0;
    SetAreaBundle(hps, area);
    BeginPath(hps);
    Move(hps, {10, 20});
    Line(hps, {30, 20});
    EndPath(hps);
    StrokePath(hps);
    int rows = 0;
    // Counts the stroke's rows in a column halfway along, away from its ends.
    for (int y = 10; y < 30; ++y) rows += Px(20, y) == 0u;
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(Px(9, 20), 0x336699u);  // half a pixel past the end only
    EXPECT_EQ(Px(30, 20), 0u);
    AreaBundle ab = QueryAreaBundle(hps);
    ab.color = 0xFF00FF;
    SetAreaBundle(hps, ab);
    BeginPath(hps);
    Move(hps, {50, 10});
    // Gives two sides only; filling closes the figure from (50, 30) back to (50, 10). The slanted
    // side runs along x + y = 80, so (55, 15) is inside and (65, 25) outside.
    Point tri[2] = {{70, 10}, {50, 30}};
    PolyLine(hps, tri, 2);
    EndPath(hps);
    FillPath(hps, false);
    EXPECT_EQ(Px(50, 10), 0xFF00FFu);  // vertices are inside
    EXPECT_EQ(Px(70, 10), 0xFF00FFu);
    EXPECT_EQ(Px(55, 15), 0xFF00FFu);
    EXPECT_EQ(Px(65, 25), 0x336699u);
}

TEST_F(DrawingTest, PngRoundTripKeepsPixels) {
    SetColor(hps, 0x123456);
    Move(hps, {0, 0});
    Line(hps, {50, 60});
    // The process id keeps test runs side by side from writing to the same file.
    std::string path = ::testing::TempDir() + "pm_roundtrip_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(DumpWindowPng(w, path));
    Surface back;
    ASSERT_TRUE(ReadPng(path, &back));
    EXPECT_TRUE(back == CaptureWindow(w));
    std::remove(path.c_str());
    // With the file gone, reading has to answer false.
    EXPECT_FALSE(ReadPng(path, &back));
}

TEST_F(DrawingTest, OutlineFontsComeThroughFontconfig) {
    FontAttrs a;
    a.face = "DejaVu Sans";
    a.height = 20;
    int32_t m = CreateLogFont(hps, 3, a);
    // An answer below 1 stops the test; the metrics that follow then show whether the bound face
    // is an outline one.
    ASSERT_GE(m, 1);
    SetCharSet(hps, 3);
    FontMetrics fm;
    ASSERT_TRUE(QueryFontMetrics(hps, &fm));
    EXPECT_TRUE(fm.outline);
    // The height asked for is met within 2 pixels, not exactly.
    EXPECT_NEAR(fm.maxAscender + fm.maxDescender, 20, 2);
    Point box[5];
    QueryTextBox(hps, "MMMM", box);
    EXPECT_GT(box[TXTBOX_CONCAT].x, 20);
}

}  // namespace

namespace {

using namespace winsys;

class SceneTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_TRUE(RegisterClass("plain2", Plain, 0, 0));
    }
    // Each new window goes on top, so the order of the calls is the stacking order.
    Hwnd Make(int x, int y, int cx, int cy) {
        return CreateWindow(kDesktop, "plain2", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 0,
                            nullptr);
    }
    // Takes desktop coordinates and captures the whole desktop on each call: fine for a few
    // points, slow inside a loop over pixels.
    uint32_t At(int x, int y) { return CaptureDesktop().Get(x, y) & 0xFFFFFF; }
};

TEST_F(SceneTest, TopLevelWindowsClipEachOther) {
    Hwnd low = Make(0, 0, 100, 100);
    Hwnd high = Make(50, 50, 100, 100);
    Drain();
    // The upper window is filled first. If the lower one were not clipped, its later fill would
    // run over the shared square from 50 to 100.
    Hps hh = GetPS(high);
    SetRgbMode(hh, true);
    FillRect(hh, {0, 0, 100, 100}, 0x00FF00);
    ReleasePS(hh);
    Hps hl = GetPS(low);
    SetRgbMode(hl, true);
    FillRect(hl, {0, 0, 100, 100}, 0xFF0000);
    ReleasePS(hl);
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(At(60, 60), 0x00FF00u);  // the window above keeps its pixels
    EXPECT_EQ(At(60, 40), 0xFF0000u);
}

TEST_F(SceneTest, ScrollingMovesPixelsAndInvalidatesTheRest) {
    Hwnd w = Make(10, 10, 40, 40);
    Drain();
    Hps ps = GetPS(w);
    SetRgbMode(ps, true);
    FillRect(ps, {0, 0, 40, 40}, 0x000000);
    FillRect(ps, {0, 30, 40, 40}, 0x0000FF);  // a band at the top
    // A negative dy moves the content down: the band at y 30 to 40 goes to 20 to 30, and the strip
    // it leaves has no content.
    ASSERT_TRUE(ScrollWindow(w, 0, -10, nullptr, nullptr));
    EXPECT_EQ(QueryPixel(ps, {5, 25}), 0x0000FFu);  // the band moved down by 10
    EXPECT_EQ(QueryPixel(ps, {5, 15}), 0x000000u);
    Rect upd;
    ASSERT_TRUE(QueryUpdateRect(w, &upd));
    EXPECT_EQ(upd, (Rect{0, 30, 40, 40}));  // only the uncovered strip needs painting
    ReleasePS(ps);
}

TEST_F(SceneTest, HalftoneTextDrawsEveryOtherPixel) {
    Hwnd w = Make(0, 0, 100, 40);
    Drain();
    Hps ps = GetPS(w);
    SetRgbMode(ps, true);
    FillRect(ps, {0, 0, 100, 40}, 0xFFFFFF);
    // Both drawings use this rectangle and start from a white window, so that the two captures can
    // be compared pixel by pixel.
    Rect r{0, 0, 100, 40};
    DrawText(ps, "WWWW", &r, 0x000000, 0xFFFFFF, 0);
    Surface full = CaptureWindow(w);
    FillRect(ps, {0, 0, 100, 40}, 0xFFFFFF);
    DrawText(ps, "WWWW", &r, 0x000000, 0xFFFFFF, DT_HALFTONE);
    Surface half = CaptureWindow(w);
    int inkFull = 0, inkHalf = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            bool f = (full.Get(x, y) & 0xFFFFFF) == 0, h = (half.Get(x, y) & 0xFFFFFF) == 0;
            inkFull += f;
            inkHalf += h;
            ASSERT_TRUE(!h || f);  // greyed ink only where full ink is
        }
    // Accepts a quarter to three quarters of the full ink, because the share depends on how the
    // letter shapes fall on the pattern.
    EXPECT_GT(inkHalf, inkFull / 4);
    EXPECT_LT(inkHalf, inkFull * 3 / 4);
    ReleasePS(ps);
}

}  // namespace

namespace {

TEST_F(DrawingTest, HugeCoordinatesAreCutToWhatCanBeSeen) {
    SetColor(hps, 0x000000);
    Move(hps, {-1000000000, 5});
    // Two billion pixels long, of which 100 are in the window; those must be complete and on the
    // right row.
    Line(hps, {1000000000, 5});
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Px(x, 5), 0u) << x;
    EXPECT_EQ(Px(50, 6), 0x336699u);
    // A huge filled triangle covers the window without walking its whole extent.
    SetColor(hps, 0xFFFFFF);
    BeginPath(hps);
    // The corners lie 4,000,000,000 apart, more than a signed 32-bit difference can hold. At the
    // height of the window the triangle still reaches about a billion to each side, so every
    // window pixel is inside.
    Move(hps, {-2000000000, -2000000000});
    Point rest[2] = {{2000000000, -2000000000}, {0, 2000000000}};
    PolyLine(hps, rest, 2);
    EndPath(hps);
    FillPath(hps, false);
    EXPECT_EQ(Px(50, 40), 0xFFFFFFu);
}

}  // namespace

namespace {

// Macros can hand any 32-bit value to drawing and window calls; nothing may overflow on the way
// (the sanitizer build checks the arithmetic) and what is visible still comes out right.
TEST_F(DrawingTest, ExtremeCoordinatesAreClampedNotWrapped) {
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    SetColor(hps, 0x00FF00);
    // The width of this box is 2^32 pixels, which does not fit in 32 bits; the checks look at two
    // opposite corners of the window.
    Move(hps, {kMin, kMin});
    ASSERT_TRUE(Box(hps, {kMax, kMax}, kBoxFill));
    EXPECT_EQ(Px(0, 0), 0x00FF00u);
    EXPECT_EQ(Px(99, 79), 0x00FF00u);
    Move(hps, {kMax, kMax});
    // The same box with its corners the other way round: the far corner may be smaller than the
    // current position.
    ASSERT_TRUE(Box(hps, {kMin, kMin}, kBoxOutline));
    EXPECT_EQ(QueryPixel(hps, {kMax, kMax}), 0xFFFFFFFFu);
    FillRect(hps, {kMin, kMin, kMax, kMax}, 0x123456);
    EXPECT_EQ(Px(50, 40), 0x123456u);
    InvertRect(hps, {kMax - 1, kMax - 1, kMax, kMax});
    // Source and target both span the whole range, while the bitmap has a single pixel.
    Point blt[4] = {{kMin, kMin}, {kMax, kMax}, {kMin, kMin}, {kMax, kMax}};
    const Hbitmap dot = CreateBitmap(1, 1, nullptr);
    EXPECT_TRUE(DrawBitmap(hps, dot, blt, ROP_SRCCOPY));
    DeleteBitmap(dot);
    // The text starts at kMax - 2, so already the first increment would carry the position past
    // the end of the range.
    int32_t inc[2] = {kMax, kMax};
    EXPECT_TRUE(CharStringPosAt(hps, {kMax - 2, kMax - 2}, nullptr, CHS_VECTOR, "ab", inc));
    Rect far{kMin, kMin, kMax, kMax};
    EXPECT_TRUE(IntersectClipRect(hps, far));
    // Windows: scrolling by the largest amounts, a window near the end of the range.
    EXPECT_TRUE(ScrollWindow(w, kMax, kMin, &far, &far));
    Rect upd;
    ASSERT_TRUE(QueryUpdateRect(w, &upd));
    EXPECT_EQ(upd, (Rect{0, 0, 100, 80}));
    // Its right and top edges lie past kMax, and so does its place on the desktop once the
    // parent's offset of 20 is added.
    Hwnd edge =
        CreateWindow(w, "plain", "", WS_VISIBLE, kMax - 5, kMax - 5, kMax, kMax, 0, HWND_TOP, 0, 0);
    ASSERT_NE(edge, 0u);
    // Mapping has to add the child's own offset to kMax; only the success is checked, not the
    // resulting point.
    Point p{kMax, kMin};
    EXPECT_TRUE(MapWindowPoints(edge, kDesktop, &p, 1));
    EXPECT_EQ(WindowFromPoint(kDesktop, {kMax, kMax}, true), 0u);
    EXPECT_TRUE(SetWindowPos(edge, 0, kMin, kMin, kMax, kMax, SWP_MOVE | SWP_SIZE));
    EXPECT_TRUE(InvalidateRect(edge, &far, true));
    // Delivers what the calls above left pending, so that painting with these sizes is also part
    // of the test.
    Drain();
}

// Bit-block copies keep to every clip the other drawing calls keep to: the space's clip region,
// the paint region, the window's edges and clipped children.
TEST_F(DrawingTest, BitBlockCopiesKeepToEveryClip) {
    uint32_t red[16];
    for (uint32_t& px : red) px = 0xFFFF0000;
    Hbitmap bm = CreateBitmap(4, 4, red);
    enum class Clip { kRegion, kPaint, kEdges, kChild };
    for (Clip clip : {Clip::kRegion, Clip::kPaint, Clip::kEdges, Clip::kChild}) {
        SCOPED_TRACE(int(clip));
        // Each round takes a fresh space and repaints the background, so that no clip or color of
        // the round before carries over.
        Hps ps = GetPS(w);
        SetRgbMode(ps, true);
        FillRect(ps, {0, 0, 100, 80}, 0x336699);
        Hwnd kid = 0;
        Rect allowed{0, 0, 100, 80};
        switch (clip) {
            case Clip::kRegion:
                IntersectClipRect(ps, {10, 10, 30, 30});
                allowed = {10, 10, 30, 30};
                break;
            case Clip::kPaint: {
                // This round needs the space of BeginPaint, so the ordinary one is given back
                // first.
                ReleasePS(ps);
                Rect part{20, 20, 40, 40};
                // Clears any older update region; otherwise it would join `part`, and more than
                // `allowed` would be drawn.
                ValidateRect(w, nullptr, true);
                InvalidateRect(w, &part, false);
                ps = BeginPaint(w, 0, nullptr);
                SetRgbMode(ps, true);
                allowed = part;
                break;
            }
            case Clip::kEdges:
                break;
            case Clip::kChild:
                kid = CreateWindow(w, "plain", "", WS_VISIBLE, 30, 30, 20, 20, 0, HWND_TOP, 0,
                                   nullptr);
                SetWindowBits(w, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
                break;
        }
        Surface before = CaptureDesktop();
        // Stretches 4 x 4 pixels to 160 x 140. On the desktop that is x 0 to 159 and y 0 to 139,
        // all of it on screen, so a copy that ignored the window's edges would show up in the
        // comparison.
        Point pts[4] = {{-20, -20}, {139, 119}, {0, 0}, {4, 4}};  // past every edge
        DrawBitmap(ps, bm, pts, ROP_SRCCOPY);
        Surface after = CaptureDesktop();
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                Point p{x - 20, y - 20};
                // `kid` is 0 except in the child round, so in the others no pixel counts as
                // covered by a child.
                bool inKid = kid && p.x >= 30 && p.x < 50 && p.y >= 30 && p.y < 50;
                bool drawn = allowed.Contains(p) && !inKid;
                if (drawn)
                    ASSERT_EQ(after.Get(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
                else
                    ASSERT_EQ(after.Get(x, y), before.Get(x, y)) << x << "," << y;
            }
        // Each space is given back by the call that belongs to the way it was obtained.
        if (clip == Clip::kPaint)
            EndPaint(ps);
        else
            ReleasePS(ps);
        // Takes away the child and the style bit, so that a round after this one would start from
        // the plain window.
        if (kid) {
            DestroyWindow(kid);
            SetWindowBits(w, 0, WS_CLIPCHILDREN);
        }
        Drain();
    }
    DeleteBitmap(bm);
}

}  // namespace
