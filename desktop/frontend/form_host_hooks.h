// What the running editor's macro host asks of the object model about forms: the control of the
// current form with a name (the p-code's control references), and binding an event table to the
// open forms and controls it is named after (when a module that names it loads). Forms belong to
// the object model above the front end, which installs these hooks at program start; without
// them no control exists and no form is bound.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct FormHostHooks {
    // The object id (> 0) of the current form's control with this name in chain `bucket` of
    // the form's name table, 0 when none, or a negative error.
    int32_t (*find_control)(std::string_view name, int32_t bucket) = nullptr;
    // Gives every open form named `name`, or the control "form.control" names in each form of
    // that name, the event table.
    void (*bind_event_table)(std::string_view name, int32_t table) = nullptr;
};

// Installs the hooks (all null: none); returns the previous ones.
FormHostHooks SetFormHostHooks(const FormHostHooks& hooks);

}  // namespace desktop
