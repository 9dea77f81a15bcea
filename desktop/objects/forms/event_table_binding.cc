/*
 * Sets the own event table of every form with a given name, or of one named control in each such
 * form. The outer search visits the windows and counts the objects bound, and for a control an
 * inner walk searches each matching form's tree.
 */
#include "desktop/objects/forms/event_table_binding.h"

#include "common/property_numbers.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

struct ControlSearch {
    std::string_view name;
    const WindowRecord* form = nullptr;  // the walk's root is no control of itself
};

// The match travels back through the walk as an integer, and the caller casts it to a pointer
// again; 0 means no match.
intptr_t MatchName(WindowRecord* object, void* data) {
    const auto* search = static_cast<const ControlSearch*>(data);
    return object != search->form && GetPropertyString(object, kPropName) == search->name
               ? reinterpret_cast<intptr_t>(object)
               : 0;
}

}  // namespace

int32_t BindEventTableByName(std::string_view name, int32_t table) {
    // "a.b.c" means control "b.c" of form "a". Without a dot, substr takes the whole name.
    const size_t dot = name.find('.');
    const std::string_view form_name = name.substr(0, dot);
    const bool control = dot != std::string_view::npos;
    ControlSearch search{control ? name.substr(dot + 1) : std::string_view()};
    int32_t bound = 0;
    FindWindowInTableOrder([&](WindowRecord* form) {
        if (!IsFormObject(form) || GetPropertyString(form, kPropName) != form_name)
            return false;
        WindowRecord* target = form;
        if (control) {
            search.form = form;
            target = reinterpret_cast<WindowRecord*>(
                FindInWindowTree(form, &search, &MatchName, false, false));
        }
        if (target != nullptr) {
            SetPropertyField(target->property_words, kPropOwnEventTable, uint32_t(table));
            ++bound;
        }
        // Answering false even after a binding keeps the search going, so further forms of the
        // same name are reached.
        return false;
    });
    return bound;
}

}  // namespace desktop
