// List views as the painter draws them: columns split at tabs with grey lines between them, the
// column header, frames around selected rows, the view's border, and
// picture lists. Each case paints the view whole, writes a PNG and checks the pixels that
// matter; changes painted incrementally must equal a paint of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/painting/frame_colors.h"
#include "engine/display/painting/picture_cells.h"
#include "engine/display/painting/row_frames.h"
#include "engine/display/testing/row_frames_testing.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "winsys_paint_target.h"

namespace desktop {

namespace {

constexpr int32_t kPicture = 5;  // a two-cell strip of 12-pixel cells
constexpr int32_t kListColor = 40;

class ListPaint : public ScreenHostTest {
  protected:
    void SetUp() override {
        ScreenHostTest::SetUp();
        for (int32_t i = 1; i <= 70; ++i) {
            ASSERT_EQ(AllocColorIndex(), i);
            SetColorEntry(i, 0x202020 + i, 0xFFFFFF, 0);
        }
        SetColorEntry(kColorListMarked, 0x0000C0, 0xE0FFE0, 0);
        SetColorEntry(kListColor, 0x000000, 0xFFFFFF, 0);
        host.pictures[kPicture] = {24, 12};
        host.pictures[kPicture + 1] = {24, 12};
    }
    void TearDown() override {
        FreeEditScreen(&screen);
        ReleaseColorPool();
        ScreenHostTest::TearDown();
    }
    // A list view of the monospaced face; stops set before the set-up (they decide the row
    // height).
    void Init(GeometryInputs in, const std::vector<int32_t>& stops) {
        in.font = kMonospacedFont;
        in.list_mode = 1;
        ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
        for (size_t m = 0; m < stops.size(); ++m) SetColumnStop(&screen, int32_t(m), stops[m]);
        if (!stops.empty()) ASSERT_EQ(SetupEditScreenGeometry(&screen, in), kGeometryOk);
    }
    void Rows(const std::vector<std::string>& lines, int32_t selected, bool pictures = false) {
        for (int32_t r = 0; r < screen.row_count; ++r) {
            const std::string& line = r < int32_t(lines.size()) ? lines[size_t(r)] : std::string();
            BuildListRow(&screen, r, reinterpret_cast<const uint8_t*>(line.data()),
                         int32_t(line.size()), 0, kListColor, false, pictures,
                         r == selected ? 1 : 0);
        }
    }
    void PaintWhole(PaintTarget& target) {
        screen.painted_focus_row = -1;
        EraseEditWindowMargins(&screen, target, kListColor,
                               {0, 0, screen.width + 8, screen.height + 8}, screen.row_count);
        ComparePaintRows(&screen, screen.row_count, target);
    }
    std::unique_ptr<WinsysPaintTarget> Target() {
        const int32_t inset = BorderInset(screen.border_style);
        return std::make_unique<WinsysPaintTarget>(screen.width + 2 * inset,
                                                   screen.height + 2 * inset);
    }
    static uint32_t Rgb(const WinsysPaintTarget& t, int32_t x, int32_t y) {
        return t.surface().Get(x, t.surface().Height() - 1 - y) & 0xFFFFFF;
    }
    void ExpectSameAsWhole(const WinsysPaintTarget& shown, const std::string& name) {
        WinsysPaintTarget whole(shown.surface().Width(), shown.surface().Height());
        PaintWhole(whole);
        if (!(shown.surface() == whole.surface())) {
            shown.WritePng(::testing::TempDir() + name + "_incremental.png");
            whole.WritePng(::testing::TempDir() + name + "_whole.png");
            ADD_FAILURE() << name << ": the incremental paint differs (PNGs written)";
        }
    }

    EditScreen screen;
};

TEST_F(ListPaint, ColumnsHeaderFramesAndBorder) {
    host.client = {300, 200, 20};
    GeometryInputs in;
    in.border = 0x4;
    Init(in, {80, 60, 0});
    // The object model gives list views flat frames around selected rows.
    screen.row_frames = kRowFramesFlat;
    const ColumnHeader columns[] = {{"Name", false, 80}, {"Size", true, 60}, {"Date", false, 90}};
    const ColumnHeaderList headers{columns, 3};
    screen.column_headers = &headers;
    const std::vector<std::string> lines = {
        " alpha.c\t1024\t2026-12-01", ">beta_with_a_long_name.h\t77\t2026-12-02",
        " gamma\t\t2026-12-03", " delta.txt\t5\t2026-12-04"};
    Rows(lines, 2);
    auto shown = Target();
    PaintWhole(*shown);
    shown->WritePng(::testing::TempDir() + "list_columns.png");
    // The header follows the columns; the second column's stop took its header's width.
    EXPECT_EQ(GetColumnStop(&screen, 2), 90);
    const int32_t row_y = RowTop(screen, 0) + screen.line_height / 2;
    const int32_t line_x = screen.text_margin + 80;
    EXPECT_EQ(Rgb(*shown, line_x, row_y), uint32_t(kGreyLineRgb));
    EXPECT_EQ(Rgb(*shown, line_x + 61, row_y), uint32_t(kGreyLineRgb));
    EXPECT_EQ(Rgb(*shown, 40, 10), uint32_t(kButtonFaceRgb));
    // A row starting with ">" shows in the marked color across all its columns.
    EXPECT_EQ(Rgb(*shown, screen.width - 4, RowTop(screen, 1) + 1), 0xE0FFE0u);
    // The selected row carries a dotted frame; the border's outer edge is drawn.
    const PaintRect frame = RowFrameRect(screen, 2);
    const int32_t dot_x = 30 + ((30 + frame.top) & 1);
    EXPECT_EQ(Rgb(*shown, dot_x, frame.top), 0u);
    EXPECT_EQ(Rgb(*shown, dot_x + 1, frame.top), 0xFFFFFFu);
    EXPECT_EQ(Rgb(*shown, 0, 100), uint32_t(kShadowEdgeRgb));

    // The selection moves and a row changes: painted incrementally like a paint of the whole.
    Rows({lines[0], " beta.h\t78\t2026-12-09", lines[2], lines[3]}, 3);
    ComparePaintRows(&screen, screen.row_count, *shown);
    ExpectSameAsWhole(*shown, "list_columns");
    shown->WritePng(::testing::TempDir() + "list_columns_moved.png");
}

TEST_F(ListPaint, PictureListRowsShowTheirPictureAtTheirIndent) {
    host.client = {240, 120, 0};
    GeometryInputs in;
    in.list_picture = kPicture;
    in.indent_step = 300;
    Init(in, {});
    ASSERT_GT(screen.list_picture.height, 0);
    Rows({" 0 5:first level", " 300 6:second level", " 600 5:third", " plain"}, -1, true);
    auto shown = Target();
    PaintWhole(*shown);
    shown->WritePng(::testing::TempDir() + "list_pictures.png");
    EXPECT_GE(shown->pictures_drawn, 6);  // mask and image of three rows
    for (int32_t row = 0; row < 3; ++row) {
        const ScreenLine& line = screen.new_rows.get()[row];
        const int32_t cx = line.indent_x - line.picture_left + screen.list_picture.cell_width / 2;
        const int32_t cy = RowTop(screen, row) + screen.line_height / 2;
        EXPECT_EQ(Rgb(*shown, cx, cy),
                  uint32_t(WinsysPaintTarget::TestPictureColor(row == 1 ? kPicture + 1 : kPicture)))
            << "row " << row;
        // Around the disc the list's background shows through the mask.
        EXPECT_EQ(Rgb(*shown, line.indent_x - line.picture_left, RowTop(screen, row)), 0xFFFFFFu);
    }
    // The text starts right of the picture.
    EXPECT_GE(screen.new_rows.get()[1].x, screen.new_rows.get()[0].x + 20);
    Rows({" 0 5:first level", " 300 5:second level", " 600 5:third", " plain"}, -1, true);
    ComparePaintRows(&screen, screen.row_count, *shown);
    ExpectSameAsWhole(*shown, "list_pictures");
}

TEST_F(ListPaint, MovingTheFocusRowAwayRepaintsItsRow) {
    host.client = {200, 100, 0};
    Init(GeometryInputs{}, {});
    Rows({" one", " two", " three"}, -1);
    auto shown = Target();
    screen.focus_row = 1;
    PaintWhole(*shown);
    ASSERT_EQ(screen.painted_focus_row, 1);
    MoveListFocusRow(&screen, *shown, -1, false);
    EXPECT_EQ(screen.focus_row, -1);
    EXPECT_EQ(screen.painted_focus_row, -1);
    EXPECT_EQ(screen.previous_rows.get()[1].x, kUnknownRowX);
    ComparePaintRows(&screen, screen.row_count, *shown);
    ExpectSameAsWhole(*shown, "list_focus");
}

}  // namespace

}  // namespace desktop
