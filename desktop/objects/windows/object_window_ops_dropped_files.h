// Files dropped on the editor, handed to the macros.
//
// While "-on-drop-files" runs (in the desktop record, window 1) the drop state holds the list of
// dropped names and the index of the next one; NextDroppedFile gives the names one by one,
// skipping names that cannot be read. Outside that macro the state is empty and every call
// answers an empty name. Drops do not nest: a drop that arrives while the macro runs is handed
// over after it (the state is per drop, restored on the way out).
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct DropVector;

// The API of the drag-and-drop code: `list` is a null-terminated array of zero-terminated names,
// the array and every name from malloc; all are freed after the macro ran. 0.
int NXDROPFILES(void* list);
// The same for the names the main frame collected; the vector stays the caller's.
void HandDroppedFiles(const DropVector* vector);

// The next readable dropped name; empty when none is left or outside "-on-drop-files".
std::string NextDroppedFile();

// Runs "-on-drop-files"; by default in window 1 through the installed interpreter (tests set
// their own).
using DropMacroRunner = void (*)();

// Fills the NXDROPFILES slot of the API table and takes the main frame's drops.
void InstallDroppedFiles();

}  // namespace desktop
