// The editor windows the engine makes for itself (MDI editor windows and its hidden system
// window) are window objects too: when one is made, or first shows a buffer, its property block
// gets the object type and settings an editor window has (a form showing a text view: scale
// mode pixels, window kind 3, the fixed-pitch editor font), so macros and extension libraries
// can read and set its properties.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

void InitEngineEditorWindow(WindowRecord* window);

// Installs InitEngineEditorWindow as the engine's hook for its new editor windows, and the
// string store the defaults keep font faces with.
void InstallEditorWindowObjects();

}  // namespace desktop
