/*
 * Stands in for window creation, destruction, focus and MDI order without making a real window:
 * calls that would change something become lines in `log`, and their results come from fields the
 * test sets. The two queries, for the neighbouring MDI child and for protected buffers, look into
 * those fields and log nothing.
 */
#include "engine/editing/testing/scripted_window_host.h"

#include <algorithm>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"

namespace engine {

namespace {
std::string Id(const WindowRecord* w) {
    return w ? std::to_string(w->id) : "none";
}
}  // namespace

int32_t ScriptedWindowHost::CreateViewWindow(WindowRecord* window, const BufferRecord*) {
    // A negative result marks the log line as failed and is returned as it is; the attempt is
    // logged either way.
    log.push_back("create " + Id(window) + (create_result < 0 ? " failed" : ""));
    return create_result;
}

int32_t ScriptedWindowHost::DestroyObjectWindow(WindowRecord* window) {
    log.push_back("destroy " + Id(window) + (destroy_result < 0 ? " failed" : ""));
    return destroy_result;
}

int32_t ScriptedWindowHost::DestroyHostedEditorControl(WindowRecord* window) {
    log.push_back("destroy-hosted " + Id(window) + (destroy_result < 0 ? " failed" : ""));
    return destroy_result;
}

int32_t ScriptedWindowHost::ActivateAdjacentMdiChild(bool next) {
    log.push_back(next ? "mdi-activate next" : "mdi-activate previous");
    return mdi_activate_answer;
}

int32_t ScriptedWindowHost::AdjacentMdiChildId(int32_t window_id, bool next) {
    const auto it = std::find(mdi_order.begin(), mdi_order.end(), window_id);
    if (it == mdi_order.end()) return 0;
    const auto n = std::ptrdiff_t(mdi_order.size());
    const std::ptrdiff_t at = it - mdi_order.begin();
    // Wraps at both ends. With {5, 7, 9}, next from 9 is (2 + 1) % 3 = 0, giving 5, and previous
    // from 5 is (0 + 2) % 3 = 2, giving 9. Adding n - 1 instead of subtracting 1 keeps the left
    // side of % from going negative, which would index before the vector.
    return mdi_order[size_t((at + (next ? 1 : n - 1)) % n)];
}

void ScriptedWindowHost::SendFocusChangeEvents(WindowRecord* old_window, WindowRecord* new_window) {
    log.push_back("focus " + Id(old_window) + ">" + Id(new_window));
}

void ScriptedWindowHost::CallBufferDeleteHooks(BufferRecord* buffer) {
    log.push_back("delete-hooks " + std::to_string(buffer->id));
}

bool ScriptedWindowHost::IsProtectedBuffer(const BufferRecord* buffer) {
    return protected_buffers.count(buffer) != 0;
}

}  // namespace engine
