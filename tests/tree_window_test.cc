// A tree control in the running program: a form's tree with expand/collapse buttons, node
// pictures, captions, connector lines and the selected node in the selection colors, written
// to a PNG for a person to look at; a press on a button expands the node.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/controls/tree/tree_api.h"
#include "desktop/controls/tree/tree_hover.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_model_install.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/installed/tree_control_cells.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "tests/control_program_fixture.h"
#include "tests/program_launch.h"
#include "winsys/base/surface.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr int32_t kButton = 9;   // cell of the expand/collapse buttons
constexpr int32_t kPicture = 16; // cell of the node pictures

// A two-cell tree picture: the image (black where transparent) and its mask.
std::string TreePictureFile(int32_t cell, uint32_t color, bool (*drawn)(int32_t, int32_t),
                            bool (*ink)(int32_t, int32_t)) {
    IndexPicture p{2 * cell, cell, {}};
    for (int32_t y = 0; y < cell; ++y)
        for (int32_t x = 0; x < 2 * cell; ++x) {
            const int32_t cx = x % cell;
            const bool on = drawn(cx, y);
            if (x < cell) {
                p.indexes.push_back(!on ? 0 : ink(cx, y) ? 3 : 1);
            } else {
                p.indexes.push_back(on ? 0 : 2);
            }
        }
    BitmapDescription s;
    s.width = p.width;
    s.height = p.height;
    s.bit_count = 24;
    s.bits = PackDirect(p, {0x000000, color, 0xFFFFFF, 0x202020}, 24);
    return AsString(MakeBitmapFile(s));
}

bool Everywhere(int32_t, int32_t) { return true; }
bool BoxEdge(int32_t x, int32_t y) {
    return x == 0 || y == 0 || x == kButton - 1 || y == kButton - 1;
}
bool Minus(int32_t x, int32_t y) { return BoxEdge(x, y) || (y == kButton / 2 && x >= 2 && x <= 6); }
bool Plus(int32_t x, int32_t y) { return Minus(x, y) || (x == kButton / 2 && y >= 2 && y <= 6); }
bool Folder(int32_t x, int32_t y) { return y >= 3 && y <= 13 && x >= 1 && x <= 14; }
bool FolderEdge(int32_t x, int32_t y) {
    return y == 3 || y == 13 || x == 1 || x == 14;
}

class TreeWindowProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        Launch(kIdleStartListing);
        if (HasFatalFailure()) return;
    }
    int32_t Picture(const std::string& name, const std::string& bytes) {
        return InsertNameChecked(in->names, dir.Write(name, bytes), kNamePicture, nullptr, -1, 0);
    }
    void Show() {
        for (int i = 0; i < 2; ++i) {
            RefreshScreen();
            DrainMessages();
        }
    }
    // A tree of 260 x 200 pixels on a form: buttons, pictures and connector lines.
    WindowRecord* MakeTree(int32_t scroll_bars = -1) {
        form = NewObject(kTypeForm, nullptr, 40, 40, 320, 260);
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        WindowRecord* tree = NewObject(kTypeTree, form, 20, 20, 260, 200);
        const int32_t plus = Picture("plus.bmp", TreePictureFile(kButton, 0xFFFFFF, &Everywhere, &Plus));
        const int32_t minus =
            Picture("minus.bmp", TreePictureFile(kButton, 0xFFFFFF, &Everywhere, &Minus));
        folder = Picture("folder.bmp", TreePictureFile(kPicture, 0xF0C040, &Folder, &FolderEdge));
        SetPropertyField(tree->property_words, kPropCollapsedButton, uint32_t(plus));
        SetPropertyField(tree->property_words, kPropExpandedButton, uint32_t(minus));
        SetPropertyField(tree->property_words, kPropConnectors, 1);
        SetPropertyField(tree->property_words, kPropTreeIndent,
                         uint32_t(PixelsToTwipsX(kScaleModeTwips, 6)));
        SetPropertyField(tree->property_words, kPropIndentStep,
                         uint32_t(PixelsToTwipsX(kScaleModeTwips, 4)));
        if (scroll_bars >= 0) {
            SetPropertyField(tree->property_words, kPropScrollBars, uint32_t(scroll_bars));
        }
        EXPECT_EQ(CreateObjectWindow(*in, tree, form, kWindowChild), 0);
        EXPECT_NE(TreeStateOf(tree), nullptr);
        return tree;
    }
    int32_t Add(WindowRecord* tree, int32_t parent, const char* caption, int32_t state) {
        return NXTREEADDITEM(tree->id, parent, caption, 2, folder, folder, state, 0);
    }
    winsys::Surface Shot(const WindowRecord* tree) {
        return winsys::CaptureWindow(winsys::Hwnd(tree->client_handle));
    }
    int32_t CountColor(const winsys::Surface& s, uint32_t rgb) {
        int32_t n = 0;
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x)
                if ((s.Row(y)[x] & 0xFFFFFF) == rgb) ++n;
        return n;
    }

    // The desktop point of a top-down point of the tree window.
    winsys::Point ScreenPoint(const WindowRecord* tree, int32_t x, int32_t y) {
        winsys::Rect r;
        winsys::QueryWindowRect(winsys::Hwnd(tree->client_handle), &r);
        winsys::Point p{x, r.Height() - 1 - y};
        winsys::MapWindowPoints(winsys::Hwnd(tree->client_handle), winsys::kDesktop, &p, 1);
        return p;
    }
    // The first row where two shots differ, -1 when they are equal.
    static int32_t FirstDifferentRow(const winsys::Surface& a, const winsys::Surface& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t x = 0; x < a.Width(); ++x)
                if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF)) return y;
        return -1;
    }

    WindowRecord* form = nullptr;
    int32_t folder = 0;
};

TEST_F(TreeWindowProgram, ATreeShowsButtonsPicturesCaptionsLinesAndTheSelection) {
    WindowRecord* tree = MakeTree();
    const int32_t docs = Add(tree, 0, "Documents", 1);
    Add(tree, docs, "letter.txt", -1);
    const int32_t old = Add(tree, docs, "Old", 0);
    Add(tree, old, "hidden under a collapsed node", -1);
    Add(tree, docs, "notes.txt", -1);
    const int32_t src = Add(tree, 0, "Sources", 1);
    Add(tree, src, "main.cc", -1);
    Add(tree, 0, "Empty", 0);
    TreeState* s = TreeStateOf(tree);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shown_lines, 7);
    winsys::SetFocus(winsys::Hwnd(tree->client_handle));
    Show();
    const winsys::Surface shot = Shot(tree);
    winsys::WritePng(::testing::TempDir() + "tree_window.png", shot);
    // The selected node (the first line) is drawn in the selection colors, the folders in
    // their yellow, the connector lines in the frame color.
    EXPECT_GT(CountColor(shot, ColorRefToRgb(GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND))), 20);
    EXPECT_GT(CountColor(shot, 0xF0C040), 7 * 50);
    EXPECT_GT(
        CountColor(shot, ColorRefToRgb(GetSysColorRef(winsys::SYSCLR_WINDOWFRAME)) & 0xFFFFFF),
        10);

    // A press on the "Old" node's button expands it: one more line.
    TreeNode* old_node = static_cast<TreeNode*>(GetHandleRecord(&s->nodes, old));
    const int32_t pitch = ComputeTreeMetrics(s, tree).pitch;
    const int32_t line = TreeLinesFromTop(s, old_node, tree);
    const int32_t bx = TreeNodeIndentX(s, old_node, tree);
    const int32_t by = line * pitch + s->line_height / 2;
    winsys::Rect r;
    winsys::QueryWindowRect(winsys::Hwnd(tree->client_handle), &r);
    winsys::Point p{bx, r.Height() - 1 - by};
    winsys::MapWindowPoints(winsys::Hwnd(tree->client_handle), winsys::kDesktop, &p, 1);
    NoteEvents();
    clock.Advance(5000);
    winsys::InjectMouseMove(p);
    winsys::InjectButton(1, true, p);
    winsys::InjectButton(1, false, p);
    DrainMessages();
    Show();
    EXPECT_EQ(old_node->show_children, kTreeExpanded);
    EXPECT_EQ(s->shown_lines, 8);
    winsys::WritePng(::testing::TempDir() + "tree_window_expanded.png", Shot(tree));
    // The toggle's ON-CHANGE, then the press's LBUTTON-DOWN.
    std::vector<int32_t> codes;
    for (const auto& [id, code] : env.events)
        if (id == tree->id) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int32_t>{65940, 65886}));

    // A double click on a line raises LBUTTON-DOUBLE-CLICK once.
    env.events.clear();
    TreeNode* letter = old_node->prev;
    const TreeLineRect line_rect = ComputeTreeLineRect(letter, s, tree);
    winsys::Point q{line_rect.right - 3, r.Height() - 1 - (line_rect.top + line_rect.bottom) / 2};
    winsys::MapWindowPoints(winsys::Hwnd(tree->client_handle), winsys::kDesktop, &q, 1);
    clock.Advance(5000);
    winsys::InjectMouseMove(q);
    winsys::InjectDoubleClick(1, q);
    DrainMessages();
    int32_t double_clicks = 0;
    for (const auto& [id, code] : env.events) double_clicks += id == tree->id && code == 65889;
    EXPECT_EQ(double_clicks, 1);

    // In design mode the tree shows the sample; its own nodes stay as they are.
    tree->design_mode = 1;
    winsys::InvalidateRect(winsys::Hwnd(tree->client_handle), nullptr, false);
    Show();
    winsys::WritePng(::testing::TempDir() + "tree_window_design.png", Shot(tree));
    EXPECT_EQ(TreeStateOf(tree), s);
    EXPECT_EQ(s->shown_lines, 8);
    tree->design_mode = 0;
}

// The column-width calls reach a tree's own ten caption columns: set in the object's scale
// mode, kept in pixels, read back in the scale mode; an index outside 0..9 is refused.
TEST_F(TreeWindowProgram, ColumnWidthsGoToTheTreesOwnColumns) {
    WindowRecord* tree = MakeTree();
    TreeState* s = TreeStateOf(tree);
    ASSERT_NE(s, nullptr);
    const int32_t twips = PixelsToTwipsX(kScaleModeTwips, 1);
    for (int32_t bad : {-1, 10, 200}) {
        EXPECT_EQ(NXCOLWIDTHSET(tree->id, bad, 5 * twips), -3009) << bad;
        int32_t width = 7;
        EXPECT_EQ(NXCOLWIDTHGET(tree->id, bad, &width), -3009) << bad;
    }
    EXPECT_EQ(NXCOLWIDTHSET(tree->id, 0, 80 * twips), 0);
    EXPECT_EQ(NXCOLWIDTHSET(tree->id, 9, 30 * twips), 0);
    EXPECT_EQ(s->column_widths[0], 80);
    EXPECT_EQ(s->column_widths[9], 30);
    int32_t width = 0;
    EXPECT_EQ(NXCOLWIDTHGET(tree->id, 0, &width), 0);
    EXPECT_EQ(width, 80 * twips);
    EXPECT_EQ(NXCOLWIDTHGET(tree->id, 1, &width), 0);
    EXPECT_EQ(width, -1);  // unset
}

// Scrolling moves the window's pixels and paints only the band the move uncovers; the result
// is the same picture as a whole repaint at the new position.
TEST_F(TreeWindowProgram, ScrollingMovesThePixelsAndPaintsOnlyTheUncoveredLines) {
    WindowRecord* tree = MakeTree(3);  // both scroll bars
    int32_t parent = 0;
    for (int i = 0; i < 30; ++i) {
        const std::string caption =
            "node " + std::to_string(i) + (i == 1 ? " with a caption wider than the window" : "");
        const int32_t added = Add(tree, i % 6 == 0 ? 0 : parent, caption.c_str(), i % 6 == 0 ? 1 : -1);
        if (i % 6 == 0) parent = added;
    }
    TreeState* s = TreeStateOf(tree);
    const winsys::Hwnd hwnd = winsys::Hwnd(tree->client_handle);
    winsys::SetFocus(hwnd);
    winsys::SendMsg(hwnd, winsys::WM_SIZE, 0, 0);
    Show();
    const int32_t pitch = ComputeTreeMetrics(s, tree).pitch;
    winsys::Rect r;
    winsys::QueryWindowRect(hwnd, &r);
    ASSERT_GT(s->shown_lines, s->page_lines + 4);
    ASSERT_NE(r.Height() % pitch, 0) << "the last line is cut off, so that its move is checked";

    struct Case {
        const char* what;
        uint16_t command;
        uint16_t position;  // thumb track only
        int32_t band_top, band_bottom;  // the band that must be painted again
        int32_t top_line;
    };
    const int32_t page = s->page_lines;
    const Case cases[] = {
        {"one line down", 2, 0, (page - 1) * pitch, r.Height(), 1},
        {"one line down again", 2, 0, (page - 1) * pitch, r.Height(), 2},
        {"one line up", 1, 0, 0, pitch, 1},
        {"thumb three lines down", 5, 4, (page - 3) * pitch, r.Height(), 4},
        {"thumb two lines up", 5, 2, 0, 2 * pitch, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        winsys::SendMsg(hwnd, winsys::WM_VSCROLL, 0, winsys::MakeParam(c.position, c.command));
        EXPECT_EQ(TreeLineNumber(s, s->top, tree), c.top_line);
        TopDownRect invalid;
        ASSERT_TRUE(QueryUpdateRectTopDown(hwnd, &invalid));
        EXPECT_EQ(invalid, (TopDownRect{0, c.band_top, r.Width(), c.band_bottom}));
        Show();
        const winsys::Surface scrolled = Shot(tree);
        winsys::InvalidateRect(hwnd, nullptr, false);
        Show();
        const winsys::Surface repainted = Shot(tree);
        EXPECT_EQ(FirstDifferentRow(scrolled, repainted), -1);
        // The stored line rectangles moved with the pixels.
        for (TreeNode* n = s->top; n != nullptr && n != LastTreeLineInPage(s, tree);
             n = FirstShownFrom(s, tree, NextTreeNodeInOrder(n, false))) {
            ASSERT_NE(n->line_rect, nullptr);
            EXPECT_EQ(n->line_rect->top, ComputeTreeLineRect(n, s, tree).top);
        }
    }
    winsys::WritePng(::testing::TempDir() + "tree_window_scrolled.png", Shot(tree));

    // The scroll built-in (566) moves the pixels the same way: two lines down.
    const TreeControlBody scroll = SetTreeControlBuiltin(566, nullptr);
    SetTreeControlBuiltin(566, scroll);
    ASSERT_NE(scroll, nullptr);
    SetCurrentWindow(tree);
    ASSERT_EQ(PushInt(in->vm, 4), 0);
    ASSERT_EQ(scroll(*in, 1), 0);
    int32_t position = -1;
    ASSERT_EQ(PopInt(in->vm, &position), 0);
    EXPECT_EQ(position, 4);
    TopDownRect band;
    ASSERT_TRUE(QueryUpdateRectTopDown(hwnd, &band));
    EXPECT_EQ(band, (TopDownRect{0, (page - 2) * pitch, r.Width(), r.Height()}));
    Show();
    {
        const winsys::Surface scrolled = Shot(tree);
        winsys::InvalidateRect(hwnd, nullptr, false);
        Show();
        EXPECT_EQ(FirstDifferentRow(scrolled, Shot(tree)), -1);
    }

    // A horizontal step moves the pixels sideways with the same result as a repaint.
    UpdateTreeExtent(s, tree);
    ASSERT_GT(s->horizontal_extent, r.Width());
    winsys::SendMsg(hwnd, winsys::WM_HSCROLL, 0, winsys::MakeParam(0, 2));
    const int32_t step = TreeScrollPos(tree, 'H');
    ASSERT_GT(step, 0);
    TopDownRect invalid;
    ASSERT_TRUE(QueryUpdateRectTopDown(hwnd, &invalid));
    EXPECT_EQ(invalid, (TopDownRect{r.Width() - step, 0, r.Width(), r.Height()}));
    Show();
    const winsys::Surface scrolled = Shot(tree);
    winsys::InvalidateRect(hwnd, nullptr, false);
    Show();
    EXPECT_EQ(FirstDifferentRow(scrolled, Shot(tree)), -1);
}

// Resting the pointer on a caption cut off by the window's edge shows the whole caption in the
// bubble after the hover timer; a key press hides it, and so does leaving the window.
TEST_F(TreeWindowProgram, HoverOverACutOffCaptionShowsItInTheBubble) {
    form = NewObject(kTypeForm, nullptr, 40, 40, 320, 260);
    ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
    WindowRecord* tree = NewObject(kTypeTree, form, 20, 20, 200, 150);
    SetPropertyField(tree->property_words, kPropHoverDelay, 500);  // 50 ms ticks
    SetPropertyField(tree->property_words, kPropFontSize, 10);
    ASSERT_EQ(SetPropertyStringZ(tree, kPropFontFace, kDefaultBubbleFace), 0);
    ASSERT_EQ(CreateObjectWindow(*in, tree, form, kWindowChild), 0);
    const char kLong[] = "a caption far too long to fit in the narrow tree window";
    const int32_t short_one = NXTREEADDITEM(tree->id, 0, "short", 2, 0, 0, -1, 0);
    const int32_t long_one = NXTREEADDITEM(tree->id, 0, kLong, 2, 0, 0, -1, 0);
    TreeState* s = TreeStateOf(tree);
    ASSERT_NE(s, nullptr);
    const winsys::Hwnd hwnd = winsys::Hwnd(tree->client_handle);
    winsys::SetFocus(hwnd);
    Show();
    auto node = [&](int32_t index) { return static_cast<TreeNode*>(GetHandleRecord(&s->nodes, index)); };
    auto rest_on = [&](int32_t index) {
        const TreeLineRect line = ComputeTreeLineRect(node(index), s, tree);
        winsys::InjectMouseMove(ScreenPoint(tree, line.left + 30, (line.top + line.bottom) / 2));
        DrainMessages();
        for (int tick = 0; tick < 3; ++tick) {
            clock.Advance(60);
            DrainMessages();
        }
    };

    // A caption that fits shows nothing.
    rest_on(short_one);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);

    rest_on(long_one);
    const winsys::Hwnd bubble = GetBubbleHelpWindow();
    ASSERT_NE(bubble, 0u);
    TopDownRect at;
    ASSERT_TRUE(GetWindowScreenRect(bubble, &at));
    TopDownRect line_on_screen;
    ASSERT_TRUE(GetWindowScreenRect(hwnd, &line_on_screen));
    const TreeLineRect line = ComputeTreeLineRect(node(long_one), s, tree);
    EXPECT_EQ(at.top, line_on_screen.top + line.top - 1);
    int32_t w = 0, h = 0;
    MeasureBubbleText(kLong, &w, &h, kDefaultBubbleFace, 100, 0, nullptr, 0);
    EXPECT_EQ(at.right - at.left, w);
    RefreshScreen();
    DrainMessages();
    winsys::WritePng(::testing::TempDir() + "tree_window_bubble.png", winsys::CaptureDesktop());

    // A key hides it; resting again shows it again, and leaving the window hides it.
    winsys::InjectChar('x');
    DrainMessages();
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    rest_on(long_one);
    ASSERT_NE(GetBubbleHelpWindow(), 0u);
    winsys::InjectMouseMove(ScreenPoint(tree, 10, -15));  // on the form, above the tree
    DrainMessages();
    clock.Advance(60);
    DrainMessages();
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
}

}  // namespace
