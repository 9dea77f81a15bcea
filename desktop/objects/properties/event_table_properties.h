// The two event tables of an object (27, its own, and 76, the second one searched after it and in
// design mode): names indexes of event tables. A negative value stands for its absolute value; 0
// means none; any other index must name an event table, else the set is refused (-3015) and the
// old value stays.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallEventTablePropertyHandlers();

}  // namespace desktop
