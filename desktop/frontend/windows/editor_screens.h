// The screen records of the editor windows that have a window of their own: each editor window
// whose client window exists gets an EditScreen (geometry, row images, font set) and the paint
// target over its client, made when the client is created, set up again when it is sized, and
// freed when it is destroyed. WindowRecord::edit_screen points into this table while the entry
// lives; a window without an entry shows nothing (as headless).
//
// The table is the front end's (user-interface thread only); the records it points to belong
// to the engine and outlive their entries.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }
namespace engine { class PaintTarget; }

namespace desktop {

// Makes the window's screen record over its client window (window->client_handle): the editor
// font and its variants, the geometry for the client's size, the window's row and column
// counts. False when the geometry cannot be set up (the window then shows nothing).
bool AttachEditorScreen(WindowRecord* window);
// The client changed size: the geometry is set up again and the window repainted whole.
void ResizeEditorScreen(WindowRecord* window);
// Frees the window's screen record (its client window is going); nothing when it has none.
void DetachEditorScreen(WindowRecord* window);
// Frees every screen record (before the window system ends).
void DetachAllEditorScreens();
// The paint target of the window's client; null when the window has no screen record.
PaintTarget* EditorPaintTarget(WindowRecord* window);

// The paint targets of the view windows whose screens the controls keep (list boxes, editor
// controls, combo lists): installed by the controls. ViewPaintTarget answers the editor
// window's target from the table above, else the controls'.
using ControlScreenTargets = PaintTarget* (*)(WindowRecord* window);
void SetControlScreenTargets(ControlScreenTargets targets);
PaintTarget* ViewPaintTarget(WindowRecord* window);

}  // namespace desktop
