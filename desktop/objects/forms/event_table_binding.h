// Attaching an event table to live objects by name, as the module loader does for event tables
// whose names designate forms.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// "form.control" (split at the first '.'): property 27 of the first object named `control`
// (pre-order over each form's tree, walk predicate) in every form named `form` becomes `table`;
// "form": property 27 of every form of that name. Names compare byte for byte with property 28.
// The number of objects bound.
int32_t BindEventTableByName(std::string_view name, int32_t table);

}  // namespace desktop
