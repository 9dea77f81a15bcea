/*
 * Shows a buffer in the current window by moving the window's view to it or by making a new view,
 * then marks that view for redraw and puts the window in the view ring. A window that had no view
 * also gets its host window, unless the caller asks for none. If that creation fails, the new view
 * and the ring entry are taken back. A current window must exist before the call.
 */
#include "engine/editing/windows/buffer_attach.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_host.h"

namespace engine {

namespace {

constexpr uint32_t kRefreshNewlyShown = 0x103F;

// A new view of `buffer` from `start`, the window's current view after the old current one.
int32_t MakeNewView(WindowRecord* window, PositionRecord* start, BufferRecord* buffer,
                    PositionRecord** out) {
    PositionRecord* view = AllocPositionRecord();
    if (view == nullptr) return kErrTooManySelections;
    CopyPositionRecord(view, start);
    view->buffer = buffer;
    view->selection_type = view->selection_flags = view->mark_kind = 0;
    view->column_follows_text = 1;
    // The record copy also brought over the start position's ring links; they are cleared before
    // the new view is linked into rings of its own.
    view->window_next = view->window_prev = nullptr;
    view->buffer_next = view->buffer_prev = nullptr;
    LinkPosition(view);
    LinkViewIntoWindow(window, view);
    window->current_view = view;
    *out = view;
    return 0;
}

// Moves the window's current view to `buffer`, leaving its place in the old buffer's home.
void ReuseView(PositionRecord* view, PositionRecord* start, BufferRecord* buffer, bool remember) {
    // Order matters: the view leaves the old buffer's ring and its place is saved while
    // view->buffer still names the old buffer. Only then are the buffer and the place overwritten.
    UnlinkViewFromBuffer(view);
    if (remember) CopyViewPlace(HomePosition(view->buffer), view);
    view->buffer = buffer;
    CopyViewPlace(view, start);
    view->detached_left = -1;  // a top kept for the old buffer means nothing in the new one
    LinkPosition(view);
}

}  // namespace

PositionRecord* HomePosition(const BufferRecord* buffer) {
    return PositionRecordByHandle(buffer->home_view);
}

void CopyViewPlace(PositionRecord* dst, const PositionRecord* src) {
    dst->block = src->block;
    dst->line_offset = src->line_offset;
    dst->line_index = src->line_index;
    dst->block_base = src->block_base;
    dst->line_number = src->line_number;
    CopyDisplayWords(dst, src);
}

int32_t AttachBufferToWindow(PositionRecord* start, BufferRecord* buffer, PositionRecord** out,
                             int32_t mode, bool no_window) {
    WindowRecord* window = CurrentWindow();
    const bool had_view = window->current_view != nullptr;
    PositionRecord* view = window->current_view;
    // A bit other than do-not-remember forces a new view: 0x20 and 0x22 do, while 0 and 0x2 reuse
    // the view if the window has one.
    if ((mode & ~kAttachDoNotRemember) != 0 || !had_view) {
        if (int32_t rc = MakeNewView(window, start, buffer, &view); rc != 0) return rc;
    } else {
        ReuseView(view, start, buffer, (mode & kAttachDoNotRemember) == 0);
    }
    MarkViewRefresh(view, kRefreshNewlyShown);
    LinkWindowToViewRing(window);
    if (!had_view && !no_window) {
        // The old type is kept for the failure path below, and an object that already has the form
        // type is not initialised again.
        const int32_t old_type = window->object_type;
        window->object_type = kTypeForm;
        if (old_type != kTypeForm) InitEditorWindowObject(window);
        if (Host().CreateViewWindow(window, buffer) < 0) {
            window->object_type = old_type;
            // Reached only when the window came without a view, so the view removed here is the
            // one made above.
            RemoveWindowCurrentView(window);
            UnlinkGlobalRingEntry(window);
            return kErrTooManyWindows;
        }
    }
    if (!no_window && buffer->text != nullptr) {
        CheckCursorRow(view);
        // A view shown on line 0 (an empty file's only line) leaves it at the step's end.
        if (OnLineZero(view)) LeaveTopLineFlag() = true;
    }
    view->row_hint = -1;
    if (out != nullptr) *out = view;
    return 0;
}

int32_t AttachBufferToCurrentWindow(BufferRecord* buffer, bool do_not_remember) {
    // Read before the attach, which changes what CurrentBuffer returns. The switch is noted even
    // when the attach fails; the note itself compares the buffers.
    BufferRecord* before = CurrentBuffer();
    const int32_t rc = AttachBufferToWindow(HomePosition(buffer), buffer, nullptr,
                                            do_not_remember ? kAttachDoNotRemember : 0, false);
    NoteBufferSwitch(before);
    return rc;
}

}  // namespace engine
