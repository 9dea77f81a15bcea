// The window procedure of every MDI editor window (class `nx_mdichild`).
//
// Keyboard and mouse messages are translated into events first and dispatched to the commands
// bound to them (input_dispatch.h); everything else is the window's life: creation with its
// screen record, fonts and system menu, moves and sizes raised to the macros, paints, close
// requests, focus and click activation, and the pointer shape.
//
// The engine side (window records, events to the macros, the screen set-up) comes through
// MdiChildHost; the program installs its implementation, tests a double.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr char kMdiChildClass[] = "nx_mdichild";
inline constexpr int32_t kOnClose = 65937;
inline constexpr int32_t kOnResize = 65941;
inline constexpr uint32_t WM_MDI_ACTIVE_CHILD = 0x1000 + 7;
inline constexpr uint32_t WM_RELAYOUT_VIEW = 0x1000 + 48;
// Pointers: the I-beam over the text of the focused window, else the arrow.
inline constexpr uint32_t kPointerIBeam = 254;
inline constexpr uint32_t kPointerArrow = 3;

class MdiChildHost {
  public:
    virtual ~MdiChildHost() = default;
    // The window record being created, attached to its frame and client; null refuses it.
    virtual WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) = 0;
    // The screen record, fonts and guide line of a new editor window.
    virtual void SetUpScreen(WindowRecord* window) = 0;
    // Whether the buffer's mode event table binds the event to the command.
    virtual bool KeyBoundTo(WindowRecord* window, int32_t event, std::string_view command) = 0;
    virtual void FreeWindowObject(WindowRecord* window) = 0;
    // Raises an on-event in the window (with one argument when argc is 1).
    virtual void RaiseEvent(WindowRecord* window, int32_t event, int32_t argc,
                            int32_t argument) = 0;
    virtual bool ResizeSuppressed() = 0;
    // The window's state letter changed (update reason, title, view refresh).
    virtual void StateChanged(WindowRecord* window, char old_state, char new_state) = 0;
    virtual void HandleObjectResize(WindowRecord* window) = 0;
    virtual void MakeViewCurrent(WindowRecord* window) = 0;
    virtual void SetActiveChild(WindowRecord* window) = 0;
    virtual void EndRecordStep() = 0;
    virtual void UpdateFocusState(WindowRecord* window, bool gained) = 0;
    virtual bool Terminating() = 0;
    virtual void RelayoutView(WindowRecord* window) = 0;
    // True while a popup menu of the utility window runs, and after it until its chosen item's
    // command has come; its window procedure then.
    virtual bool PopupRunning() = 0;
    virtual winsys::MResult UtilWindowMessage(uint32_t msg, winsys::MParam mp1,
                                              winsys::MParam mp2) = 0;
    virtual void MenuSelect(winsys::Hwnd window, winsys::MParam mp1, winsys::MParam mp2) = 0;
    // Property 24: the window handles its pointer itself.
    virtual bool OwnPointer(WindowRecord* window) = 0;
    // The text area of the window (top-down, client pixels).
    virtual bool TextArea(WindowRecord* window, int32_t* left, int32_t* top, int32_t* right,
                          int32_t* bottom) = 0;
    // The mouse-activate byte of the window (0 means 4).
    virtual int32_t MouseActivateByte(WindowRecord* window) = 0;
};

void SetMdiChildHost(MdiChildHost* host);
int32_t RegisterMdiChildClass();
winsys::MResult MdiChildWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);

void SetUpChildSystemMenu(winsys::Hwnd frame, WindowRecord* window);

}  // namespace desktop
