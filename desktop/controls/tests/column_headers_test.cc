// The column headers of a list box: the divider hit test (a table of points over three
// columns, a collapsed column among them), and built-ins 513 to 516 run from p-code on a list
// box (columns made only one past the last, widths in twips, the column stops and their flags,
// captions, the values read back into variables, the errors).
#include "desktop/controls/column_headers.h"

#include <gtest/gtest.h>

#include "desktop/controls/list_window_screen.h"
#include "desktop/controls/lists/column_header_builtins.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

TEST(ColumnDividerHitTest, FindsTheColumnAndItsDivider) {
    struct Case {
        int32_t x, y;
        int32_t column;
        bool divider;
    };
    // Columns 50, 40 and the last (reaching 300 past its left edge) from x 10; band 0..20.
    const std::vector<int32_t> widths = {50, 40, 60};
    const Case cases[] = {
        {10, 5, 1, false},   {30, 0, 1, false},  {58, 19, 1, false},
        {59, 5, 1, true},    {60, 5, 1, true},   {61, 5, 1, true},  // 1 right of the edge
        {62, 5, 1, false},   {63, 5, 2, false},  {99, 5, 2, true},
        {101, 5, 2, true},   {102, 5, 2, false}, {150, 5, 3, false},
        {399, 5, 3, false},  {405, 5, -1, false},                   // past the last column
        {9, 5, -1, false},   {30, 20, -1, false}, {30, -1, -1, false},  // outside the band
    };
    for (const Case& c : cases) {
        const ColumnHit hit = ColumnDividerHitTest(widths, 10, 0, 20, 300, c.x, c.y);
        EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(hit.on_divider, c.divider) << c.x << "," << c.y;
    }
    const ColumnHit second = ColumnDividerHitTest(widths, 10, 0, 20, 300, 70, 5);
    EXPECT_EQ(second.left, 60);
    EXPECT_EQ(second.right, 100);
    EXPECT_EQ(second.bottom, 20);
}

TEST(ColumnDividerHitTest, ACollapsedColumnTakesTheDividerItSharesAndCanBeDraggedOpen) {
    const std::vector<int32_t> widths = {50, 0, 40, 30};
    EXPECT_EQ(ColumnDividerHitTest(widths, 0, 0, 20, 200, 20, 5).column, 1);
    const ColumnHit hit = ColumnDividerHitTest(widths, 0, 0, 20, 200, 50, 5);
    EXPECT_EQ(hit.column, 2);
    EXPECT_TRUE(hit.on_divider);
    EXPECT_EQ(ColumnDividerHitTest(widths, 0, 0, 20, 200, 70, 5).column, 3);
}

constexpr const char* kMacros = R"(
global w
global f
global s
proc col1 params 1
    push_var 0
    set_column_header 1
    push_short 0
    return
endproc
proc col2 params 2
    push_var 0
    push_var 1
    set_column_header 2
    push_short 0
    return
endproc
proc col4 params 4
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    set_column_header 4
    push_short 0
    return
endproc
proc cap params 2
    push_var 0
    push_var 1
    set_column_caption 2
    push_short 0
    return
endproc
proc caption params 1
    push_var 0
    column_caption 1
    return
endproc
proc query params 1
    push_var 0
    push_ref w
    push_ref f
    push_ref s
    query_column_header 4
    push_short 0
    return
endproc
proc query_width params 1
    push_var 0
    push_ref w
    query_column_header 2
    push_short 0
    return
endproc
)";

class ColumnHeaderBuiltins : public ControlWindows {
  protected:
    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        LoadTables({}, kMacros);
        InstallColumnHeaderBuiltins();
        list = NewObject(kTypeList, nullptr);
        // The screen record without a window: the built-ins keep the headers in it.
        auto* data = new ListWindowScreen;
        list->control_data = data;
        list->edit_screen = &data->screen;
        SetCurrentWindow(list);
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        DetachListScreen(list);
        ControlWindows::TearDown();
    }
    // Runs the procedure; the number of error boxes it raised.
    size_t Run(const std::string& proc, const std::vector<Machine::Arg>& args) {
        const size_t boxes = m.host.boxes.size();
        m.Run(proc, args);
        return m.host.boxes.size() - boxes;
    }
    static int32_t Px(int32_t twips) { return TwipsToPixelsX(kScaleModeTwips, twips); }

    WindowRecord* list = nullptr;
};

TEST_F(ColumnHeaderBuiltins, ColumnsAreMadeOnlyOnePastTheLast) {
    EXPECT_EQ(Run("col1", {0}), 0u);
    EXPECT_EQ(Run("col1", {1}), 0u);
    EXPECT_EQ(ColumnHeaderCount(list), 2);
    EXPECT_EQ(Run("col1", {3}), 1u);  // two past the end
    EXPECT_EQ(Run("col1", {-1}), 1u);
    EXPECT_EQ(ColumnHeaderCount(list), 2);
    EXPECT_EQ(Run("col1", {2}), 0u);  // the next one appends
    EXPECT_EQ(ColumnHeaderCount(list), 3);
    // Without captions the header is 3 pixels high.
    EXPECT_EQ(ColumnHeaderHeight(list), 3);
}

TEST_F(ColumnHeaderBuiltins, WidthsStylesAndStatesAreStoredAndTheStopsFollow) {
    struct Step {
        std::vector<Machine::Arg> args;
        int32_t width, style, state;
    };
    const Step steps[] = {
        {{0, 1500, 2, 1}, Px(1500), 2, 1},
        {{0, -2, -1, -1}, Px(1500), 2, 1},  // below -1 (and negatives) leave the fields
        {{0, -1, 0, 0}, 0, 0, 0},           // -1 twips is 0 pixels
        {{0, 900, 1, 0}, Px(900), 1, 0},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(Run("col4", s.args), 0u);
        EXPECT_EQ(GetColumnHeaderField(list, 1, 'W'), s.width);
        EXPECT_EQ(GetColumnHeaderField(list, 1, 'F'), s.style);
        EXPECT_EQ(GetColumnHeaderState(list, 1), s.state);
        EXPECT_EQ(GetColumnStop(list->edit_screen, 0), s.width);
    }
    EXPECT_EQ(GetColumnStop(list->edit_screen, -1), 1);  // no grey lines between columns
    ASSERT_EQ(Run("col2", {1, 3000}), 0u);
    EXPECT_EQ(GetColumnStop(list->edit_screen, 1), Px(3000));
    EXPECT_EQ(ColumnHeaderX(list, 2), Px(900));
    EXPECT_EQ(ColumnHeaderX(list, 3), -1);
    // Read back: the width in twips, the style and the state.
    ASSERT_EQ(Run("query", {0}), 0u);
    EXPECT_EQ(m.Global("w"), std::to_string(PixelsToTwipsX(kScaleModeTwips, Px(900))));
    EXPECT_EQ(m.Global("f"), "1");
    EXPECT_EQ(m.Global("s"), "0");
    EXPECT_EQ(Run("query_width", {5}), 1u);  // a missing column
}

TEST_F(ColumnHeaderBuiltins, CaptionsAreKeptAndReadBack) {
    EXPECT_EQ(Run("cap", {0, "Name"}), 0u);
    EXPECT_EQ(Run("cap", {1, "Size"}), 0u);
    m.Run("caption", {1});
    EXPECT_EQ(m.Text(kRcCell), "Size");
    EXPECT_EQ(Run("caption", {2}), 1u);
    EXPECT_EQ(Run("cap", {3, "Far"}), 1u);
    // The header is as high as a caption + 3 on the list's screen (no font here: 3).
    EXPECT_EQ(ColumnHeaderHeight(list), 3);
}

TEST_F(ColumnHeaderBuiltins, OnlyAListBoxHasColumnHeaders) {
    WindowRecord* label = NewObject(kTypeLabel, nullptr);
    SetCurrentWindow(label);
    for (const char* proc : {"col1", "caption"}) EXPECT_EQ(Run(proc, {0}), 1u) << proc;
    EXPECT_EQ(Run("cap", {0, "x"}), 1u);
    SetCurrentWindow(list);
    EXPECT_EQ(Run("col1", {0}), 0u);
}

}  // namespace

}  // namespace desktop
