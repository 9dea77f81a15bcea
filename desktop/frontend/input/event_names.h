// The names of input events as the macros and the message line spell them ("C-A", "Ctrl+A",
// "PGDN", "LBUTTON-DOUBLE-CLICK", "ON-SELECT", ...), and the character a named key stands for
// when it is recorded or typed into a text field.
//
// Three styles, chosen by a letter: 'S' short (upper-case key and mouse names, "C-" prefixes),
// 'C' (short prefixes, mixed-case names), 'L' long ("Ctrl+" prefixes, mixed-case names). Any
// other letter gets short prefixes and mixed-case names and otherwise follows 'S', except that
// 32 is named "Space" and Alt plus a control character or Space is named as in 'C'.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The event's name; empty for codes without one (65549-65552, 65977 and above, negatives).
std::string EventCodeToName(int32_t code, char style);

// The code itself below 65536; the character of the keypad operators and of Shift with the
// keypad's navigation keys ("+" for PAD-PLUS, "4" for Shift+LEFT, ...); 0 for every other code.
int32_t EventCodeToChar(int32_t code);

}  // namespace desktop
