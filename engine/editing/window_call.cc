/*
 * Makes the requested window current for the lifetime of a stack object; the destructor switches
 * back only if the constructor really switched, so nested calls must end in reverse order.
 */
#include "engine/editing/window_call.h"

#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"

namespace engine {

WindowCall::WindowCall(int32_t window_id) : previous_(CurrentWindow()) {
    window_ = window_id == 0 ? previous_ : GetWindowRecord(window_id);
    if (window_ != nullptr && window_ != previous_) {
        SetCurrentWindow(window_);
        switched_ = true;
    }
}

WindowCall::~WindowCall() {
    if (switched_) SetCurrentWindow(previous_);
}

PositionRecord* WindowCall::view() const {
    return TextView(window_);
}

}  // namespace engine
