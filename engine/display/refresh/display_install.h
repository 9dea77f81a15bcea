// What the display installs into the interpreter below it when the program starts: the
// built-ins and API exports whose cells and slots forward to the display. One function per
// hook; the front end calls each once at start.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

// Built-ins 138, 213 and 368-370 (engine/macro/builtins/installed/display_cells.h).
void InstallDisplayBuiltins();
// NXREFRESH and NXBUFNAME2CAPTION of the API table (engine/macro/exports/display_exports.h).
void InstallDisplayExports();

}  // namespace engine
