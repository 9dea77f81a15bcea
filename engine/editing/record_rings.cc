/*
 * Links and unlinks buffers, positions, views and windows in their circular lists. A view sits in
 * two rings at once, its buffer's and its window's, and most functions here touch just one, so
 * callers combine them. For positions and view-ring windows a null next pointer means "not
 * linked", which the unlink functions test and restore. Releasing a position record does not
 * unlink it, so its rings must be left first.
 */
#include "engine/editing/record_rings.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"

namespace engine {

namespace {

BufferRecord* BufferOfView(const WindowRecord* w) {
    return w && w->current_view ? w->current_view->buffer : nullptr;
}

// The buffer a new buffer follows in the ring; null when no window shows one.
BufferRecord* RingAnchor() {
    WindowRecord* current = CurrentWindow();
    if (current) {
        // A window without a view gives null, which lets the search fall through to the next
        // candidate.
        if (BufferRecord* b = BufferOfView(current)) return b;
        if (BufferRecord* b = BufferOfView(current->sibling_prev)) return b;
    }
    WindowRecord* shown = FindWindowInTableOrder([](WindowRecord* w) { return BufferOfView(w); });
    return BufferOfView(shown);
}

}  // namespace

void LinkBufferIntoRing(BufferRecord* buffer) {
    BufferRecord* after = RingAnchor();
    // An anchor that is not linked itself cannot take a neighbour, so the buffer then starts a
    // ring of one.
    if (!after || after == buffer || !after->ring_next) {
        buffer->ring_next = buffer->ring_prev = buffer;
        return;
    }
    buffer->ring_prev = after;
    buffer->ring_next = after->ring_next;
    // The old successor is reached through after->ring_next, so it must be updated before that
    // pointer is overwritten.
    after->ring_next->ring_prev = buffer;
    after->ring_next = buffer;
}

void UnlinkBufferFromRing(BufferRecord* buffer) {
    if (!buffer->ring_next || buffer->ring_next == buffer) return;
    buffer->ring_prev->ring_next = buffer->ring_next;
    buffer->ring_next->ring_prev = buffer->ring_prev;
    // Self links keep the buffer a valid ring of one and make a second call do nothing.
    buffer->ring_next = buffer->ring_prev = buffer;
}

// Needs position->buffer set. As the newest member comes first, a selection's end must be linked
// directly before its begin for begin->buffer_next to be the end.
void LinkPosition(PositionRecord* position) {
    BufferRecord* buffer = position->buffer;
    PositionRecord* head = buffer->position_ring;
    if (!head) {
        position->buffer_next = position->buffer_prev = position;
    } else {
        position->buffer_next = head;
        position->buffer_prev = head->buffer_prev;
        head->buffer_prev->buffer_next = position;
        head->buffer_prev = position;
    }
    buffer->position_ring = position;
}

void UnlinkViewFromBuffer(PositionRecord* position) {
    if (!position->buffer_next) return;
    BufferRecord* buffer = position->buffer;
    if (position->buffer_next == position) {
        if (buffer->position_ring == position) buffer->position_ring = nullptr;
    } else {
        position->buffer_prev->buffer_next = position->buffer_next;
        position->buffer_next->buffer_prev = position->buffer_prev;
        if (buffer->position_ring == position) buffer->position_ring = position->buffer_next;
    }
    // Only the buffer links are cleared; the window ring is untouched.
    position->buffer_next = position->buffer_prev = nullptr;
}

void LinkDetachedView(PositionRecord* position) {
    LinkPosition(position);
    position->window_next = position->window_prev = position;
    position->window_id = -1;
}

// Leaves the buffer's ring alone, and an existing current view stays current.
void LinkViewIntoWindow(WindowRecord* window, PositionRecord* view) {
    view->window_id = window->id;
    PositionRecord* current = window->current_view;
    if (!current) {
        view->window_next = view->window_prev = view;
        window->current_view = view;
        return;
    }
    view->window_prev = current;
    view->window_next = current->window_next;
    current->window_next->window_prev = view;
    current->window_next = view;
}

void RemoveWindowCurrentView(WindowRecord* window) {
    PositionRecord* view = window->current_view;
    if (!view) return;
    UnlinkViewFromBuffer(view);
    // A view with null window links is treated as the only one.
    if (view->window_next == view || !view->window_next) {
        window->current_view = nullptr;
    } else {
        view->window_prev->window_next = view->window_next;
        view->window_next->window_prev = view->window_prev;
        window->current_view = view->window_prev;
    }
    view->window_next = view->window_prev = nullptr;
    FreePositionRecord(view);
}

void LinkWindowToViewRing(WindowRecord* window) {
    // A window already in the ring keeps its place and its repaint byte, even if the option has
    // changed since.
    if (window->view_ring_next) return;
    const int32_t option = Ui().ViewRepaintOption();
    // Clamped to 1..255 to fit the byte and never be zero: 0 gives 1, 300 gives 255.
    window->repaint_byte = static_cast<uint8_t>(option < 1 ? 1 : option > 255 ? 255 : option);
    WindowRecord* head = ViewWindowRingHead();
    if (!head) {
        window->view_ring_next = window->view_ring_prev = window;
    } else {
        window->view_ring_next = head;
        window->view_ring_prev = head->view_ring_prev;
        head->view_ring_prev->view_ring_next = window;
        head->view_ring_prev = window;
    }
    SetViewWindowRingHead(window);
}

void UnlinkGlobalRingEntry(WindowRecord* window) {
    if (!window->view_ring_next) return;
    WindowRecord* next = window->view_ring_next;
    if (next == window) {
        // For the last window the successor becomes null, so the head update below empties the
        // ring.
        next = nullptr;
    } else {
        window->view_ring_prev->view_ring_next = next;
        next->view_ring_prev = window->view_ring_prev;
    }
    if (ViewWindowRingHead() == window) SetViewWindowRingHead(next);
    window->view_ring_next = window->view_ring_prev = nullptr;
}

}  // namespace engine
