// The "Printing Options" dialog: the print queues in a list under "Select printer", with OK,
// Cancel, "Job properties..." and Help. Up and Down (or a click) select a queue; Enter, OK or a
// double click takes it; Esc, Cancel or closing the frame keeps the queue chosen before (job
// properties chosen meanwhile are kept all the same); Job properties (or Alt+J) shows those
// of the selected queue; F1 or Help asks for help.
// Its loop runs through the idle hook like every modal dialog, so a test script can answer it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr char kQueueDialogTitle[] = "Printing Options";

// Shows the entries with *selected marked. 1 with OK (*selected is the queue taken), 2 with
// Cancel, 0 when the dialog could not be shown.
int RunQueueDialog(winsys::Hwnd owner, const std::vector<std::string>& entries, int32_t* selected,
                   const std::function<void()>& help,
                   const std::function<void(int32_t)>& job_properties);

}  // namespace desktop
