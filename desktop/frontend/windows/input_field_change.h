// The change notice of input fields. Each change of a field's text makes the field send itself
// WM_USER+45 with the event code ON-CHANGE in mp2; the procedure in front of the field turns
// that into the event on the field's object, looked up through the object model's event
// routing (CallEventCommand). The command line's engine-sent edits pass the procedure in front
// by (they raise nothing); its other changes, typing included, raise the event once each.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }

namespace desktop {

inline constexpr uint32_t WM_DEFERRED_EVENT = 0x1000 + 45;
inline constexpr int32_t kOnChangeEvent = 65940;
inline constexpr int32_t kOnChange2Event = 65973;
// Deferred changes nested deeper than this are refused with -3010 "Recursion too deep".
inline constexpr int32_t kDeferredChangeDepthMax = 20;

// The field's notice to itself (sent, so that the procedure in front sees it at once).
void NotifyFieldChanged(winsys::Hwnd field);

// WM_USER+45 for the window's object: ON-CHANGE (ON-CHANGE2 for a part of a combo box) without
// refresh and without arguments; other event codes do nothing. Result 0.
winsys::MResult RaiseDeferredOnEvent(Interpreter& in, winsys::Hwnd window, int32_t event);

}  // namespace desktop
