// The built-ins that fill the current view with lines (the macro stack trace 584, the font list
// 392 and the names list 441), the stack trace written out (583), and the font checks (438,
// 437, 491).
//
// The list-filling pattern: the current object must have a view (else the macro stops with
// -2073 "This property or method is not allowed on this object"); each line is inserted after
// the cursor line of the view's buffer, and afterwards the view is marked for redisplay with the
// cursor's screen row moved down by the lines inserted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct NamesTable; }

namespace desktop {

// The lines of the names list: a blank and the name of every entry the kind mask selects whose
// name starts with the prefix (dash form), in table order. Procedures and commands are listed
// only while a module defines them; a mask with bit 0x400 selects templates of the object type
// in its bits 11-15. Dashes become underscores again unless the entry is a picture (0x100) or
// the mask is exactly 16.
std::vector<std::string> NamesListLines(Interpreter& in, uint32_t mask, const std::string& prefix);

int WriteStackTraceBuiltin(Interpreter& in, int32_t argc);   // 583
int InsertStackTraceBuiltin(Interpreter& in, int32_t argc);  // 584
int FontListBuiltin(Interpreter& in, int32_t argc);          // 392
int FontExistsBuiltin(Interpreter& in, int32_t argc);        // 438
int FontKindBuiltin(Interpreter& in, int32_t argc);          // 437
int ControlFontListBuiltin(Interpreter& in, int32_t argc);   // 491
int NamesListBuiltin(Interpreter& in, int32_t argc);         // 441

}  // namespace desktop
