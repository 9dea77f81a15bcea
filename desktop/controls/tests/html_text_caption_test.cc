// A label's caption from its properties: the natural size the layout asks for, and the caption
// drawn with the label's alignment, centred vertically when asked.
#include "common/property_numbers.h"
#include "desktop/controls/labels/html_text_caption.h"
#include "engine/editing/records/engine_block_heap.h"

#include <gtest/gtest.h>

#include <string>

#include "common/object_types.h"
#include "desktop/controls/labels/html_text.h"
#include "desktop/controls/testing/html_text_testing.h"
#include "desktop/controls/labels/label_segments.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

// Measures and draws label captions on a plain canvas window, for which this procedure leaves
// every message to the default handling. The fixture joins a window record to that window, gives
// it a font and keeps one paint context open for the whole test. Tests set the caption and layout
// properties, then compare the computed size or LastTextLayout with TextWidth, which measures in
// the label's own font, so no expected width is a fixed pixel count.
winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class LabelCaption : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ResetFontTable();
        ASSERT_TRUE(
            RegisterWindowClass("nx_caption_canvas", Plain, g_window_words.object_offset + 4, 0));
        window = CreateStdWindow(0, 0, "nx_caption_canvas", "", winsys::WS_VISIBLE, 0, 0, 200, 60,
                                 0, 0, nullptr, nullptr);
        ASSERT_NE(window, 0u);
        label = AllocWindowRecord();
        SetObjectType(label, label->property_words, kTypeLabel);
        // Both handles name the one canvas window, so there is no separate frame and client as a
        // framed window would have.
        label->frame_handle = label->client_handle = window;
        ASSERT_EQ(SetPropertyStringZ(label, kPropFontFace, "System Proportional"), 0);
        SetPropertyField(label->property_words, kPropFontSize, 10);
        ASSERT_NE(GetWindowPS(&c, window), 0u);
    }
    // The segments and strings are released through the label, so they must go before its record.
    // This also covers the segment a test hangs on the label itself.
    void TearDown() override {
        ReleasePS(&c);
        FreeLabelSegments(label);
        FreeObjectStringProperties(label);
        FreeWindowRecord(label);
        FrontendTest::TearDown();
    }
    void Caption(const char* text) { ASSERT_EQ(SetPropertyStringZ(label, kPropCaption, text), 0); }
    // Finds the font through the label's own properties, so set these before measuring. The font
    // stays selected in c. Pass the text as it is shown, without the mnemonic's ampersand.
    int32_t TextWidth(const std::string& s) {
        FontKey key;
        BuildObjectFontKey(label, &key);
        SelectLogicalFont(&c, *GetFontAttrs(FindOrAddFont(key)), 1);
        return GetTextWidth(&c, s.data(), int32_t(s.size()));
    }

    winsys::Hwnd window = 0;
    WindowRecord* label = nullptr;
    PaintContext c;
};

TEST_F(LabelCaption, NaturalSizeOfTheCaption) {
    // The -1 is a marker: finding it in w after a return of 0 shows that the width was not
    // written.
    int32_t w = -1, h = -1;
    EXPECT_EQ(ComputeLabelNaturalSize(label, 100, &w, &h), 0);  // no caption: keeps its size
    EXPECT_EQ(w, -1);
    Caption("Save &As");
    ASSERT_EQ(ComputeLabelNaturalSize(label, 100, &w, &h), 1);
    // The ampersand marks a mnemonic and takes no width of its own.
    EXPECT_EQ(w, TextWidth("Save As"));
    // Kept as the height of one line, against which the wrapped and unwrapped captions below are
    // compared.
    const int32_t line = h;
    EXPECT_GT(line, 0);
    // Without word wrap the longest line; with it the given width's lines.
    Caption("one two three");
    ASSERT_EQ(ComputeLabelNaturalSize(label, TextWidth("one two"), &w, &h), 1);
    EXPECT_EQ(w, TextWidth("one two three"));
    EXPECT_EQ(h, line);
    SetPropertyField(label->property_words, kPropWordBreak, 1);
    // "one two" just fits the given width and "three" moves to a second line, so the width is that
    // of the longer line and the height doubles.
    ASSERT_EQ(ComputeLabelNaturalSize(label, TextWidth("one two"), &w, &h), 1);
    EXPECT_EQ(w, TextWidth("one two"));
    EXPECT_EQ(h, 2 * line);
    // A label with segments only lays them out.
    label->label_segments = new LabelSegment;
    label->label_segments->text = "seg";
    label->label_segments->maxWidth = kSegmentNoMaximum;
    // The caption is still set here, yet the result is 0 and the segment receives its rectangle:
    // segments take precedence over the caption.
    EXPECT_EQ(ComputeLabelNaturalSize(label, 100, &w, &h), 0);
    EXPECT_TRUE(label->label_segments->hasRect);
    EXPECT_EQ(label->label_segments->rect.right, TextWidth("seg"));
}

TEST_F(LabelCaption, DrawnWithTheLabelsAlignment) {
    Caption("right");
    SetPropertyField(label->property_words, kPropAlignment, 1);
    DrawLabelCaption(label, &c, {10, 10, 190, 50});
    // One line of text gives one layout entry; the check also guards the index 0 used below.
    ASSERT_EQ(LastTextLayout().size(), 1u);
    EXPECT_EQ(LastTextLayout()[0].x, 190 - TextWidth("right"));
    EXPECT_EQ(LastTextLayout()[0].y, 10);
    // Bit 2: centred vertically (but never above the rectangle's top).
    SetPropertyField(label->property_words, kPropAlignment, 2 | 4);
    DrawLabelCaption(label, &c, {10, 10, 190, 50});
    const int32_t h = LastTextLayout()[0].height;
    // The rectangle is 40 high, so a text 16 high would start at 10 + 12 = 22.
    EXPECT_EQ(LastTextLayout()[0].y, 10 + (40 - h) / 2);
    EXPECT_EQ(LastTextLayout()[0].x, 10 + (180 - TextWidth("right")) / 2);
    // Only 2 high now: a text 16 high would be centred at 10 - 7 = 3, above the rectangle, so the
    // top edge 10 is used instead.
    DrawLabelCaption(label, &c, {10, 10, 190, 12});
    EXPECT_EQ(LastTextLayout()[0].y, 10);
}

}  // namespace

}  // namespace desktop
