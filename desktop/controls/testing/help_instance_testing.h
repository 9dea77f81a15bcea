// The functions of help_instance.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/helpview/help_instance.h"
#include "desktop/controls/helpview/help_window.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The window that shows the books asked for by topic, and the help instance's window.
HelpWindow& BookWindow(EditorHelpViewer& viewer);
HelpWindow& InstanceWindow(EditorHelpViewer& viewer);

}  // namespace desktop
