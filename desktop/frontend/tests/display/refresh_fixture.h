// One buffer shown in two editor windows of the monospaced face, each with its own screen and
// paint target, under a refresh host that records what the cycle tells the window system.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "common/error_codes.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/display/testing/null_refresh_host.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/builtins/installed/refresh_cell.h"
#include "engine/macro/tests/view_values_fixture.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "winsys/session_start.h"
#include "winsys_paint_target.h"

namespace desktop {

// A paint target that counts what was drawn on it.
class CountingTarget : public WinsysPaintTarget {
  public:
    using WinsysPaintTarget::WinsysPaintTarget;
    // Counts calls, not pixels: the count goes up before the base draws, so a call whose clip
    // leaves nothing to paint is counted as well.
    void DrawText(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                  int32_t count, int32_t foreground, int32_t background, int32_t font,
                  bool fill) override {
        ++texts;
        WinsysPaintTarget::DrawText(clip, x, top, text, count, foreground, background, font, fill);
    }
    // The base does the scrolling and its rectangle goes back unchanged, so counting does not
    // alter what the caller is told.
    PaintRect ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect& clip) override {
        ++scrolls;
        return WinsysPaintTarget::ScrollRect(rect, dy, clip);
    }
    int texts = 0;
    int scrolls = 0;
};

// Plays the window system's side for a test. Some fields are answers the test sets beforehand,
// such as focus, outermost and pictures; others collect what the cycle reports. Nothing here
// clears the records between cycles, so a test that looks at a single cycle has to clear them
// first.
class TestRefreshHost : public NullRefreshHost {
  public:
    // Looks up with find, because operator[] would add a null entry for a window that has no
    // target.
    PaintTarget* PaintTargetFor(WindowRecord* w) override {
        auto it = targets.find(w);
        return it == targets.end() ? nullptr : it->second;
    }
    bool HasKeyboardFocus(WindowRecord* w) override { return w == focus; }
    // Only calls without a window are kept; words for a particular window are dropped.
    void StatusLine(WindowRecord* w, uint32_t bits) override {
        if (w == nullptr) global_words.push_back(bits);
    }
    void InvalidateWindow(WindowRecord* w) override { invalidated.push_back(w); }
    // A new range for a window replaces the one before it. A bar letter other than 'V' lands in
    // horizontal.
    void SetScrollBar(WindowRecord* w, char bar, const ScrollBarRange& range) override {
        (bar == 'V' ? vertical : horizontal)[w] = range;
    }
    bool AtOutermostMacroLevel() override { return outermost; }
    void HideCommandLine() override { ++command_line_hidden; }
    void MessageLine(std::string_view text) override { messages.emplace_back(text); }
    MarginPictureSet MarginPictures() override { return pictures; }

    // Borrowed pointers: the fixture owns the targets through target1 and target2.
    std::map<WindowRecord*, PaintTarget*> targets;
    std::map<WindowRecord*, ScrollBarRange> vertical, horizontal;
    bool outermost = false;  // no banner unless a test asks for it
    int command_line_hidden = 0;
    std::vector<std::string> messages;
    WindowRecord* focus = nullptr;
    std::vector<uint32_t> global_words;
    std::vector<WindowRecord*> invalidated;
    MarginPictureSet pictures;
};

// One buffer shown in two editor windows of the monospaced face, each with its own screen.
class RefreshCycle : public ViewBuiltins {
  protected:
    // The order matters: the client size is set before the screens are made from it, and the
    // screens come before the targets, which take their width and height from them.
    void SetUp() override {
        ViewBuiltins::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ASSERT_EQ(InitSelections(), 0);
        // The pool must hand out 1 to 70 in order, since the color constants are used as fixed
        // indexes into it. Entries left by an earlier test would shift the numbers, so TearDown
        // releases the pool.
        for (int32_t i = 1; i <= 70; ++i) {
            ASSERT_EQ(AllocColorIndex(), i);
            SetColorEntry(i, 0x000000, i == kColorLineNumber ? 0xE0E0E0 : 0xFFFFFF, 0);
        }
        // The selection gets colors unlike the other entries, so a selected row left stale differs
        // in its pixels from a fresh window.
        SetColorEntry(kColorSelection, 0xFFFFFF, 0x2040A0, 0);
        std::string text;
        for (int32_t n = 1; n <= 60; ++n) text += "line " + std::to_string(n) + " of the text\n";
        Load(text);
        // Ten rows of 16 pixels against sixty lines of text, so moving the cursor can scroll the
        // view. Both screens are set up from this one size.
        host.client = {320, 16 * 10, 0};

        second = AllocWindowRecord();
        second->object_type = kTypeForm;
        second->text_rows = 20;
        second->text_columns = 80;
        // The second view is a position of its own in the same buffer: it can stand on another
        // line than view_, while an edit to the text concerns both.
        second_view = AllocPositionRecord();
        second_view->buffer = buffer_;
        LinkPosition(second_view);
        LinkViewIntoWindow(second, second_view);
        SetLine(second_view, Line(1));
        Init(&screen1, window_);
        Init(&screen2, second);
        LinkWindowToViewRing(window_);
        LinkWindowToViewRing(second);
        target1 = std::make_unique<CountingTarget>(screen1.width, screen1.height);
        target2 = std::make_unique<CountingTarget>(screen2.width, screen2.height);
        refresh.targets = {{window_, target1.get()}, {second, target2.get()}};
        // The message line is the process's: it starts as in a fresh process, whatever an
        // earlier test left on it (the start's banner, for one, only fills an empty line).
        MessageLine() = MessageLineState{};
    }
    // The windows leave the ring before anything they point to is freed. window_ comes from the
    // base fixture and outlives screen1, so its screen pointer is cleared; second was allocated in
    // SetUp and is freed here. The base goes last, since window_ and the buffer are still its own.
    void TearDown() override {
        UnlinkGlobalRingEntry(second);
        UnlinkGlobalRingEntry(window_);
        window_->edit_screen = nullptr;
        FreeEditScreen(&screen1);
        FreeEditScreen(&screen2);
        RemoveWindowCurrentView(second);
        FreeWindowRecord(second);
        EndSelections();
        ReleaseColorPool();
        target1.reset();
        target2.reset();
        winsys::Terminate();
        ViewBuiltins::TearDown();
    }
    // The window keeps a plain pointer to the screen, so the screen must stay in place as long as
    // the window uses it.
    void Init(EditScreen* screen, WindowRecord* w) {
        GeometryInputs in;
        in.font = kMonospacedFont;
        ASSERT_EQ(InitEditScreen(screen, uint32_t(w->id), in), kGeometryOk);
        w->edit_screen = screen;
    }
    // What a new window of the same size on the same view shows after painting all of itself.
    void ExpectFreshWindowLooksTheSame(WindowRecord* w, const WinsysPaintTarget& shown,
                                       const std::string& png) {
        EditScreen fresh;
        GeometryInputs in;
        in.font = kMonospacedFont;
        ASSERT_EQ(InitEditScreen(&fresh, uint32_t(w->id), in), kGeometryOk);
        // These two are set on a screen apart from GeometryInputs, so they are copied over. With
        // another line-number width the fresh text would start at another x, and a correct window
        // would count as different.
        SetLineNumberWidth(&fresh, w->edit_screen->line_number_width);
        fresh.hex_groups = w->edit_screen->hex_groups;
        ASSERT_EQ(BuildWindowRows(w, &fresh, true), 0);
        WinsysPaintTarget whole(fresh.width, fresh.height);
        EraseEditWindowMargins(&fresh, whole, kColorText, {0, 0, fresh.width, fresh.height},
                               fresh.row_count);
        // The previous rows of a new screen are unknown, so the comparison finds nothing to keep
        // and draws all rows. That gives the full paint against which the cycle's partial ones are
        // held.
        ComparePaintRows(&fresh, fresh.row_count, whole);
        FreeEditScreen(&fresh);
        if (!(shown.surface() == whole.surface())) {
            shown.WritePng(::testing::TempDir() + png + "_cycle.png");
            whole.WritePng(::testing::TempDir() + png + "_fresh.png");
            ADD_FAILURE() << "the refreshed window differs from a fresh one (PNGs written)";
        }
    }
    void InsertText(int32_t line, int32_t column, const std::string& text) {
        // The edit object lives to the end of the function and so spans the insert. No cycle runs
        // here: the caller marks a view and refreshes.
        BufferEdit edit(buffer_);
        ASSERT_EQ(hInsertLineText(edit.edit(), Line(line), column,
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  int64_t(text.size()), nullptr),
                  0);
    }
    void DeleteText(int32_t line, int32_t column, int32_t count) {
        BufferEdit edit(buffer_);
        ASSERT_EQ(hDeleteLineText(edit.edit(), Line(line), column, count), 0);
    }
    // Random edits: pieces inserted, bytes deleted, the cursor moved (so the view scrolls), each
    // followed by a refresh; both windows must then show what fresh windows show.
    struct RandomEdits {
        // The seed fixes the sequence, so a failing run can be repeated. The counts below are
        // divisors in the random picks, and a piece is picked by the size of the list: a test must
        // set them all above zero and give at least one piece.
        uint32_t seed = 0;
        int steps = 0;
        std::vector<std::string> pieces;
        int32_t lines = 0;          // edits touch lines 1 .. lines
        int32_t insert_columns = 0;  // pieces go in before columns 0 .. insert_columns - 1
        int32_t delete_columns = 0;  // deletions start at columns 0 .. delete_columns - 1
        int32_t cursor_columns = 0;  // the cursor goes to columns 0 .. cursor_columns - 1
        std::string png;
    };
    void ExpectRandomEditsShowAsFresh(const RandomEdits& r) {
        std::mt19937 rng(r.seed);
        for (int step = 0; step < r.steps; ++step) {
            const int32_t line = 1 + int32_t(rng() % uint32_t(r.lines));
            const int32_t row = int32_t(rng() % 10);
            switch (rng() % 4) {
                case 0:
                    InsertText(line, int32_t(rng() % uint32_t(r.insert_columns)),
                               r.pieces[rng() % r.pieces.size()]);
                    // Only view_ is marked, yet the second window is compared too, so the edit has
                    // to reach it through the shared buffer.
                    MarkViewRefresh(view_, 0x3);
                    break;
                case 1:
                    DeleteText(line, int32_t(rng() % uint32_t(r.delete_columns)),
                               1 + int32_t(rng() % 4));
                    MarkViewRefresh(view_, 0x3);
                    break;
                case 2:
                    GoLine(line, std::min(row, line - 1),
                           int32_t(rng() % uint32_t(r.cursor_columns)));
                    MarkViewRefresh(view_, 0x10b0);
                    break;
                default:
                    // Moves by line alone and keeps the column, so the marks differ from those of
                    // the case above.
                    GoLine(line, std::min(row, line - 1), view_->column);
                    MarkViewRefresh(view_, 0x90);
                    break;
            }
            RefreshScreen();
            // The cycle must use up the buffer's marks; one left over would carry into the next
            // step.
            ASSERT_EQ(buffer_->refresh_flags, 0u);
            ExpectFreshWindowLooksTheSame(window_, *target1, r.png);
            ExpectFreshWindowLooksTheSame(second, *target2, r.png + "_second");
            // A fatal failure inside a helper leaves only that helper, so the loop asks for the
            // result itself. Stopping at the first bad step also keeps its PNGs from being
            // overwritten by later ones.
            if (::testing::Test::HasFailure()) return;
        }
        target1->WritePng(::testing::TempDir() + r.png + ".png");
    }
    // Everything shown once, as after a buffer was attached to both windows.
    void ShowBoth() {
        // Both views are marked before the one refresh, so a single cycle paints both windows.
        MarkViewRefresh(view_, 0x103f);
        MarkViewRefresh(second_view, 0x103f);
        RefreshScreen();
    }

    // Each host is declared before the scope that takes its address. Members are destroyed in
    // reverse, so the scope ends while its host still exists.
    BuiltinFontHost host;
    ScopedScreenHost scope{&host};
    TestRefreshHost refresh;
    ScopedRefreshHost refresh_scope{&refresh};
    EditScreen screen1, screen2;
    WindowRecord* second = nullptr;
    PositionRecord* second_view = nullptr;
    std::unique_ptr<CountingTarget> target1, target2;
};

}  // namespace desktop
