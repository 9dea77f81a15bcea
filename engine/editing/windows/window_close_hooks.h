// What closing a form needs of the object model, which sits above the engine: the ranking of
// modal forms, enabling the windows again, taking a form down (its destroy events first) and
// handing the focus on. The object model installs these when the program starts; until then
// (and in engine-only tests) every member is null, no form counts as modal and closing a
// window destroys it with the engine's own CloseCurrentWindow.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

struct WindowCloseHooks {
    // The forms at the highest and at the next lower modal level (nulls when none).
    void (*find_modal_forms)(WindowRecord** top, WindowRecord** next) = nullptr;
    // Enables every top-level window again (the last modal form goes).
    void (*enable_top_level_windows)() = nullptr;
    // The modal form below the one that goes: shown when it was hidden, and enabled.
    void (*reenable_modal_form)(WindowRecord* form) = nullptr;
    // True when the form is hidden rather than destroyed when it is closed (its settings ask
    // to keep it).
    bool (*keeps_form_on_close)(const WindowRecord* form) = nullptr;
    // The destroy events of the object and its subtree (macros may destroy it meanwhile).
    void (*raise_destroy_events)(WindowRecord* object) = nullptr;
    // Hides the object (its visible property becomes 0).
    void (*hide_object)(WindowRecord* object) = nullptr;
    // Ends the modal state of a form: modal level 0, its modal loop told to finish.
    void (*end_modal_state)(WindowRecord* form) = nullptr;
    // Destroys the current object with its subtree; 0 or a negative error.
    int32_t (*destroy_current_window)() = nullptr;
    // Makes the object current and gives it the focus.
    void (*activate_object)(WindowRecord* object) = nullptr;
};

// Installs the hooks; returns the ones they replace.
WindowCloseHooks SetWindowCloseHooks(const WindowCloseHooks& hooks);

}  // namespace engine
