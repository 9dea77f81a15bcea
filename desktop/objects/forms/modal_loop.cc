#include "desktop/objects/forms/modal_loop.h"

#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// What the engine freed with a window object before the modal loop's hook was put in front.
WindowObjectFreeHook g_next_free_hook = nullptr;

}  // namespace

int32_t RunModalLoop(WindowRecord* form) {
    if (!winsys::IsInitialized()) return 0;
    bool done = false;
    form->modal_loop_done = &done;
    int32_t result = 1;
    winsys::QueueMessage message{};
    for (;;) {
        if (!GetMessageWithHook(&message, 0, 0, 0)) {
            winsys::PostMsg(0, winsys::WM_QUIT, message.mp1, message.mp2);
            result = 0;
            break;
        }
        if (message.msg == WM_UTIL_END_MODAL_LOOP && done) break;
        winsys::DispatchMsg(message);
        if (done) break;
    }
    // The flag lives on this frame, so the reference goes with it. A set flag means EndModalLoop
    // cleared it already, perhaps as the record was freed: the record is not touched then.
    if (!done) form->modal_loop_done = nullptr;
    return result;
}

void EndModalLoop(WindowRecord* form) {
    bool* const done = form->modal_loop_done;
    if (done == nullptr) return;
    *done = true;
    form->modal_loop_done = nullptr;
    PostToUtilityWindow(WM_UTIL_END_MODAL_LOOP, 0, winsys::MParam(form->frame_handle));
}

void EndModalLoopOfFreedObject(WindowRecord* window) {
    if (window->modal_level != 0 || window->modal_loop_done != nullptr) {
        window->modal_level = 0;
        EndModalLoop(window);
    }
    if (g_next_free_hook != nullptr) g_next_free_hook(window);
}

void InstallModalLoop() {
    const WindowObjectFreeHook before = SetWindowObjectFreeHook(&EndModalLoopOfFreedObject);
    if (before != &EndModalLoopOfFreedObject) g_next_free_hook = before;
}

}  // namespace desktop
