#include "engine/display/refresh/refresh_cycle.h"

#include <algorithm>

#include "engine/display/coloring/recolor.h"
#include "engine/display/painting/color_sets.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/painting/list_color.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/scroll_bars.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/display_hooks.h"
#include "engine/display/screen/screen_host.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/display/views/cursor_placement.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/builtins/installed/refresh_cell.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

RefreshHost* Host() {
    return CurrentRefreshHost();
}

// The refresh cycle's own state. `running` guards the cycle against re-entry from paint
// hooks, status hooks and focus events: it is set only while RefreshScreen runs. The start-up
// banner is handled once for the program's life (until ForgetStartBanner), at the first cycle
// that runs with no macro below the outermost level.
struct RefreshCycle {
    bool running = false;
    bool banner_handled = false;
};
RefreshCycle g_cycle;
// It tells a new user where the commands are.
constexpr const char* kStartBanner =
    "Norvex: F10 or Alt opens the menus, F1 the help, Esc the command line";

// Window flag bit: the window is never refreshed.
constexpr uint32_t kWindowNotRefreshed = 0x1;

// Calls fn for every window of the display ring, in ring order from the head.
template <typename Fn>
void ForEachRingWindow(Fn fn) {
    WindowRecord* head = ViewWindowRingHead();
    if (head == nullptr) return;
    WindowRecord* w = head;
    do {
        WindowRecord* next = w->view_ring_next;
        fn(w);
        w = next;
    } while (w != nullptr && w != head);
}

bool IsEditorTextView(const WindowRecord* w) {
    return w->edit_screen != nullptr && w->edit_screen->list_mode == 0;
}

bool NeedsRefresh(uint32_t buffer_bits) {
    return (buffer_bits & ~kRefreshCycleBits) != 0;
}

bool CurrentLineHighlighted(const WindowRecord* w, const BufferRecord* b) {
    if (w->window_flags & kWindowHighlightOverride) return (w->window_flags & kWindowHighlightOn) != 0;
    return (b->display_setting & kDisplayCurrentLine) != 0;
}

// Whether the cursor line's change alone forces every row to be rebuilt: the current line is
// highlighted or the rows carry frames, so the row the cursor left must be drawn again too.
bool CursorLineRebuildsAll(const WindowRecord* w, const BufferRecord* b, const EditScreen* s) {
    return CurrentLineHighlighted(w, b) || s->row_frames != kRowFramesNone;
}

// Keeps the cursor of the window being painted off hidden lines, in view horizontally and on a
// row of the window; a scrolled window whose cursor moved since shows the cursor again.
void PrepareWindowPaint(WindowRecord* w) {
    PositionRecord* view = w->current_view;
    if (view->buffer->hex_view || Host()->HiddenByHostedMaximisedChild(w)) return;
    FollowMovedCursor(w);
    MoveCursorOffHiddenLine(w);
    ScrollCursorIntoView(w, nullptr);
    ClampCursorRow(view);
}

// The lines the text scrolled under an unmoved cursor since the last refresh, which the cursor
// motion noted on the window, become the screen's scroll amount, anchored at the cursor's row:
// the painter moves the rows that only moved instead of drawing them again.
void TakeCursorScroll(WindowRecord* w, EditScreen* s) {
    if (w->pending_scroll == 0) return;
    s->scroll_amount += w->pending_scroll;
    s->scroll_anchor = w->scroll_row;
    w->pending_scroll = 0;
}

// The hex offset column stands in for the line-number column while a hex buffer shows; the
// cursor is located in its own pane and in the other one, scrolling the view so that both
// show where they can, and the cursor itself last, so that it always shows.
void PrepareHexMargins(WindowRecord* w) {
    PositionRecord* view = w->current_view;
    EditScreen* s = w->edit_screen;
    if (!view->buffer->hex_view) {
        if (s->hex_offset_column) {
            s->hex_offset_column = 0;
            SetLineNumberWidth(s, 0);
            MarkViewRefresh(view, kRefreshPlaceCursor | kRefreshText);
        }
        return;
    }
    s->line_number_sized_digits = -1;
    if (!s->hex_offset_column || s->line_number_width != kHexOffsetColumn) {
        s->hex_offset_column = 1;
        SetLineNumberWidth(s, kHexOffsetColumn);
        MarkViewRefresh(view, kRefreshPlaceCursor);
    }
    const uint8_t mirror = view->hex_pane == kHexDigitPane ? kHexCharacterPane : kHexDigitPane;
    LocateHexCursor(w, view->hex_pane, true);
    LocateHexCursor(w, mirror, true);
    LocateHexCursor(w, view->hex_pane, true);
    MarkViewRefresh(view, kRefreshRowsMoved | kRefreshPlaceCursor);
}

// A text buffer's line-number column is its line-number digits and the ":" wide, none when it
// has no digits. The row builder widens the column for a number that does not fit; the widened
// column stays until the digits or the buffer shown change, so that the margin is not sized
// down and up again at every refresh.
void SizeLineNumberColumn(WindowRecord* w) {
    PositionRecord* view = w->current_view;
    const BufferRecord* b = view->buffer;
    EditScreen* s = w->edit_screen;
    if (b->hex_view) return;
    const int32_t digits = b->setting_byte_182;
    if (s->line_number_sized_digits == digits && s->line_number_sized_buffer == b->id) return;
    s->line_number_sized_digits = digits;
    s->line_number_sized_buffer = b->id;
    const int32_t width = digits == 0 ? 0 : std::min(digits + 1, kLineNumberWidthMax);
    if (width == s->line_number_width) return;
    SetLineNumberWidth(s, width);
    MarkViewRefresh(view, kRefreshPlaceCursor);
}

// The margin of an editor view: a picture column (the default margin picture, half its width
// and 3 pixels wide) while the buffer has lines with margin marks or expand/collapse markers or
// its line-picture hook is on, else the set-up margin; then the line-number column. A buffer
// that shows modified lines keeps a margin of at least 100 twips for their color. A changed
// margin repaints the margins of the whole window.
void SizeMarginColumns(WindowRecord* w, bool picture_hook, PaintTarget& target) {
    const BufferRecord* b = w->current_view->buffer;
    EditScreen* s = w->edit_screen;
    const MarginPictureSet pictures = Host()->MarginPictures();
    const TextStore* store = b->text;
    const bool marked = store != nullptr && (store->selective_lines > 0 || store->margin_mark_lines > 0);
    const int32_t picture =
        !b->hex_view && pictures.column != 0 && (marked || picture_hook) ? pictures.column : 0;
    if (picture != s->margin_picture) SetMarginPicture(s, picture);
    const int32_t numbers = s->line_number_width != 0 ? LineNumberColumnWidth(*s) : 0;
    s->picture_column_x = picture != 0 ? 1 + numbers : 0;
    int32_t margin = picture != 0 ? MarginPictureWidth(*s, picture) : s->setup_text_margin;
    const int32_t twips = CurrentScreenHost() != nullptr ? CurrentScreenHost()->Twips().layout_x : 15;
    if ((b->display_setting & kDisplayModifiedLines) && twips > 0 && margin * twips < 100)
        margin = 100 / twips;
    const int32_t text_margin = margin + numbers;
    if (text_margin == s->text_margin) return;
    SetTextLeftMargin(s, text_margin);
    if (!b->hex_view) {
        EraseEditWindowMargins(s, target, kColorLineNumber, {0, 0, s->width, s->height},
                               s->row_count);
    }
}

// A window that shows line numbers tells the status line the cursor's line number too.
void KnowCursorLineNumber(WindowRecord* w) {
    PositionRecord* view = w->current_view;
    if (w->edit_screen->line_number_width == 0 || view->buffer->hex_view ||
        view->buffer->text == nullptr || view->line_number >= 0) {
        return;
    }
    LinePosition line = LineOf(*view);
    if (ComputeLineNumber(TextCache(), &line, *view->buffer->text, LineNumberMode::kRead,
                          nullptr) != 0) {
        return;
    }
    view->line_number = line.line_number;
    MarkViewRefresh(view, kRefreshCursorLine);
}

void ShowOnMessageLine(std::string_view text) {
    Host()->MessageLine(text.substr(0, std::min(text.size(), kMessageLineLimit)));
}

// The pending message (an error status's text, or the kept message) goes to the message line.
void FlushMessageLine() {
    int32_t pending = 0;
    const lstr* current = nullptr;
    if (!TakeMessageLineRedraw(&pending, &current)) return;
    if (pending != 0) {
        LstrWork text;
        GetMessageText(pending, &text);
        ShowOnMessageLine(text.view());
    } else {
        ShowOnMessageLine(current != nullptr ? current->view() : std::string_view());
    }
}

void ShowStartBannerOnce() {
    if (g_cycle.banner_handled || !Host()->AtOutermostMacroLevel()) return;
    g_cycle.banner_handled = true;
    if (Options().quiet_start) return;
    // What the start said itself (a file named that could not be opened, and why) stays: the
    // banner only fills a message line that holds nothing.
    const MessageLineState& line = MessageLine();
    if (line.current.len != 0 || line.pending_status != 0) return;
    Host()->HideCommandLine();
    NXMESSAGE(kStartBanner);
}

// Pass 1: coloring catches up with each buffer's modified range before any row is built.
void CatchUpColoring() {
    ForEachRingWindow([](WindowRecord* w) {
        if (w->current_view == nullptr || !IsEditorTextView(w)) return;
        BufferRecord* b = w->current_view->buffer;
        if (b->text != nullptr && IsColorCoded(*b) && b->text->record_length == 0) {
            RelexModifiedRange(w);
        } else {
            FlushModifiedRange(w);
        }
    });
}

// Pass 2: every buffer with pending bits is refreshed once, in all its windows in ring order.
void RefreshBuffersOnce() {
    ForEachRingWindow([](WindowRecord* w) {
        PositionRecord* view = w->current_view;
        if (view == nullptr) return;
        BufferRecord* b = view->buffer;
        if (b->refresh_flags & kRefreshCursorRow) b->refresh_flags |= kRefreshText;
        if (b->refresh_flags & kRefreshDone) return;
        b->refresh_flags &= ~kRefreshDeferred;
        if (view->refresh_flags & kRefreshCursorRow) b->refresh_flags |= kRefreshText;
        b->refresh_flags |= kRefreshDone;
        ForEachRingWindow([b](WindowRecord* x) {
            if (x->current_view == nullptr || x->current_view->buffer != b) return;
            SetCurrentWindow(x);
            bool deferred = false;
            RefreshEditWindow(false, &deferred, kRefreshDeferred);
        });
    });
}

// Pass 3: the bits of every buffer painted in all its windows are consumed.
void ClearConsumedBits() {
    ForEachRingWindow([](WindowRecord* w) {
        PositionRecord* view = w->current_view;
        if (view == nullptr) return;
        BufferRecord* b = view->buffer;
        if (!(b->refresh_flags & kRefreshDeferred)) {
            b->refresh_flags = 0;
            view->refresh_flags = 0;
        }
        b->refresh_flags &= ~kRefreshDone;
    });
}

void RefreshDisplayedWindows() {
    CatchUpColoring();
    RefreshBuffersOnce();
    ClearConsumedBits();
}

void CallWindowPaintHooks() {
    ForEachRingWindow([](WindowRecord* w) {
        if (w->current_view == nullptr && w->hook != nullptr) Host()->CallPaintHook(w);
    });
}

bool IsHostsCurrentChild(const WindowRecord* w) {
    return IsHostMdiChild(w) && w->host_mdi_frame->active_child == w;
}

void PlaceCursorOrMarkCell(WindowRecord* w, bool force, bool* cell_marked) {
    EditScreen* s = w->edit_screen;
    if (!IsEditorTextView(w)) {
        // List views: the focus rectangle follows the cursor row while the window has the
        // focus, and is removed otherwise.
        if (force || Host()->HasKeyboardFocus(w)) {
            PlaceListFocusRow(w);
        } else {
            s->focus_row = -1;
        }
        *cell_marked = true;
        return;
    }
    if (force || Host()->HasKeyboardFocus(w)) {
        if (w->cursor_hidden) return;
        PlaceTextCursor(w);
        // A hex view colors the cursor's byte in the other pane.
        *cell_marked = w->current_view->buffer->hex_view != 0;
    } else if (IsHostsCurrentChild(w) && !w->cursor_hidden) {
        // Without the focus only the window its host shows as current marks where the cursor
        // is, so that the user sees where typing will go once the focus returns.
        MarkInactiveCursorCell(w);
        *cell_marked = true;
    }
}

// Extends a selection that is still being extended to the cursor, in the window that has the
// focus (else the current window, else the active MDI child) when it shows a view.
void TrackSelectionInFocusWindow() {
    WindowRecord* target = nullptr;
    ForEachRingWindow([&target](WindowRecord* w) {
        if (target == nullptr && w->current_view != nullptr && Host()->HasKeyboardFocus(w)) {
            target = w;
        }
    });
    WindowRecord* const current = CurrentWindow();
    if (target == nullptr && current != nullptr && current->current_view != nullptr) {
        target = current;
    }
    if (target == nullptr) {
        WindowRecord* child = Host()->ActiveMdiChild();
        if (child != nullptr && child->current_view != nullptr) target = child;
    }
    if (target == nullptr) return;
    SetCurrentWindow(target);
    TrackSelectionToCursor();
    SetCurrentWindow(current);
}

}  // namespace

void RefreshScreen() {
    LeaveTopOfFileLine();
    if (Host() == nullptr) return;
    Host()->ReleasePaintHoldBack();
    ShowStartBannerOnce();
    Host()->FixUpFocus();
    if (g_cycle.running) return;
    g_cycle.running = true;
    WindowRecord* const current = CurrentWindow();
    TrackSelectionInFocusWindow();
    RefreshDisplayedWindows();
    CallWindowPaintHooks();
    SetCurrentWindow(current);
    Host()->StatusLine(nullptr, GlobalRefreshFlags());
    ClearGlobalRefreshBits(kRefreshStatusBits);
    FlushMessageLine();
    g_cycle.running = false;
}

void ForgetStartBanner() {
    g_cycle.banner_handled = false;
}

void DisplayMessageText(std::string_view text) {
    ClearGlobalRefreshBits(kRefreshMessage);
    if (Host() != nullptr) ShowOnMessageLine(text);
}

bool RefreshEditWindow(bool force, bool* deferred, uint32_t defer_bit) {
    WindowRecord* w = CurrentWindow();
    if (w == nullptr || w->current_view == nullptr || Host() == nullptr) return false;
    PositionRecord* view = w->current_view;
    BufferRecord* b = view->buffer;
    EditScreen* s = w->edit_screen;
    if (w->window_flags & kWindowNotRefreshed) return false;
    if (!Host()->IsVisible(w) && !w->design_mode) return false;
    if (!NeedsRefresh(b->refresh_flags)) return false;
    if (s == nullptr || !s->width_table || !s->new_rows) return false;
    if (w->repaint_pending) {
        *deferred = true;
        b->refresh_flags |= defer_bit;
        return false;
    }
    PaintTarget* target = Host()->PaintTargetFor(w);
    if (target == nullptr) return false;

    SelectWindowColorSet(s->color_set);
    const bool picture_hook = AskMarginPicturesHook(*b) || Host()->GlobalMarginPictures(b);
    if (IsEditorTextView(w)) {
        PrepareHexMargins(w);
        SizeLineNumberColumn(w);
        SizeMarginColumns(w, picture_hook, *target);
        KnowCursorLineNumber(w);
    }
    PrepareWindowPaint(w);
    TakeCursorScroll(w, s);
    // Everything above may have marked more: read the buffer's bits only now.
    const uint32_t bits = b->refresh_flags;
    Host()->StatusLine(w, (view->refresh_flags & 0x30) | (bits & 0xE));

    const bool focus = force || Host()->HasKeyboardFocus(w);
    const bool cursor_bits = (bits & kRefreshCursorBits) != 0 ||
                             ((bits & kRefreshCursorLine) && CursorLineRebuildsAll(w, b, s));
    bool hid_cursor = false;
    if (!w->design_mode && (bits & kRefreshCursorBits) && focus) {
        target->ShowTextCursor(false);
        hid_cursor = true;
    }
    s->cursor_hide_count = 1;

    bool rebuilt = false;
    const bool full = (bits & (kRefreshText | kRefreshRowsMoved)) ||
                      ((bits & kRefreshCursorLine) && CursorLineRebuildsAll(w, b, s));
    if (full || (bits & kRefreshCursorRow)) {
        const MarginPictureSet pictures = Host()->MarginPictures();
        RowBuildOptions options;
        // A list's rows are built and painted now, in its color set for it now.
        if (s->list_mode != 0) options.list_color = PrepareListColor(w);
        options.mark_picture = pictures.mark;
        options.collapsed_picture = pictures.collapsed;
        options.expanded_picture = pictures.expanded;
        options.margin_pictures_hook = picture_hook;
        rebuilt = BuildWindowRows(w, s, full, options) == 0;
    }
    bool cell_marked = false;
    if (!w->design_mode && cursor_bits) PlaceCursorOrMarkCell(w, force, &cell_marked);
    if (rebuilt || cell_marked) ComparePaintRows(s, s->row_count, *target);

    if (hid_cursor || s->cursor_hide_count > 1) target->ShowTextCursor(true);
    s->cursor_hide_count = 0;
    s->scroll_amount = 0;
    return rebuilt || cell_marked;
}

void RepaintEditWindow(WindowRecord* window, bool force) {
    if (window == nullptr || window->current_view == nullptr) return;
    WindowRecord* const current = CurrentWindow();
    SetCurrentWindow(window);
    bool deferred = false;
    RefreshEditWindow(force, &deferred, 0);
    SetCurrentWindow(current);
}

void NXREFRESH(int32_t window_id, char option) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (w == nullptr || Host() == nullptr) return;
    const char letter = char(option >= 'a' && option <= 'z' ? option - 'a' + 'A' : option);
    if (letter == 'R') {
        Host()->InvalidateWindow(w);
        return;
    }
    if (letter != 'F' && w->frame_handle != 0 && w->object_type != kTypeForm) {
        Host()->UpdateWindowTree(w);
    }
    if (letter != 'W') RefreshScreen();
}

void InstallRefreshBuiltin() {
    SetRefreshRequest([](char option) { NXREFRESH(0, option); });
}

}  // namespace engine
