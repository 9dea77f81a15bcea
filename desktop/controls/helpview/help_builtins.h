// The built-ins through which macros drive the help viewer that is the current object: open
// and close a file (470, 471), show a keyword or a topic (472, 478), read a named property
// (473), press the mouse (474), run a command word (475), list keywords and the topics of a
// keyword into a list window (476, 477), print the topic (499), and the word index and its
// queries (500 to 507). Each halts the macro with -2073 when the current object is not a help
// viewer.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the bodies into the interpreter's cells.
void InstallHelpViewerBuiltins();

}  // namespace desktop
