// The events the object model raises itself over a tree of objects: the create events after a
// tree was made from a template, and the destroy events before a tree goes.
//
// Every event can run macro code that destroys objects, so the walks take the tree's ids first
// and find each object again by id before its event; a root or object gone ends the walk. Each
// object gets its create events once: bits of its window flags mark them as sent
// (kWindowCreateEventsSent, kWindowResizeEventsSent); re-initialising a form clears them.
#pragma once

#include <cstdint>
#include <span>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/command_calls.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kMaxCreationArguments = 24;

// Pre-order (walk predicate, child forms not entered, combo-box parts left out): each object not
// yet marked gets ON-CREATE2 without arguments and, unless it is in design mode and when
// `arguments` is given (possibly empty), ON-CREATE with them (at most 24). Then, when the root
// still exists, each object not yet marked for resizing and not in design mode gets ON-RESIZE
// twice, with the argument 0 (size) and then 1 (position), each with a screen refresh.
void RaiseCreateEvents(Interpreter& in, WindowRecord* root,
                       const std::span<const CallArgument>* arguments);

// Pre-order including design-hidden objects (combo-box parts left out): ON-DESTROY unless in
// design mode, then ON-DESTROY2 while the object still exists. Nothing unless a macro is running
// at the interpreter's current level.
void RaiseDestroyEvents(Interpreter& in, WindowRecord* root);

}  // namespace desktop
