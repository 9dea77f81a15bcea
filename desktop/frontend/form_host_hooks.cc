#include "desktop/frontend/form_host_hooks.h"

#include <utility>

#include "desktop/frontend/frontend_macro_host.h"

namespace desktop {

namespace {

// Set once at program start by the object model (user-interface thread only).
FormHostHooks g_hooks;

}  // namespace

FormHostHooks SetFormHostHooks(const FormHostHooks& hooks) {
    return std::exchange(g_hooks, hooks);
}

int32_t FrontEndMacroHost::FindFormObjectByName(std::string_view name, uint8_t selector) {
    // The compiler stores a control's bucket in the form's name table after its name.
    if (g_hooks.find_control == nullptr) return 0;
    return g_hooks.find_control(name, selector);
}

void FrontEndMacroHost::BindEventTableByName(std::string_view name, int32_t table) {
    if (g_hooks.bind_event_table != nullptr) g_hooks.bind_event_table(name, table);
}

}  // namespace desktop
