// Built-ins 513 to 516 on the column headers of the current list box, and the re-layout a
// header change needs (the header's height, the rows below it, the changed cell repainted).
// Column numbers of macros are 0-based; a column is made when a macro names the one just past
// the last, and naming one further stops the macro with -3015.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The header height measured again and stored in every node, the screen laid out again below
// it (rows, cursor row), and the header cell of `column` (1-based) repainted.
void RelayoutColumnHeaders(WindowRecord* list, int32_t column);

int SetColumnHeaderBuiltin(Interpreter& in, int32_t argc);      // 513
int SetColumnCaptionBuiltin(Interpreter& in, int32_t argc);     // 514
int QueryColumnHeaderBuiltin(Interpreter& in, int32_t argc);    // 515
int ColumnCaptionBuiltin(Interpreter& in, int32_t argc);        // 516

// Installs the four bodies.
void InstallColumnHeaderBuiltins();

}  // namespace desktop
