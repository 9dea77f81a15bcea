// The read-only properties that tell a macro where a window object sits in its tree: first
// child (67), next sibling (68), the object's form (84), previous sibling (91) and parent (142),
// each an object id, 0 when there is none. The sibling ring closes on itself: after the last
// child comes the first. On a template record, 67 and 68 answer the handle of the related record
// (the form's names index << 16 or the record index); the last control's next sibling is the
// form's own record.
// Also the modified state of the object's subtree (74): read, whether the object or one below it
// is modified; set, every object of the subtree marked or cleared. Child forms are not entered.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the getters of the five rows and both handlers of row 74.
void InstallObjectTreeProperties();

}  // namespace desktop
