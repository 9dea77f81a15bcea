// The editor window's first choice of the command for a key, made before the event tables are
// searched: a buffer that names a key command gets every key; a printable key typed over the
// shown selection of this buffer runs the selection command (the command bound to ON-SELECT in
// the buffer's mode table, else "default-keys"), so that typing replaces the selection.
//
// A choice sets the routed flag of key dispatch (KeyDispatch().routed), which changes what the
// keyboard-macro recording writes: the routed command is not recorded, the typed key is.
#pragma once

#include <cstdint>

#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kEventOnSelectCode = 65935;

// True for a key that types something: a character or a named key that stands for one.
bool IsPrintableKey(const KeyEvent& event);

// The choice for the event in the window at the lookup stage (1 the first stage, 2 the second):
// true and the command in *command when a choice was made; false when the lookup goes on with
// the event tables. Only editor windows with a view choose, and only for keys and mouse events
// (codes below ON-SELECT).
bool ChooseKeyTable(const WindowRecord* window, const KeyEvent& event, int32_t stage,
                    int32_t* command);

}  // namespace engine
