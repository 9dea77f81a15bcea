// The read-only properties that tell a macro where a window object sits in its tree: first
// child (67), next sibling (68), the object's form (84), previous sibling (91) and parent (142),
// each an object id, 0 when there is none. The sibling ring closes on itself: after the last
// child comes the first. Template records (67 and 68 on a template) are not answered here.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the getters of the five rows.
void InstallObjectTreeProperties();

}  // namespace desktop
