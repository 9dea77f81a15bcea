// The job-properties dialog of a print queue: the papers the queue offers in a list under
// "Paper size", and "Portrait" and "Landscape" below it, with OK and Cancel. Up and Down (or a
// click) select a paper; a click on an orientation, or Alt+P and Alt+L, chooses it; Enter or OK
// takes the choice, Esc, Cancel or closing the frame keeps what was there. Its loop runs
// through the idle hook like every modal dialog, so a test script can answer it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr char kJobPropertiesTitle[] = "Job Properties";

// Titled by the queue's description: true with OK (*paper, an index into `papers`, and
// *landscape are then the choice), false otherwise (both unchanged).
bool RunJobPropertiesDialog(winsys::Hwnd owner, const std::string& queue_title,
                            const std::vector<std::string>& papers, int32_t* paper,
                            bool* landscape);

}  // namespace desktop
