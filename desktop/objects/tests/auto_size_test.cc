// Natural sizes of controls: entry heights from their fonts, whole lines of lists, scroll-bar
// and bar thicknesses, pictures, labels through the renderer's hooks, and combo-box parts.
#include "desktop/objects/windows/auto_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// A face this machine has, so that sizes tell.
constexpr char kFace[] = "DejaVu Sans";
// The two sides differ, so an expected size with width and height swapped does not pass.
constexpr int32_t kPictureWidth = 40;
constexpr int32_t kPictureHeight = 20;
// The one entry FakePicture knows. Any other number, 0 included, counts as no picture, and objects
// naming it keep their size.
constexpr int32_t kPictureEntry = 7;

// Stands in for the picture lookup. For an unknown entry it answers false and leaves `out`
// untouched, so a caller may read the sizes only after true.
bool FakePicture(int32_t picture, PictureImage* out) {
    if (picture != kPictureEntry) return false;
    out->bitmap = 1;  // any handle: the sizes are what counts here
    out->width = kPictureWidth;
    out->height = kPictureHeight;
    return true;
}

// Base of the tests here. It builds a form with a frame in it, keeps each record in `made_` for
// release, and replaces shared state (screen metrics, picture lookup, label hooks, font table)
// that TearDown puts back. Records have no window unless a test calls GiveWindow, so most tests
// check only the properties that the sizing stores.
class AutoSize : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        // Fixed at 15 twips per pixel in both directions so that expected values can be worked out
        // by hand: 1500 twips are 100 pixels.
        g_screen_metrics.twipsPerPixelX = 15;
        g_screen_metrics.twipsPerPixelY = 15;
        // The lookup is shared by the whole program. The previous one is kept so that TearDown can
        // put it back.
        previous_lookup_ = SetPictureLookup(&FakePicture);
        // A form in twips holding a frame in pixels: the controls under test are the frame's.
        form_ = Make(kTypeForm, nullptr);
        holder_ = Make(kTypeFrame, form_);
        // A control's position and size are read in its parent's scale mode. With pixels here, the
        // numbers the tests set and expect are plain pixels.
        Set(holder_, kPropScaleMode, kScaleModePixels);
    }
    void TearDown() override {
        // Empty hooks take away the label test's lambdas, which would otherwise go on counting
        // into `g_label` in later tests.
        InstallLabelSizeHooks(LabelSizeHooks{});
        SetPictureLookup(previous_lookup_);
        // Freed newest first, so that the next test gets the same ids again.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            // The strings go first, while the record whose property words lead to them still
            // exists.
            FreeObjectStringProperties(*it);
            FreeWindowRecord(*it);
        }
        ResetFontTable();
        g_screen_metrics = ScreenMetricsRecord{};
        WinsysTest::TearDown();
    }
    // A bare record with the defaults of its type. It is noted in `made_` at once, so TearDown
    // frees it even when the test stops early.
    WindowRecord* Make(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        // A ring of one. The record knows its parent, but the parent's list of children is not
        // touched, so a walk down from the form or frame does not meet it.
        w->sibling_next = w->sibling_prev = w;
        w->parent = parent;
        return w;
    }
    // A control without the defaults' font and border, `w` x `h` pixels.
    WindowRecord* Control(int32_t type, int32_t w = 100, int32_t h = 100) {
        WindowRecord* c = Make(type, holder_);
        // An empty face and size 0 leave the control without a font, so entry heights fall back to
        // the fixed line of 12 pixels instead of depending on the type's defaults.
        SetPropertyBytes(c->property_words, kPropFontFace, nullptr, 0);
        Set(c, kPropFontSize, 0);
        Set(c, kPropBorderStyle, 0);
        Set(c, kPropWidth, w);
        Set(c, kPropHeight, h);
        return c;
    }
    static void Set(WindowRecord* w, int32_t property, int32_t value) {
        SetPropertyField(w->property_words, property, uint32_t(value));
    }
    static int32_t Get(const WindowRecord* w, int32_t property) {
        return int32_t(GetPropertyField(w->property_words, property));
    }
    static void SetFont(WindowRecord* w, const std::string& face, int32_t points) {
        // A failed ASSERT leaves only this helper, not the test that called it. The size below is
        // then not set and the test runs on.
        ASSERT_EQ(SetPropertyBytes(w->property_words, kPropFontFace, face.data(),
                                   int32_t(face.size())),
                  0);
        Set(w, kPropFontSize, points);
    }
    // A window of its own at (x, top) in screen pixels, as the object's frame and client.
    winsys::Hwnd GiveWindow(WindowRecord* w, int32_t x, int32_t top, int32_t cx, int32_t cy,
                            uint32_t style) {
        // Created at 1 x 1 in the corner. The real place is set afterwards through
        // SetWindowRectInParent, which takes the distance from the top, as the tests' expected
        // values do.
        const winsys::Hwnd h =
            winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", style, 0, 0, 1, 1, 0,
                                 winsys::HWND_TOP, 1, nullptr);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(SetWindowRectInParent(h, x, top, cx, cy, 0));
        // One window serves as both frame and client, so the two have the same rectangle and no
        // border of the frame enters the sums.
        w->frame_handle = w->client_handle = h;
        return h;
    }
    // What a bordered entry or list adds to its height: the system's border height plus one pixel,
    // at the top and again at the bottom. With a border height of 1 that is 4.
    int32_t Border() const { return 2 * (QuerySystemMetric(kMetricBorderHeight) + 1); }

    WindowRecord* form_ = nullptr;
    WindowRecord* holder_ = nullptr;
    std::vector<WindowRecord*> made_;
    PictureLookup previous_lookup_ = nullptr;
};

TEST_F(AutoSize, EachKindTakesItsNaturalSize) {
    struct Case {
        const char* what;
        int32_t type, style, auto_size, picture, cells, border;
        int32_t width, height;  // expected; the start is 100 x 100
    };
    const int32_t border_x = QuerySystemMetric(kMetricBorderWidth);
    const int32_t border_y = QuerySystemMetric(kMetricBorderHeight);
    // Bar images of styles 7 and 8 are 50 / 15 + 3 = 6 pixels thick, and line images 3, with or
    // without auto size. Two cells halve the picture's width: 40 / 2 = 20, plus a border on both
    // sides. A picture's border has the system's thickness, while an image's is one pixel a side,
    // so 40 x 20 becomes 42 x 22. A cell count of 201 is out of range and divides nothing.
    const std::vector<Case> cases = {
        {"horizontal scroll bar", kTypeHScroll, 0, 1, 0, 0, 0, 100,
         QuerySystemMetric(kMetricHScrollHeight)},
        {"vertical scroll bar", kTypeVScroll, 0, 1, 0, 0, 0,
         QuerySystemMetric(kMetricVScrollWidth), 100},
        {"scroll bar without auto size", kTypeHScroll, 0, 0, 0, 0, 0, 100, 100},
        {"vertical bar image", kTypeImage, 7, 0, 0, 0, 0, 50 / 15 + 3, 100},
        {"horizontal bar image", kTypeImage, 8, 0, 0, 0, 0, 100, 50 / 15 + 3},
        {"vertical line image, whatever 61 says", kTypeImage, 9, 0, 0, 0, 0, 3, 100},
        {"horizontal line image", kTypeImage, 10, 1, 0, 0, 0, 100, 3},
        {"image of style 11 keeps its size", kTypeImage, 11, 1, kPictureEntry, 0, 0, 100, 100},
        {"picture fits its bitmap", kTypePicture, 0, 1, kPictureEntry, 0, 0, kPictureWidth,
         kPictureHeight},
        {"picture with a border and two cells", kTypePicture, 0, 1, kPictureEntry, 2, 1,
         kPictureWidth / 2 + 2 * border_x, kPictureHeight + 2 * border_y},
        {"cells out of range count as one", kTypePicture, 0, 1, kPictureEntry, 201, 0,
         kPictureWidth, kPictureHeight},
        {"picture of style 1 is one cell", kTypePicture, 1, 1, kPictureEntry, 4, 0,
         kPictureWidth, kPictureHeight},
        {"image with a border takes one pixel", kTypeImage, 0, 1, kPictureEntry, 0, 1,
         kPictureWidth + 2, kPictureHeight + 2},
        {"picture without auto size", kTypePicture, 0, 0, kPictureEntry, 0, 0, 100, 100},
        {"picture without a bitmap", kTypePicture, 0, 1, 0, 0, 0, 100, 100},
        {"captionless image of style 4: the picture + 3", kTypeImage, 4, 1, kPictureEntry, 0, 0,
         kPictureWidth + 3, kPictureHeight + 3},
        {"command button keeps its size", kTypeCommandButton, 0, 1, 0, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control of 100 x 100 for each case. A side that is expected to stay shows up as
        // 100, and nothing carries over from the case before.
        WindowRecord* object = Control(c.type);
        Set(object, kPropStyle, c.style);
        Set(object, kPropAutoSize, c.auto_size);
        Set(object, kPropPicture, c.picture);
        Set(object, kPropCellCount, c.cells);
        Set(object, kPropBorderStyle, c.border);
        AutoSizeObject(object, false);
        EXPECT_EQ(Get(object, kPropWidth), c.width);
        EXPECT_EQ(Get(object, kPropHeight), c.height);
    }
}

TEST_F(AutoSize, SizesAreStoredInTheObjectsScaleMode) {
    // The units come from the parent, so it is the frame's mode that changes, not the bar's. The
    // 1500 set below are then twips, the same 100 pixels as elsewhere.
    Set(holder_, kPropScaleMode, kScaleModeTwips);
    WindowRecord* bar = Control(kTypeVScroll, 1500, 1500);
    Set(bar, kPropAutoSize, 1);
    AutoSizeObject(bar, false);
    // The metric is in pixels and must be converted before it is stored: a bar 16 pixels wide
    // would read 240. The height is not computed and comes back unchanged.
    EXPECT_EQ(Get(bar, kPropWidth), QuerySystemMetric(kMetricVScrollWidth) * 15);
    EXPECT_EQ(Get(bar, kPropHeight), 1500);
}

TEST_F(AutoSize, AnEntryIsAsHighAsItsFontNeeds) {
    // No font in the table: a line of 12 pixels and 4 of spacing.
    WindowRecord* box = Control(kTypeTextBox);
    int32_t line = 0;
    // 12 for the line plus 4 of spacing. The second argument receives the line alone, without
    // spacing or border, which is what the list sums need.
    EXPECT_EQ(CommandLineAutoHeight(box, &line), 16);
    EXPECT_EQ(line, 12);
    Set(box, kPropBorderStyle, 1);
    // The line output is optional: null asks for the height only.
    EXPECT_EQ(CommandLineAutoHeight(box, nullptr), 16 + Border());

    // With a font: its line extent plus its spacing (70 twips when the font has no leading).
    SetFont(box, kFace, 10);
    // The expected height is built from the font's own measure, not from fixed numbers, because
    // the extents depend on the font files installed.
    ObjectFontMeasure m;
    ASSERT_TRUE(MeasureObjectFont(box, &m));
    const int32_t spacing = m.spacing != 0 ? m.spacing : TwipsToPixelsY(kScaleModeTwips, 70);
    EXPECT_EQ(CommandLineAutoHeight(box, &line), spacing + Border() + m.line_extent);
    EXPECT_EQ(line, m.line_extent);

    // Inside a combo box at least 20.
    WindowRecord* combo = Control(kTypeCombo);
    // The parent's type is what brings in the minimum. This box is made with Make, so it keeps its
    // type's defaults, unlike the controls above.
    WindowRecord* part = Make(kTypeTextBox, combo);
    EXPECT_EQ(CommandLineAutoHeight(part, nullptr), 20);
}

TEST_F(AutoSize, ABiggerFontMakesAnAutoSizedTextBoxHigher) {
    // The height starts at 5, too low for either font, so a box that is not resized cannot pass as
    // fitted.
    WindowRecord* box = Control(kTypeTextBox, 100, 5);
    Set(box, kPropAutoSize, 1);
    SetFont(box, kFace, 8);
    AutoSizeObject(box, false);
    const int32_t small = Get(box, kPropHeight);
    SetFont(box, kFace, 24);
    AutoSizeObject(box, false);
    const int32_t big = Get(box, kPropHeight);
    // Only the order of the two heights is compared, since the exact pixels depend on the font.
    // The width must not follow the font at all.
    EXPECT_GT(big, small);
    EXPECT_EQ(Get(box, kPropWidth), 100);

    // Without property 61 the box keeps its height.
    Set(box, kPropAutoSize, 0);
    Set(box, kPropHeight, 5);
    AutoSizeObject(box, false);
    EXPECT_EQ(Get(box, kPropHeight), 5);
}

TEST_F(AutoSize, AListShowsWholeLines) {
    // The two list styles differ in one point here: style 3 leaves out the 2 extra pixels that the
    // other adds to its height.
    for (const int32_t view_style : {0, 3}) {
        SCOPED_TRACE(view_style);
        WindowRecord* list = Control(kTypeList, 100, 100);
        Set(list, kPropAutoSize, 1);
        Set(list, kPropBorderStyle, 1);
        Set(list, kPropListStyle, view_style);
        SetFont(list, kFace, 10);
        ObjectFontMeasure m;
        ASSERT_TRUE(MeasureObjectFont(list, &m));
        const int32_t line = m.line_extent;
        AutoSizeObject(list, false);
        // The division drops the part of a line that does not fit. With a line of 16 and a border
        // of 4, (100 - 4) / 16 gives 6 lines, so the height is 96 + 4 = 100, and 102 with the
        // extra 2. The result can therefore be a little more than the height it started from.
        const int32_t lines = (100 - Border()) / line;
        const int32_t list_extra = view_style == 3 ? 0 : 2;
        EXPECT_EQ(Get(list, kPropHeight), line * lines + Border() + list_extra);
    }
    // Fewer pixels than one line still show one.
    WindowRecord* tiny = Control(kTypeEditorControl, 100, 1);
    Set(tiny, kPropAutoSize, 1);
    Set(tiny, kPropListStyle, 3);
    AutoSizeObject(tiny, false);
    // One line of the fallback height, 12. There is no border, and style 3 adds no extra pixels.
    EXPECT_EQ(Get(tiny, kPropHeight), 12);
}

TEST_F(AutoSize, TheApiExportAnswersTheEntryHeight) {
    WindowRecord* box = Control(kTypeTextBox);
    int height = 0, line = 0;
    // The export takes an object's id and answers 0 on success, with both sizes in the outputs.
    // They are the same 16 and 12 that CommandLineAutoHeight gives for a box without a font.
    EXPECT_EQ(NXGUICMDLINEAUTORESIZE(box->id, &height, &line), 0);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(line, 12);
    // No record was made under this id, so the call answers an error code and not a height.
    EXPECT_EQ(NXGUICMDLINEAUTORESIZE(0x7FFF, &height, &line), kErrInvalidObjectHandle);
}

// What the label hooks were asked, and the answer `segments` that steers them. `measured` keeps a
// copy of each request, so its length is also the number of measurements.
struct LabelCalls {
    std::vector<LabelTextRequest> measured;
    int laid_out = 0;
    bool segments = false;
};
// Global because the hooks are lambdas that capture nothing. The test clears it at its start.
LabelCalls g_label;

TEST_F(AutoSize, ALabelFitsItsCaptionThroughTheRenderer) {
    g_label = LabelCalls{};
    LabelSizeHooks hooks;
    hooks.has_segments = [](const WindowRecord*) { return g_label.segments; };
    hooks.layout_segments = [](WindowRecord*) { ++g_label.laid_out; };
    hooks.measure = [](const LabelTextRequest& r, int32_t* w, int32_t* h) {
        // The answer is always 60 x 30, whatever the request holds, so the label's final size
        // depends only on the border added around it.
        g_label.measured.push_back(r);
        *w = 60;
        *h = 30;
        return true;
    };
    InstallLabelSizeHooks(hooks);

    WindowRecord* label = Control(kTypeLabel, 120, 10);
    Set(label, kPropAutoSize, 1);
    SetFont(label, kFace, 9);
    Set(label, kPropWordBreak, 1);
    Set(label, kPropAlignment, 2);
    Set(label, kPropBorderStyle, 1);
    const std::string caption = "Two words";
    ASSERT_EQ(SetPropertyBytes(label->property_words, kPropCaption, caption.data(),
                               int32_t(caption.size())),
              0);
    AutoSizeObject(label, false);
    // The label's border comes from twips: 45 / 15 + 1 = 4 pixels a side, 8 in all across, and 24
    // / 15 + 1 = 2 a side, 4 in all down. The text is therefore measured within 120 - 8 = 112
    // pixels, and the label ends at 68 x 34.
    const int32_t border_x = 2 * (45 / 15 + 1);
    const int32_t border_y = 2 * (24 / 15 + 1);
    ASSERT_EQ(g_label.measured.size(), 1u);
    const LabelTextRequest& r = g_label.measured[0];
    EXPECT_EQ(r.width, 120 - border_x);
    EXPECT_TRUE(r.word_break);
    EXPECT_EQ(r.alignment, 2);
    // The request carries the font size in tenths of a point: 9 points are 90.
    EXPECT_EQ(r.size_tenths, 90);
    EXPECT_EQ(Get(label, kPropWidth), 60 + border_x);
    EXPECT_EQ(Get(label, kPropHeight), 30 + border_y);

    // A label held as segments only lays them out, whatever property 61 says.
    g_label.segments = true;
    Set(label, kPropAutoSize, 0);
    Set(label, kPropWidth, 77);
    AutoSizeObject(label, false);
    EXPECT_EQ(g_label.laid_out, 1);
    // Still the one request from before: a label with segments is not measured, and its width of
    // 77 stays as set.
    EXPECT_EQ(g_label.measured.size(), 1u);
    EXPECT_EQ(Get(label, kPropWidth), 77);

    // Without a font in the table the label keeps its size.
    g_label.segments = false;
    Set(label, kPropAutoSize, 1);
    Set(label, kPropFontSize, 0);
    AutoSizeObject(label, false);
    // The count has not grown, so the renderer was not asked at all. A font size of 0 is enough
    // for this, although the face is still set.
    EXPECT_EQ(g_label.measured.size(), 1u);
}

TEST_F(AutoSize, AListWindowIsMovedToWholeLinesOnceAtATime) {
    WindowRecord* list = Control(kTypeList, 100, 120);
    Set(list, kPropAutoSize, 1);
    SetFont(list, kFace, 10);
    PositionRecord view{};  // the layout only asks whether the object shows a view
    list->current_view = &view;
    const winsys::Hwnd window = GiveWindow(list, 5, 5, 100, 120, winsys::WS_VISIBLE);
    ObjectFontMeasure m;
    ASSERT_TRUE(MeasureObjectFont(list, &m));
    // The list has no border here, so its height is whole lines plus the 2 extra pixels. With a
    // line of 16, 120 / 16 gives 7 lines and 7 * 16 + 2 = 114.
    const int32_t fitted = m.line_extent * (120 / m.line_extent) + 2;
    // If the fitted height were 120 already, the two halves of the test could not be told apart.
    ASSERT_NE(fitted, 120);

    // While the object is being laid out, a nested request does nothing.
    list->layout_guard = 1;
    LayoutEditorViewWindow(window);
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(window, &r));
    EXPECT_EQ(r.bottom - r.top, 120);
    EXPECT_EQ(Get(list, kPropHeight), 120);

    list->layout_guard = 0;
    // Cleared first, so that the check below shows that fitting the height does not mark the
    // object as modified.
    list->modified = 0;
    LayoutEditorViewWindow(window);
    ASSERT_TRUE(GetWindowRectInParent(window, &r));
    EXPECT_EQ(r.bottom - r.top, fitted);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(Get(list, kPropHeight), fitted);
    EXPECT_EQ(list->modified, 0);
    // The layout must release the guard when it ends, or each later request for this list would be
    // ignored.
    EXPECT_EQ(list->layout_guard, 0);
    // `view` is a local variable. The record outlives it until TearDown, so the pointer is taken
    // back before it dangles.
    list->current_view = nullptr;
}

// Adds a combo box with its three parts, linked as the layout expects: the combo box holds the
// parts' ids, and each part holds the combo box's id in its own first slot.
class ComboLayout : public AutoSize {
  protected:
    void MakeCombo(int32_t style) {
        combo_ = Control(kTypeCombo, 200, 150);
        Set(combo_, kPropLeft, 30);
        Set(combo_, kPropTop, 40);
        Set(combo_, kPropStyle, style);
        Set(holder_, kPropScaleMode, kScaleModePixels);
        button_ = Make(kTypePicture, combo_);
        list_ = Make(kTypeList, combo_);
        text_ = Make(kTypeTextBox, combo_);
        for (WindowRecord* part : {list_, text_}) Set(part, kPropBorderStyle, 0);
        // The parts are the combo box's children, so their places and sizes are read in its scale
        // mode, as its own are read in the frame's.
        Set(combo_, kPropScaleMode, kScaleModePixels);
        // The order of the slots matters: 0 is the button, 1 the list and 2 the text box.
        combo_->combo_parts[0] = button_->id;
        combo_->combo_parts[1] = list_->id;
        combo_->combo_parts[2] = text_->id;
        for (WindowRecord* part : {button_, list_, text_}) part->combo_parts[0] = combo_->id;
        // The button's width is taken from its picture: 40 pixels plus 4.
        Set(button_, kPropPicture, kPictureEntry);
    }
    WindowRecord *combo_ = nullptr, *button_ = nullptr, *list_ = nullptr, *text_ = nullptr;
};

TEST_F(ComboLayout, ADropDownComboHasAButtonAndAnInchOfList) {
    MakeCombo(0);
    SetFont(combo_, kFace, 10);
    int32_t w = 0, h = 0;
    // The sizes of the combo box itself come back in `w` and `h`, while those of its parts are
    // stored in their properties as a side effect.
    ComputeAutoSize(combo_, &w, &h, false);
    // Asked only after the layout, because the layout first gives the combo box's font to its
    // parts. Asked earlier, the height would not be the one used.
    const int32_t text_h = CommandLineAutoHeight(text_, nullptr);
    int32_t line = 0;
    CommandLineAutoHeight(list_, &line);
    EXPECT_EQ(GetPropertyString(text_, kPropFontFace), kFace);
    EXPECT_EQ(Get(list_, kPropFontSize), 10);
    EXPECT_EQ(h, text_h + 4);
    EXPECT_EQ(w, 200);
    // The button is 40 + 4 = 44 wide and sits at the right edge, at 200 - 44 = 156. The text box
    // starts at 2 and fills the rest up to the button: 200 - 44 - 2 = 154.
    const int32_t button_w = kPictureWidth + 4;
    EXPECT_EQ(Get(button_, kPropLeft), 200 - button_w);
    EXPECT_EQ(Get(button_, kPropWidth), button_w);
    EXPECT_EQ(Get(button_, kPropHeight), text_h + 4);
    EXPECT_EQ(Get(text_, kPropLeft), 2);
    EXPECT_EQ(Get(text_, kPropTop), 2);
    EXPECT_EQ(Get(text_, kPropWidth), 200 - button_w - 2);
    EXPECT_GE(Get(text_, kPropHeight), 20);
    // The dropped list lies on the screen (twips), under the combo box's own place.
    const int32_t lines = (96 - 4) / line;
    EXPECT_EQ(Get(list_, kPropLeft), 30 * 15);
    EXPECT_EQ(Get(list_, kPropTop), (40 + text_h + 2) * 15);
    EXPECT_EQ(Get(list_, kPropHeight), (line * lines + 4) * 15);
}

TEST_F(ComboLayout, ASimpleComboShowsWholeListLinesBelowItsText) {
    MakeCombo(1);
    Set(combo_, kPropAutoSize, 1);
    ApplyComboStyle(combo_);
    // A simple combo box has nothing to drop down: the button is hidden and the list stays in
    // view.
    EXPECT_EQ(Get(button_, kPropVisible), 0);
    EXPECT_EQ(Get(list_, kPropVisible), 1);
    const int32_t text_h = CommandLineAutoHeight(text_, nullptr);
    int32_t line = 0;
    CommandLineAutoHeight(list_, &line);
    // The list gets what the text box and its 2 pixels leave of the 150, less 4. With a text
    // height of 20 and a line of 12, 150 - 22 - 4 = 124 gives 10 lines. The list is then 124 high,
    // and the combo box shrinks to 124 + 22 = 146.
    const int32_t lines = (150 - (text_h + 2) - 4) / line;
    EXPECT_EQ(Get(text_, kPropWidth), 200 - 4);
    EXPECT_EQ(Get(list_, kPropTop), text_h + 2);
    // Unlike the dropped list, this one lies inside the combo box, so its place is in pixels from
    // the combo box's corner.
    EXPECT_EQ(Get(list_, kPropLeft), 0);
    EXPECT_EQ(Get(list_, kPropHeight), line * lines + 4);
    EXPECT_EQ(Get(combo_, kPropHeight), line * lines + 4 + text_h + 2);
}

TEST_F(ComboLayout, ADroppedListOpensBelowItsTextOrAboveItAtTheScreensBottom) {
    MakeCombo(0);
    // The screen is 240 pixels high; the list is 80 pixels high (in twips: it lies on the
    // screen).
    Set(list_, kPropWidth, 100 * 15);
    Set(list_, kPropHeight, 80 * 15);
    // Created without WS_VISIBLE and marked as not visible below, so that the record and the
    // window agree before the list is first shown.
    const winsys::Hwnd list_window = GiveWindow(list_, 0, 0, 100, 80, 0);
    Set(list_, kPropVisible, 0);
    struct Case {
        const char* what;
        int32_t text_top;
        int32_t list_top;
    };
    // Below, the list overlaps the text box by 2 pixels: 50 + 20 - 2 = 68, and it ends at 148.
    // From 215 it would start at 233 and end at 313, past the 240 of the screen, so it opens
    // above, ending at the text's top: 215 - 80 = 135.
    for (const Case& c : {Case{"room below", 50, 50 + 20 - 2}, Case{"at the bottom", 215, 215 - 80}}) {
        SCOPED_TRACE(c.what);
        GiveWindow(text_, 12, c.text_top, 100, 20, winsys::WS_VISIBLE);
        ShowComboList(list_, true);
        EXPECT_EQ(Get(list_, kPropVisible), 1);
        EXPECT_TRUE(winsys::IsWindowVisible(list_window));
        TopDownRect r;
        ASSERT_TRUE(GetWindowRectInParent(list_window, &r));
        EXPECT_EQ(r.left, 12);
        EXPECT_EQ(r.top, c.list_top);
        EXPECT_EQ(r.bottom - r.top, 80);
        // The properties must follow the window, in twips: the left edge at 12 pixels is stored as
        // 180.
        EXPECT_EQ(Get(list_, kPropLeft), 12 * 15);
        EXPECT_EQ(Get(list_, kPropTop), c.list_top * 15);
        // Showing it again does nothing; hiding hides.
        ShowComboList(list_, true);
        ShowComboList(list_, false);
        EXPECT_EQ(Get(list_, kPropVisible), 0);
        EXPECT_FALSE(winsys::IsWindowVisible(list_window));
        // Each case gives the text box a new window at another height, so the one of this case is
        // removed here.
        winsys::DestroyWindow(text_->frame_handle);
    }
}

}  // namespace

}  // namespace desktop
