// NullMdiChildHost: a MdiChildHost that does nothing, as if no window object were attached. Tests
// and scripted stand-ins derive from it and override what they script; the production host derives
// from MdiChildHost itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/mdi_child_window.h"

namespace desktop {

class NullMdiChildHost : public MdiChildHost {
  public:
    WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) override {
        return nullptr;
    }
    void SetUpScreen(WindowRecord* window) override {}
    bool KeyBoundTo(WindowRecord* window, int32_t event, std::string_view command) override {
        return false;
    }
    void FreeWindowObject(WindowRecord* window) override {}
    void RaiseEvent(WindowRecord* window, int32_t event, int32_t argc, int32_t argument) override {}
    bool ResizeSuppressed() override { return false; }
    void StateChanged(WindowRecord* window, char old_state, char new_state) override {}
    void HandleObjectResize(WindowRecord* window) override {}
    void MakeViewCurrent(WindowRecord* window) override {}
    void SetActiveChild(WindowRecord* window) override {}
    void EndRecordStep() override {}
    void UpdateFocusState(WindowRecord* window, bool gained) override {}
    bool Terminating() override { return false; }
    void RelayoutView(WindowRecord* window) override {}
    bool PopupRunning() override { return false; }
    winsys::MResult UtilWindowMessage(uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        return 0;
    }
    void MenuSelect(winsys::Hwnd window, winsys::MParam mp1, winsys::MParam mp2) override {}
    bool OwnPointer(WindowRecord* window) override { return false; }
    bool TextArea(WindowRecord* window, int32_t* left, int32_t* top, int32_t* right,
                  int32_t* bottom) override {
        return false;
    }
    int32_t MouseActivateByte(WindowRecord* window) override { return 4; }
};

}  // namespace desktop
