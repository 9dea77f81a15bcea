// The bodies of the built-ins that find windows and controls and measure text for the macros:
//   422 (["EN",] number): the first form in table order made from the template whose number is
//       the high 16 bits of `number` (what property 85 reports), E among editor controls only,
//       N among the others; its id, 0 when none or the high bits are 0
//   425 (name): the object of the current form with that name ('_' and '-' alike, letter case
//       exact): its id, 0 when none, -3002 when the form's name table cannot be built
//   427 (text): the text's width in the current window's font, in the window's scale unit
//   428 (): the height of a text line in the current window's font, in its scale unit
//   430 (): the widest line of the current view (widest_line_builtin.h)
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The window of 422: the first form (object type 2) in table order whose template number is
// `number` and that fits the option letter (0 for any); null when none or `number` is 0.
WindowRecord* FindWindowByTemplateNumber(int32_t number, char option);

// Puts the five bodies into their cells.
void InstallFormLookupBuiltins();

}  // namespace desktop
