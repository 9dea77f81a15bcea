// What a window object is to the event routing, the focus and the default button: the MDI
// frame object and its editor windows, the command-line object, forms, the parts of a combo
// box, objects hosted by an extension library, image buttons and the special objects that
// design mode and the default button leave alone.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kCommandLineObjectId = 4;

bool IsMdiFrameObject(const WindowRecord* object);
// An editor window: a child of the MDI frame object, or a window of a host MDI frame.
bool IsEditorWindowObject(const WindowRecord* object);
// The command-line object: the fixed text-box record with id 4.
bool IsCommandLineObject(const WindowRecord* object);
// A form (type 2) that is not an editor window.
bool IsFormObject(const WindowRecord* object);
bool HasApiHost(const WindowRecord* object);
// The combo box a part belongs to; null for an object that is no part of a combo box.
WindowRecord* ComboOfPart(const WindowRecord* object);
// The object itself, or for a part of a combo box the combo box.
WindowRecord* ComboOrSelf(WindowRecord* object);
// The MDI frame object, the command-line object, the records of type 22 and every editor
// window.
bool IsSpecialObject(const WindowRecord* object);
// An image (type 15) whose property 57 is 0 and that names a picture (string property 29): it
// takes part in the default-button handling like a command button.
bool IsImageButton(const WindowRecord* object);
// The object shows a view in the editor text style (property 19 is 3).
bool IsEditorView(const WindowRecord* object);

}  // namespace desktop
