// The editor-key stage of the event routing: the keys and events of editor windows, editor
// controls, text boxes and the command line are looked up in a mode event table over
// "default-keys".
//
// The mode table is the buffer's of the object's view; for the command line the buffer's of the
// active editor window (the command line's keys are that window's keys); for a text box
// "default-keys" alone. An unbound character (or a named key that stands for one) is handled
// with no command: the caller types it. An unbound other key of an editor view or of the command
// line stages "key-not-defined" and is left to the stages after this one, as is everything an
// editor control or a text box does not run: a command in an editor control runs there only when
// its flags allow it (0x2000 set, and 0x8000 clear unless bit 0x8 of default option 20 is set;
// scroll on-events always), a command in a text box only with flag 0x800 (else a key that has a
// character is typed instead).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// 0 handled (*command the names index to run, 0 to type the key's character; *target may have
// become the active editor window), 1 not handled here, or a negative error of a table search.
int32_t LookUpEditorKey(Interpreter& in, WindowRecord* object, int32_t code, int32_t level,
                        int32_t* command, WindowRecord** target);

}  // namespace desktop
