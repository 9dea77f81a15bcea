// The functions of object_tree.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/object_tree.h"

namespace desktop {

// The test for each direct child in ring order, forms included, whatever their design state;
// only the object itself passes the walk's design test. The first non-zero answer, else 0.
intptr_t ForEachChildObject(WindowRecord* object, void* data, WindowTreeTest test,
                            bool include_design_hidden);

}  // namespace desktop
