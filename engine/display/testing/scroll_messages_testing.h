// The functions of scroll_messages.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/refresh/scroll_messages.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The window scrolled n rows down or up.
void ScrollEditWindowDown(WindowRecord* window, int32_t n);
void ScrollEditWindowUp(WindowRecord* window, int32_t n);

}  // namespace engine
