// Label text segments: the width rules and the fill segment laid out on a label, built-in 512
// run by macros (appending, changing, the errors, what a change lays out again), and a label's
// segments painted for a person to look at.
#include "desktop/controls/labels/label_segments.h"
#include "engine/editing/records/engine_block_heap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

constexpr int32_t kTwips = 15;  // per pixel, both ways, on the test screen
constexpr int32_t kLabelHeight = 24;
// Ground colour of the paint test. It differs from the black text and from the grey and white
// frame lines, so a pixel of one of those colours can't be the bare ground.
constexpr uint32_t kGround = 0xD4D0C8;

// One procedure for each argument count the tests use, since the count is a fixed operand of
// set_label_segment. Run picks the procedure by the number of arguments it is given, so a test
// that passes another count needs another procedure here.
constexpr const char* kMacros = R"(
listing 1
proc seg2 params 2
    push_var 0
    push_var 1
    set_label_segment 2
    push_short 0
    return
endproc
proc seg7 params 7
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    push_var 4
    push_var 5
    push_var 6
    set_label_segment 7
    push_short 0
    return
endproc
proc seg8 params 8
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    push_var 4
    push_var 5
    push_var 6
    push_var 7
    set_label_segment 8
    push_short 0
    return
endproc
)";

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// Builds a label record by hand around a bare window, without any form. Tests either link segments
// in directly with Add and call the layout themselves, or go through the built-in with Run, which
// lays them out as part of the call. Both ways end in the same list on the label, read back with
// Segments.
class LabelSegments : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ResetFontTable();
        InstallControls();
        // The extra window bytes must reach 4 past object_offset, or the slot at that offset would
        // lie outside the window's own storage.
        ASSERT_TRUE(
            RegisterWindowClass("nx_segment_canvas", Plain, g_window_words.object_offset + 4, 0));
        // The window is 310 pixels wide while the label's width property below says 300.
        // Rectangles that end at 300 therefore show that the layout goes by the property and not
        // by the window.
        window = CreateStdWindow(0, 0, "nx_segment_canvas", "", winsys::WS_VISIBLE, 0, 0, 310,
                                 kLabelHeight, 0, 0, nullptr, nullptr);
        ASSERT_NE(window, 0u);
        label = AllocWindowRecord();
        ASSERT_NE(label, nullptr);
        SetObjectType(label, label->property_words, kTypeLabel);
        label->frame_handle = label->client_handle = window;
        SetPropertyField(label->property_words, kPropWidth, 300 * kTwips);
        SetPropertyField(label->property_words, kPropHeight, kLabelHeight * kTwips);
        ASSERT_EQ(SetPropertyStringZ(label, kPropFontFace, "System Proportional"), 0);
        SetPropertyField(label->property_words, kPropFontSize, 10);
        // The macros hand the built-in an index and settings but no object, so the label has to be
        // the current window for them to reach it.
        SetCurrentWindow(label);
        ASSERT_NE(GetWindowPS(&c, window), 0u);
        FontKey key;
        BuildObjectFontKey(label, &key);
        // Selects the font that the label's own properties describe, so TextWidth measures as the
        // layout does. The face and size must be set before the key is built.
        SelectLogicalFont(&c, *GetFontAttrs(FindOrAddFont(key)), 1);
        ASSERT_TRUE(m.Load(kMacros));
    }
    void TearDown() override {
        ReleasePS(&c);
        // The current window is cleared before the record is freed, so it never points at a freed
        // label. Segments and strings hang from the record and have to go before it.
        SetCurrentWindow(nullptr);
        FreeLabelSegments(label);
        FreeObjectStringProperties(label);
        FreeWindowRecord(label);
        FrontendTest::TearDown();
    }

    // Appends a segment without the built-in and without laying anything out. The widths are in
    // twips while the resulting rectangles are in pixels: 40 * 15 = 600 twips gives 40 pixels. The
    // label's list owns the segment, and TearDown frees it.
    LabelSegment* Add(int32_t kind, const std::string& text, int32_t minTwips, int32_t maxTwips,
                      int32_t percentage = 0) {
        auto* s = new LabelSegment;
        s->kind = kind;
        s->text = text;
        s->hasText = true;
        s->minWidth = minTwips;
        s->maxWidth = maxTwips;
        s->percentage = percentage;
        // Walks the links and not the segments, so an empty list needs no case of its own.
        // Appending at the end keeps list order equal to the order of the calls.
        LabelSegment** end = &label->label_segments;
        while (*end != nullptr) end = &(*end)->next;
        *end = s;
        return s;
    }
    // A segment's place in the vector is the index the built-in takes. The pointers lead to the
    // live segments, so a vector taken once also shows what later runs change in place.
    std::vector<LabelSegment*> Segments() {
        std::vector<LabelSegment*> out;
        for (LabelSegment* s = label->label_segments; s != nullptr; s = s->next) out.push_back(s);
        return out;
    }
    int32_t TextWidth(const std::string& s) {
        return GetTextWidth(&c, s.data(), int32_t(s.size()));
    }
    // Runs built-in 512 with the arguments; the number of error boxes it raised.
    size_t Run(const std::vector<Machine::Arg>& args) {
        // Boxes pile up over a test, so only the difference counts for this run.
        const size_t boxes = m.host.boxes.size();
        m.Run("seg" + std::to_string(args.size()), args);
        return m.host.boxes.size() - boxes;
    }
    std::string LastBox() { return m.host.boxes.empty() ? "" : m.host.boxes.back().text; }

    Machine m;
    winsys::Hwnd window = 0;
    WindowRecord* label = nullptr;
    PaintContext c;
};

// Segments stand side by side in list order, so each left edge is the sum of the widths before it.
// A zero maximum leaves the first segment no width in spite of its text, and the second therefore
// also starts at 0.
TEST_F(LabelSegments, WidthRules) {
    LabelSegment* none = Add(kSegmentKindRules, "text", 0, 0);
    LabelSegment* byText = Add(kSegmentKindRules, "by text", 0, kSegmentNoMaximum);
    LabelSegment* exact = Add(kSegmentKindRules, "x", 40 * kTwips, 40 * kTwips);
    LabelSegment* clamped = Add(kSegmentKindRules, "a rather long text", 0, 30 * kTwips);
    LabelSegment* widened = Add(kSegmentKindRules, "i", 25 * kTwips, kSegmentNoMaximum);
    LabelSegment* framed = Add(kSegmentKindText, "framed", 0, 0);
    framed->frame = kSegmentFramed;
    LabelSegment* empty = Add(kSegmentKindText, "", 0, 0);
    LayoutLabelSegments(label, &c);
    EXPECT_EQ(none->rect, (TopDownRect{0, 0, 0, kLabelHeight}));
    EXPECT_EQ(byText->rect, (TopDownRect{0, 0, TextWidth("by text"), kLabelHeight}));
    int32_t x = byText->rect.right;
    EXPECT_EQ(exact->rect, (TopDownRect{x, 0, x + 40, kLabelHeight}));
    EXPECT_EQ(clamped->rect.left, x + 40);
    EXPECT_EQ(clamped->rect.right - clamped->rect.left, 30);
    EXPECT_EQ(widened->rect.right - widened->rect.left, 25);
    // The text kind ignores its zero minimum and maximum and takes the width of its text, plus one
    // pixel of frame on each side.
    EXPECT_EQ(framed->rect.right - framed->rect.left, TextWidth("framed") + 2);
    EXPECT_EQ(empty->rect.left, empty->rect.right);
    EXPECT_EQ(empty->rect.left, framed->rect.right);
}

TEST_F(LabelSegments, PercentageOfTheLabelWidth) {
    SetPropertyField(label->property_words, kPropWidth, 301 * kTwips);
    LabelSegment* half = Add(kSegmentKindRules, "h", 0, kSegmentNoMaximum, 50);
    LayoutLabelSegments(label, &c);
    // Half of 301 is 150.5, and the fraction is dropped.
    EXPECT_EQ(half->rect.right - half->rect.left, 150);
}

TEST_F(LabelSegments, TheLastFillSegmentTakesTheRest) {
    LabelSegment* first = Add(kSegmentKindRules, "one", 50 * kTwips, 50 * kTwips);
    LabelSegment* fill = Add(kSegmentKindFill, "fill", 0, 0);
    LabelSegment* last = Add(kSegmentKindRules, "three", 50 * kTwips, 50 * kTwips);
    LayoutLabelSegments(label, &c);
    EXPECT_EQ(first->rect, (TopDownRect{0, 0, 50, kLabelHeight}));
    // The fill segment gets what the fixed ones leave: 300 - 50 - 50 = 200 pixels, from 50 to 250.
    EXPECT_EQ(fill->rect, (TopDownRect{50, 0, 250, kLabelHeight}));
    EXPECT_EQ(last->rect, (TopDownRect{250, 0, 300, kLabelHeight}));
    // Only the minimum holds a fill segment back.
    fill->minWidth = 250 * kTwips;
    LayoutLabelSegments(label, &c);
    // With a minimum of 250 pixels the fill segment runs from 50 to 300, though only 200 are left
    // over. The last segment keeps its place behind it and starts at the label's right edge.
    EXPECT_EQ(fill->rect.right, 300);
    EXPECT_EQ(last->rect.left, 300);
}

TEST_F(LabelSegments, OfTwoFillSegmentsOnlyTheSecondFills) {
    LabelSegment* a = Add(kSegmentKindFill, "aa", 0, 0);
    LabelSegment* b = Add(kSegmentKindFill, "bb", 0, 0);
    LabelSegment* c3 = Add(kSegmentKindRules, "c", 50 * kTwips, 50 * kTwips);
    LayoutLabelSegments(label, &c);
    // The first fill segment falls back to the width of its text. The second is laid from the left
    // edge, not from the end of the first, up to where the fixed segment begins: 300 - 50 = 250.
    EXPECT_EQ(a->rect, (TopDownRect{0, 0, TextWidth("aa"), kLabelHeight}));
    EXPECT_EQ(b->rect, (TopDownRect{0, 0, 250, kLabelHeight}));
    EXPECT_EQ(c3->rect, (TopDownRect{250, 0, 300, kLabelHeight}));
}

TEST_F(LabelSegments, BuiltinAppendsChangesAndRefusesOtherIndexes) {
    // After index and text, the fourth argument is the frame, the fifth and sixth the minimum and
    // maximum width in twips (-1 for no maximum), the seventh the kind (0 rules, 1 text, 2 fill)
    // and the eighth the alignment code.
    EXPECT_EQ(Run({0, "left", 0, 0, 0, -1, 0, 0}), 0u);
    EXPECT_EQ(Run({1, "middle", 0, 1, 0, 0, 2, 6}), 0u);
    ASSERT_EQ(Segments().size(), 2u);
    // With two segments, indexes 0 and 1 change one and 2 appends, so 3 is the first that is
    // refused.
    EXPECT_EQ(Run({3, "beyond"}), 1u);  // more than one beyond the end
    EXPECT_NE(LastBox().find("Invalid argument"), std::string::npos) << LastBox();
    EXPECT_EQ(Run({-1, "negative"}), 1u);
    EXPECT_EQ(Segments().size(), 2u);
    EXPECT_EQ(Run({2, "right", 0, 1, 0, -1, 1, 5}), 0u);  // the next index appends
    ASSERT_EQ(Segments().size(), 3u);
    const std::vector<LabelSegment*> s = Segments();
    EXPECT_EQ(s[0]->text, "left");
    EXPECT_EQ(s[1]->drawFlags, uint32_t(winsys::DT_VCENTER | winsys::DT_CENTER));
    EXPECT_EQ(s[2]->drawFlags, uint32_t(winsys::DT_VCENTER | winsys::DT_RIGHT));
    EXPECT_EQ(s[2]->kind, kSegmentKindText);
    EXPECT_EQ(s[2]->frame, 1);
    // Laid out: the fill segment between, the last one as wide as its text and frame.
    EXPECT_EQ(s[0]->rect.right, TextWidth("left"));
    EXPECT_EQ(s[2]->rect.right, 300);
    EXPECT_EQ(s[2]->rect.right - s[2]->rect.left, TextWidth("right") + 2);
    EXPECT_EQ(s[1]->rect.left, s[0]->rect.right);
    EXPECT_EQ(s[1]->rect.right, s[2]->rect.left);
    // Alignment code 3 leaves the drawing flags as they were.
    EXPECT_EQ(Run({1, "middle", 0, 1, 0, 0, 2, 3}), 0u);
    // The code itself is stored even though the flags stay, so the two differ from here on:
    // alignment 3 beside the centring flags that code 6 had set.
    EXPECT_EQ(s[1]->alignment, 3);
    EXPECT_EQ(s[1]->drawFlags, uint32_t(winsys::DT_VCENTER | winsys::DT_CENTER));

    // Any object but a label is refused.
    SetObjectType(label, label->property_words, kTypeFrame);
    EXPECT_EQ(Run({0, "frame"}), 1u);
    EXPECT_NE(LastBox().find("not allowed on this object"), std::string::npos) << LastBox();
    SetObjectType(label, label->property_words, kTypeLabel);
    EXPECT_EQ(s[0]->text, "left");
}

TEST_F(LabelSegments, ATextChangeAloneRepaintsTheSegmentInItsOldRectangle) {
    EXPECT_EQ(Run({0, "first", 0, 0, 0, -1, 0, 0}), 0u);
    EXPECT_EQ(Run({1, "second", 0, 0, 0, -1, 0, 0}), 0u);
    const std::vector<LabelSegment*> s = Segments();
    // Copied by value, because the pointers in s show the rectangles as they are after each later
    // run.
    const TopDownRect firstBefore = s[0]->rect;
    const TopDownRect secondBefore = s[1]->rect;
    // Index and text alone: the segment keeps its old rectangle and is only repainted.
    EXPECT_EQ(Run({0, "a much longer first"}), 0u);
    EXPECT_EQ(s[0]->rect, firstBefore);
    EXPECT_EQ(s[1]->rect, secondBefore);
    // The last segment's text: repainted in its old rectangle too.
    EXPECT_EQ(Run({1, "a much longer second", 0, 0, 0, -1, 0}), 0u);
    EXPECT_EQ(s[1]->rect, secondBefore);
    // An earlier segment's text with the kind argument 1: everything is laid out again.
    EXPECT_EQ(Run({0, "x", 0, 0, 0, -1, 1}), 0u);
    // The first segment shrinks to its new text and the second moves left to meet it, which a
    // repaint alone would not do.
    EXPECT_EQ(s[0]->rect.right, TextWidth("x"));
    EXPECT_EQ(s[1]->rect.left, TextWidth("x"));
}

TEST_F(LabelSegments, PaintedSegmentsCanBeRead) {
    EXPECT_EQ(Run({0, "Line 12", 0, 1, 0, -1, 1, 4}), 0u);
    EXPECT_EQ(Run({1, "Ready", 0, 1, 0, 0, 2, 0}), 0u);
    EXPECT_EQ(Run({2, "INS", 0, 1, 40 * kTwips, 40 * kTwips, 0, 6}), 0u);
    // Three segments have widths of their own, so "Ready", the fill segment, takes the rest and
    // pushes this one against the right edge at 300.
    EXPECT_EQ(Run({3, "100%", 0, 1, 0, -1, 1, 5}), 0u);
    BrushRecord b;
    FillRectWithBrush(&c, {0, 0, 310, kLabelHeight}, *MakeSolidBrush(&b, kGround));
    // Transparent mode keeps the ground visible behind the letters, and the black text colour is
    // what firstInkRow searches for.
    SetBackgroundMode(&c, kBackgroundTransparent);
    SetTextColorRef(&c, 0);
    DrawLabelSegments(label, &c);
    const winsys::Surface shot = winsys::CaptureWindow(window);
    // The picture is only for a person to look at; the checks below read the captured surface.
    winsys::WritePng(::testing::TempDir() + "label_segments.png", shot);
    const std::vector<LabelSegment*> s = Segments();
    // Each segment's frame: grey on the left, white on the right.
    for (const LabelSegment* seg : s) {
        // Row 5 lies well inside the 24-pixel height, away from the frame's top and bottom lines,
        // so only the side lines are met here.
        EXPECT_EQ(ColorRefToRgb(shot.Row(5)[seg->rect.left]), 0x808080u);
        EXPECT_EQ(ColorRefToRgb(shot.Row(5)[seg->rect.right - 1]), 0xFFFFFFu);
    }
    EXPECT_EQ(s[3]->rect.right, 300);
    // Centred vertically, "Line 12" starts lower than "Ready", which keeps to the top.
    auto firstInkRow = [&](const LabelSegment* seg) {
        for (int32_t y = 1; y < kLabelHeight - 1; ++y)
            for (int32_t x = seg->rect.left + 1; x < seg->rect.right - 1; ++x)
                if (ColorRefToRgb(shot.Row(y)[x]) == 0) return y;
        return -1;
    };
    EXPECT_GT(firstInkRow(s[0]), firstInkRow(s[1]));
    // Also catches a segment without any ink: its -1 would let the comparison above pass.
    EXPECT_GT(firstInkRow(s[1]), 0);
}

}  // namespace

}  // namespace desktop
