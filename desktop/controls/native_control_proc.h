// The shared procedure of the controls that are window-system controls underneath (check boxes,
// command buttons, radio buttons, frames and scroll bars), and what every class procedure of the
// controls does alike: taking over the object handed to WM_CREATE, the re-layout guard, and the
// test for painting held off.
//
// NativeControlWindowProc keeps the object model in step with a control whose last level is a
// window-system procedure (`next`): a run-mode button's own clicks go straight to it, a combo
// box's drop-down closes when one of its parts loses the focus, frames and labels are hit in
// design mode (and a run-mode frame where a windowless child lies), a click activates the form
// unless the control takes the focus, and a font change is applied under the guard (a text box's
// field is told of it too). Everything else goes through CommonControlWindowProc.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/constants.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The private message of a changed font or layout: each control applies its font again and
// lays itself out, guarded against re-entry by bit 0 of the object's layout guard.
inline constexpr uint32_t WM_OBJECT_LAYOUT = winsys::WM_USER + 48;
inline constexpr uint8_t kLayoutRunning = 1;

winsys::MResult NativeControlWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                                        winsys::MParam mp1, winsys::MParam mp2);

// WM_CREATE of a class procedure: the object that the creation code handed over (mp1, may be
// null) gets the window as its client and the window's frame (its control frame, else the
// window itself) as its frame, and the window gets the object's id. Answers the object.
WindowRecord* AdoptCreatedObject(winsys::Hwnd hwnd, winsys::MParam creation_data);

// True while the window system must not paint (a host is making a frame).
bool PaintingSuppressed();

// The procedure of a view-level control that draws itself (gauges, spins): WM_CREATE takes
// over the object, WM_PAINT draws through `paint` unless painting is held off, mouse
// activation goes to the common procedure, everything else to the view level.
using ControlPainter = void (*)(winsys::Hwnd hwnd, WindowRecord* object);
winsys::MResult SelfPaintedControlProc(ControlPainter paint, winsys::Hwnd hwnd, uint32_t msg,
                                       winsys::MParam mp1, winsys::MParam mp2);

// Sets the re-layout guard for its lifetime; `entered` is false when it was already set (the
// request is then to be ignored). The guard is cleared only when the object still exists.
class LayoutGuard {
  public:
    explicit LayoutGuard(WindowRecord* object);
    ~LayoutGuard();
    LayoutGuard(const LayoutGuard&) = delete;
    LayoutGuard& operator=(const LayoutGuard&) = delete;
    bool entered() const { return entered_; }

  private:
    int32_t id_;
    bool entered_;
};

// The answer a control gives to mouse activation on its own in run mode (property 201; 0 when
// it gives none).
int32_t OwnActivationAnswer(const WindowRecord* object);

}  // namespace desktop
