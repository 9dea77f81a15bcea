/*
 * Moves the engine's notion of "current" between buffers, views and windows. Stepping walks rings:
 * buffers through the buffer ring, views through a window's ring, and windows through sibling
 * links or the host's order of MDI children. Visible switches run through ActivateView or
 * MakeWindowCurrent, which note the old buffer, change the current window and then mark the newly
 * current view for refresh. SelectWindowById and RestoreCurrentWindow instead bracket a temporary
 * change of window and set no marks.
 */
#include "engine/editing/windows/window_switch.h"

#include "common/error_codes.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/window_host.h"

namespace engine {

namespace {

// The refresh state a switch with R keeps: the buffer's and the view's flags before it.
struct KeptRefresh {
    uint32_t buffer_flags;
    uint32_t view_flags;
};

KeptRefresh TakeRefresh(const PositionRecord* view) {
    return {view->buffer->refresh_flags, view->refresh_flags};
}

void PutRefresh(PositionRecord* view, KeptRefresh kept) {
    view->buffer->refresh_flags = kept.buffer_flags;
    view->refresh_flags = kept.view_flags;
}

// The next window of the sibling ring that may be shown.
WindowRecord* StepSiblings(WindowRecord* start, bool next, bool hidden_too) {
    WindowRecord* w = start;
    do {
        WindowRecord* step = next ? w->sibling_next : w->sibling_prev;
        // Without a sibling link there is no ring to follow, so the starting window itself is the
        // answer.
        if (step == nullptr) return start;
        w = step;
    } while (w != start && IsWindowHidden(w) && !hidden_too);
    return w;
}

// The MDI child the host puts after (before) the current window; the host may answer 0, which
// keeps the candidate. Bounded by the table size, so a host that cycles among hidden children
// without coming back cannot hang the engine.
WindowRecord* StepMdiChildren(WindowRecord* current, bool next, bool hidden_too) {
    WindowRecord* candidate = current;
    for (int32_t steps = WindowTableHighWater(); steps > 0; --steps) {
        const int32_t id = Host().AdjacentMdiChildId(candidate->id, next);
        // An id without a record on the first step leaves the candidate equal to the current
        // window, which ends the loop at once.
        if (WindowRecord* w = GetWindowRecord(id)) candidate = w;
        if (candidate == current || !IsWindowHidden(candidate) || hidden_too) break;
    }
    return candidate;
}

// Window 0 works in place. Any other window is made current just for the switch, because
// SwitchBuffer acts on the current window, and the earlier one is put back even when the switch
// fails.
int32_t SwitchBufferInWindow(int32_t window_id, bool next, int32_t options) {
    if (window_id == 0) return SwitchBuffer(next, options);
    int32_t previous = 0;
    if (int32_t rc = SelectWindowById(window_id, &previous); rc != 0) return rc;
    const int32_t rc = SwitchBuffer(next, options);
    RestoreCurrentWindow(previous);
    return rc;
}

}  // namespace

int32_t SwitchBuffer(bool next, int32_t options) {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) return kErrNotAllowedOnObject;
    PositionRecord* view = window->current_view;
    BufferRecord* start = view->buffer;
    BufferRecord* target = start;
    // Hidden buffers are passed over unless kSwitchHidden is set. In a ring A, B (hidden), C,
    // going next from A reaches C, or B with the option. Coming back to the start means there is
    // nothing to switch to, and the view stays untouched.
    do {
        target = next ? target->ring_next : target->ring_prev;
    } while (target != start && (target->buffer_flags & kBufferHidden) != 0 &&
             (options & kSwitchHidden) == 0);
    if (target == start) return 0;
    const KeptRefresh kept = TakeRefresh(view);
    const int32_t rc = AttachBufferToCurrentWindow(target, (options & kSwitchDoNotRemember) != 0);
    // The window's view is read again here, since the attach works on the window and not on the
    // view pointer taken earlier.
    if ((options & kSwitchKeepRefresh) != 0 && window->current_view != nullptr) {
        PutRefresh(window->current_view, kept);
    }
    return rc;
}

void MakeWindowCurrent(WindowRecord* window) {
    // Must be read before the window changes, because CurrentBuffer answers for whichever window
    // is current.
    BufferRecord* before = CurrentBuffer();
    SetCurrentWindow(window);
    if (window != nullptr && window->current_view != nullptr) NoteBufferSwitch(before);
}

void ActivateView(PositionRecord* view) {
    BufferRecord* before = CurrentBuffer();
    // A home position takes the current window's id first, so the look-up below resolves to that
    // window.
    if (IsHomePosition(view) && CurrentWindow() != nullptr) view->window_id = CurrentWindow()->id;
    WindowRecord* window = GetWindowRecord(view->window_id);
    if (window == nullptr) return;
    SetCurrentWindow(window);
    window->current_view = view;
    MarkViewRefresh(view, kRefreshActivated);
    // Comes last because NoteBufferSwitch compares the old buffer with the view that is current by
    // now.
    NoteBufferSwitch(before);
}

void ActivateWindow(WindowRecord* window, int32_t options) {
    if (window == CurrentWindow()) return;
    PositionRecord* view = window->current_view;
    if (view == nullptr) {
        SetCurrentWindow(window);
        return;
    }
    const KeptRefresh kept = TakeRefresh(view);
    ActivateView(view);
    // ActivateView has just marked the view, so writing the saved flags back cancels those marks.
    if ((options & kWindowKeepRefresh) != 0) PutRefresh(view, kept);
}

void ActivateWindowView(WindowRecord* window) {
    // Above the base macro level nothing happens, not even the change of window.
    if (window == nullptr || window->current_view == nullptr || !Macros().AtBaseLevel()) return;
    if (window != CurrentWindow()) MakeWindowCurrent(window);
    FinishCommandStep(window);
}

int32_t SwitchWindow(bool next, int32_t options) {
    WindowRecord* current = CurrentWindow();
    if (current == nullptr || IsWindowHidden(current)) return 0;
    const bool hidden_too = (options & kWindowHiddenToo) != 0;
    WindowRecord* target = nullptr;
    if (!IsHostMdiChild(current)) {
        target = StepSiblings(current, next, hidden_too);
    } else if ((options & kWindowMdiHost) != 0) {
        // The host does the activation itself, so its answer is returned without ActivateWindow or
        // focus events from here.
        return Host().ActivateAdjacentMdiChild(next);
    } else {
        target = StepMdiChildren(current, next, hidden_too);
    }
    ActivateWindow(target, options);
    if ((options & (kWindowKeepRefresh | kWindowNoFocusEvents)) == 0) {
        Host().SendFocusChangeEvents(current, target);
    }
    return 0;
}

int32_t SwitchView(bool next) {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) return kErrNotAllowedOnObject;
    PositionRecord* view = window->current_view;
    // In a ring of one view the neighbour is the view itself, which is then simply marked for
    // refresh again.
    ActivateView(next ? view->window_next : view->window_prev);
    return 0;
}

int NXACTIVATEVIEW(ViewId id) {
    if (!IsViewIdValid(id)) return kErrInvalidArgument;
    if (id < 0) {
        // A handle of 5 arrives as -6, and ~(-6) gives 5 back. The validity check above has to
        // come first, as ViewRecordById does not test whether the record is attached.
        ActivateView(ViewRecordById(id));
    } else if (WindowRecord* w = GetWindowRecord(id); w != CurrentWindow()) {
        ActivateWindow(w, 0);
    }
    return 0;
}

int NXNEXTBUFFER(int32_t window_id, int32_t options) {
    return SwitchBufferInWindow(window_id, true, options);
}

int NXPREVBUFFER(int32_t window_id, int32_t options) {
    return SwitchBufferInWindow(window_id, false, options);
}

int32_t SelectWindowById(int32_t window_id, int32_t* previous) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    // On this error neither the current window nor *previous has been changed.
    if (window == nullptr) return kErrInvalidObjectHandle;
    return SelectWindowRecord(window, previous);
}

int32_t SelectWindowRecord(WindowRecord* window, int32_t* previous) {
    WindowRecord* current = CurrentWindow();
    *previous = current != nullptr ? current->id : 0;
    SetCurrentWindow(window);
    return 0;
}

// Takes an id and not a pointer, so a window freed in the meantime is not touched; when the id
// finds no record, the current window stays as it is.
void RestoreCurrentWindow(int32_t saved_id) {
    if (WindowRecord* w = GetWindowRecord(saved_id)) SetCurrentWindow(w);
}

}  // namespace engine
