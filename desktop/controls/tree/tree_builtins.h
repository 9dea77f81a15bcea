// The tree built-ins through which macros fill and drive tree controls: adding nodes, reading
// and changing their captions, pictures, states, flags and user data, walking the tree, moving
// the current node and the page, searching, sorting, refreshing a branch while keeping the
// unchanged nodes, and reading the multiple selection. Each halts with -2073 when the current
// object is not a tree and with -3015 for an index that names no node of it.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs every tree built-in (with 518, 569 and 587 of tree_api.h) and the API slots.
void InstallTreeBuiltins();

}  // namespace desktop
