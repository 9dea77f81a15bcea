// The functions of focus_events.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/focus_events.h"

namespace desktop {

FocusEventSink SetFocusEventSink(FocusEventSink sink);

}  // namespace desktop
