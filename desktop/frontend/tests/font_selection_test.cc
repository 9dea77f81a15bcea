// Selecting logical fonts into a paint context: code pages, the default-font shortcut, putting
// the previous font back, failures that change nothing, and outline faces through the probe.
#include <string>

#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

class FontSelectionTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        w = winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", winsys::WS_VISIBLE, 0,
                                 0, 240, 80, 0, winsys::HWND_TOP, 0, nullptr);
        ASSERT_NE(GetWindowPS(&c, w), 0u);
        SetCharSetCached(nullptr, -1);
    }
    void TearDown() override {
        ReleasePS(&c);
        SetCharSetCached(nullptr, -1);
        FrontendTest::TearDown();
    }
    winsys::FontAttrs DefaultFont() const {
        winsys::FontAttrs a;
        a.face = g_screen_metrics.defaultFace;
        a.match = g_screen_metrics.defaultMatch;
        return a;
    }
    winsys::Hwnd w = 0;
    PaintContext c;
};

TEST_F(FontSelectionTest, FacesTakeTheScreenCodePageOrTheirOwn) {
    struct Case {
        const char* face;
        uint16_t want;
    };
    const Case cases[] = {
        {"System Monospaced", uint16_t(g_screen_metrics.defaultCodePage)},
        {"helv", uint16_t(g_screen_metrics.defaultCodePage)},       // any case
        {"No Such Face On Any Machine", winsys::kCodePageFaceOwn},  // only a substitute: its own
    };
    for (const Case& k : cases) {
        winsys::FontAttrs a;
        a.face = k.face;
        SelectLogicalFont(&c, a, 2);
        EXPECT_EQ(c.state->font.codePage, k.want) << k.face;
        EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 2);
    }
}

TEST_F(FontSelectionTest, TheDefaultFontInUseCostsNoCall) {
    // A fresh state holds the default font, on the space's id 0.
    ASSERT_NE(g_screen_metrics.defaultMatch, 0);
    ASSERT_EQ(c.state->font.match, g_screen_metrics.defaultMatch);
    struct Case {
        const char* face;
        uint16_t selection;
        int32_t wantCharSet;
    };
    const Case cases[] = {
        {nullptr, 0, 0},                   // the default face by name: no call
        {"", 0, 0},                        // no face names the default font too
        {nullptr, winsys::FATTR_SEL_BOLD, 3},  // with a selection bit: realised
    };
    for (const Case& k : cases) {
        winsys::FontAttrs a = DefaultFont();
        if (k.face) a.face = k.face;
        a.selection = k.selection;
        SelectLogicalFont(&c, a, 3);
        EXPECT_EQ(winsys::QueryCharSet(c.state->ps), k.wantCharSet)
            << (k.face ? k.face : "default");
        EXPECT_EQ(c.state->font.selection, k.selection);
    }
    // The state holds bold now: the plain default font is realised again.
    SelectLogicalFont(&c, DefaultFont(), 4);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 4);
}

TEST_F(FontSelectionTest, ThePreviousFontComesBackExactly) {
    int32_t before = GetTextWidth(&c, "Norvex", 6);
    int32_t ascender = c.state->maxAscender;
    winsys::FontAttrs original = c.state->font;
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    winsys::FontAttrs previous = SelectLogicalFont(&c, mono, 1);
    EXPECT_EQ(GetTextWidth(&c, "Norvex", 6), 6 * 8);
    SelectLogicalFont(&c, previous, 1);
    EXPECT_EQ(c.state->font.face, original.face);
    EXPECT_EQ(c.state->font.match, original.match);
    EXPECT_EQ(c.state->font.selection, original.selection);
    EXPECT_EQ(GetTextWidth(&c, "Norvex", 6), before);
    EXPECT_EQ(c.state->maxAscender, ascender);
}

TEST_F(FontSelectionTest, AFailureChangesNothing) {
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    SelectLogicalFont(&c, mono, 1);
    winsys::Hps real = c.state->ps;
    c.state->ps = real + 0x7000;  // a space that does not exist: every call fails
    for (bool outline : {false, true}) {
        winsys::FontAttrs a;
        a.face = "Helv";
        a.outline = outline;
        a.selection = winsys::FATTR_SEL_ITALIC;
        winsys::FontAttrs answer = SelectLogicalFont(&c, a, 2);
        EXPECT_EQ(answer.face, "System Monospaced");
        EXPECT_EQ(c.state->font.face, "System Monospaced");
        EXPECT_EQ(c.state->font.selection, 0);
    }
    c.state->ps = real;
}

// SetCharSetCached skips a selection it made last; a font selected in between must not make
// it skip the next one.
TEST_F(FontSelectionTest, ASelectionInBetweenIsNotSkippedByTheCharSetCache) {
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    SelectLogicalFont(&c, mono, 1);
    SetCharSetCached(&c, 1);
    winsys::FontAttrs helv;
    helv.face = "Helv";
    SelectLogicalFont(&c, helv, 2);
    SetCharSetCached(&c, 1);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 1);
}

// An outline face of this machine goes through the probe and is realised at the height asked
// for; the picture shows the default, the monospaced and the outline font for a person to look
// at.
TEST_F(FontSelectionTest, OutlineFacesAreRealisedAtTheirHeight) {
    std::vector<std::string> faces = winsys::QueryOutlineFaces();
    if (faces.empty()) GTEST_SKIP() << "no scalable faces on this machine";
    BrushRecord b;
    FillRectWithBrush(&c, {0, 0, 240, 80}, *MakeSolidBrush(&b, 0xFFFFFF));
    SetTextColorRef(&c, 0);
    DrawTextAt(&c, 4, 2, 0, nullptr, "Default font", 12, nullptr);
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    SelectLogicalFont(&c, mono, 1);
    DrawTextAt(&c, 4, 20, 0, nullptr, "Monospaced font", 15, nullptr);
    winsys::FontAttrs outline;
    outline.face = faces.front();
    outline.outline = true;
    outline.height = 30;
    SelectLogicalFont(&c, outline, 2);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 2);
    winsys::FontMetrics m;
    ASSERT_TRUE(winsys::QueryFontMetrics(c.state->ps, &m));
    EXPECT_TRUE(m.outline);
    EXPECT_NEAR(m.maxAscender + m.maxDescender, 30, 1);  // rounded to whole pixels
    EXPECT_EQ(c.state->maxAscender, m.maxAscender);
    EXPECT_EQ(c.state->font.codePage, m.codePage == winsys::kCodePageSymbol
                                          ? winsys::kCodePageFaceOwn
                                          : uint16_t(g_screen_metrics.defaultCodePage));
    DrawTextAt(&c, 4, 40, 0, nullptr, "Outline 30px", 12, nullptr);
    winsys::WritePng(::testing::TempDir() + "font_selection.png", winsys::CaptureWindow(w));
}

}  // namespace

}  // namespace desktop
