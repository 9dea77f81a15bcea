/*
 * Checks how a font key and the font style option become the set of font variants for an editor
 * window. Each test that expects a set first sets the option, then calls SetupEditorWindowFonts()
 * on a window record tied through its edit screen to a real window, and inspects the fonts, flags
 * and widths. The option and the font table outlive a single test, so the fixture resets the table
 * on both sides and puts the option back.
 */
#include <cstring>

#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/fonts/font_table.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

FontKey Key(const char* face, int32_t size) {
    FontKey k;
    std::strncpy(k.face, face, sizeof k.face - 1);
    k.size = size;
    return k;
}

class EditorFontSetTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetFontTable();
        // The extra window words reach eight bytes past object_offset, which leaves room for a
        // value stored at that offset.
        ASSERT_TRUE(RegisterWindowClass("fs_client", Plain, g_window_words.object_offset + 8, 0));
        client = CreateStdWindow(0, 0, "fs_client", "", winsys::WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                                 nullptr, nullptr);
        screen.window = client;
        // The setup finds its window through this link; a record without it gets no font set.
        window.edit_screen = &screen;
        saved_option = QueryDefaultOption(kFontSetStyleOption);
    }
    void TearDown() override {
        SetDefaultOption(kFontSetStyleOption, saved_option);
        ResetFontTable();
        FrontendTest::TearDown();
    }
    winsys::Hwnd client = 0;
    EditScreen screen;
    WindowRecord window{};
    int32_t saved_option = 0;
};

TEST_F(EditorFontSetTest, WithoutStyleBitsAllFourVariantsAreThePlainFont) {
    SetDefaultOption(kFontSetStyleOption, 0);
    FontSet* set = SetupEditorWindowFonts(&window, Key("Courier", 100));
    ASSERT_NE(set, nullptr);
    // Starts at 1 because variant 0 is the plain font the others are compared with.
    for (int v = 1; v < kFontSetVariants; ++v) EXPECT_EQ(set->fonts[v], set->fonts[0]) << v;
    EXPECT_EQ(set->flags & kFontSetHeightsDiffer, 0u);
    EXPECT_EQ(set->flags >> 16, 0u);
    EXPECT_TRUE(set->flags & kFontSetEqualWidths) << "Courier is fixed-pitch";
    EXPECT_GT(set->default_increment, 0);
    ASSERT_GE(set->increments.size(), size_t(kFontSetIncrements));
    EXPECT_EQ(set->increments[0], set->default_increment);
}

// With these three option bits set, variants 1 to 3 are fonts different from variant 0, and
// variant 1 carries the bold selection.
TEST_F(EditorFontSetTest, StyleBitsMakeRealVariants) {
    SetDefaultOption(kFontSetStyleOption, 0x100 | 0x200 | 0x800);
    FontSet* set = SetupEditorWindowFonts(&window, Key("Helv", 100));
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->fonts[1], set->fonts[0]);
    EXPECT_NE(set->fonts[2], set->fonts[0]);
    EXPECT_NE(set->fonts[3], set->fonts[0]);
    EXPECT_TRUE(GetFontAttrs(set->fonts[1])->selection & winsys::FATTR_SEL_BOLD);
    EXPECT_FALSE(set->flags & kFontSetEqualWidths) << "Helv is proportional";
    EXPECT_LE(set->italic_x_offset, 0);
}

// An empty face, a size of zero and a record whose edit_screen is null each give a null set.
TEST_F(EditorFontSetTest, NoFaceOrNoScreenGivesNoSet) {
    EXPECT_EQ(SetupEditorWindowFonts(&window, Key("", 100)), nullptr);
    EXPECT_EQ(SetupEditorWindowFonts(&window, Key("Courier", 0)), nullptr);
    WindowRecord bare{};
    EXPECT_EQ(SetupEditorWindowFonts(&bare, Key("Courier", 100)), nullptr);
}

// The fixture ties no object to the client window, so painting returns 0.
TEST_F(EditorFontSetTest, PaintingAWindowWithoutAnObjectDoesNothing) {
    EXPECT_EQ(PaintEditorWindow(client, false), 0);
}

}  // namespace

}  // namespace desktop
