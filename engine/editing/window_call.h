// The window an API export works on: id 0 is the current window; any other id that names a
// window makes it current for the time of the call, and the window current before is current
// again afterwards.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class WindowCall {
  public:
    explicit WindowCall(int32_t window_id);
    ~WindowCall();
    WindowCall(const WindowCall&) = delete;
    WindowCall& operator=(const WindowCall&) = delete;

    // Null when the id names no window (or id 0 while there is no current window).
    WindowRecord* window() const { return window_; }
    // The window's view when it has one whose buffer holds text; else null.
    PositionRecord* view() const;

  private:
    WindowRecord* window_;
    WindowRecord* previous_;
    bool switched_ = false;
};

// The view of a window when it has one whose buffer holds text; else null. Inline: every
// editing built-in asks it first.
inline PositionRecord* TextView(const WindowRecord* window) {
    if (window == nullptr || window->current_view == nullptr) return nullptr;
    PositionRecord* view = window->current_view;
    return view->buffer != nullptr && view->buffer->text != nullptr ? view : nullptr;
}

}  // namespace engine
