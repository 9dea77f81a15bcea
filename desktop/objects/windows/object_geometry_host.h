// The object model's side of the front end's window-object geometry services
// (desktop/frontend/windows/window_object_geometry.h): the stored properties they read and write,
// whether an object's measures are in twips (its scale mode), the font key of its font properties,
// and the combo box a part belongs to. Installed once at start; a null object reads as having no
// properties (pixels, no font).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

class ObjectGeometryHost;

// The one instance the program installs.
ObjectGeometryHost* ObjectModelGeometryHost();
void InstallObjectGeometryHost();

}  // namespace desktop
