// The getter and setter of a property kept in the property block and needing nothing beyond its
// field: one masked word access on the target block of the access record.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// Pushes the field of the row being got, as a signed integer (a whole-word field reads back as
// it was stored, so -1 stays -1).
int GetStoredProperty(Interpreter& in);
// Stores the integer value of the access record into the field of the row being set.
int SetStoredProperty(Interpreter& in);

// True for the rows these serve: stored in the block and not string-valued.
bool IsPlainStoredProperty(int32_t property);

// Installs them on every plain stored row that has no handler yet, so that handlers installed
// before or after (which replace these) win.
void InstallStoredPropertyHandlers();

}  // namespace desktop
