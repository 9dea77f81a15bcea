#include "desktop/frontend/windows/mdi_child_steps.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

WindowRecord* NextShownSibling(WindowRecord* window, bool forward) {
    if (!window) return nullptr;
    // Every hidden sibling is passed over, not just one; the ring bounds the walk, so a ring of
    // hidden windows (or a damaged ring that never returns) cannot loop for ever.
    constexpr int kMaxSteps = 1 << 20;
    WindowRecord* w = window;
    for (int step = 0; step < kMaxSteps; ++step) {
        w = forward ? w->sibling_next : w->sibling_prev;
        if (!w || w == window) return window;
        if (!(w->window_flags & kWindowHidden)) return w;
    }
    return window;
}

int32_t NextMdiChild(int32_t windowId) {
    WindowRecord* w = NextShownSibling(WindowRecordByHandle(windowId), true);
    return w ? w->id : 0;
}

int32_t PreviousMdiChild(int32_t windowId) {
    WindowRecord* w = NextShownSibling(WindowRecordByHandle(windowId), false);
    return w ? w->id : 0;
}

}  // namespace desktop
