// The built-in window classes: the frame "#1" and its title bar "#9", the push button "#3",
// the menu "#4", static text "#5", the scroll bar "#8", and the clients of the message box and
// the font dialog. Every session starts with them registered (session_start.h); they cannot be
// replaced (RegisterClass in window.h).
#pragma once

namespace winsys {

// Registers every built-in class, with its procedure, class style and window-word size, in the
// running session.
void RegisterBuiltinClasses();

}  // namespace winsys
