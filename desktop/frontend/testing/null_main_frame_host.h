// NullMainFrameHost: a MainFrameHost that does nothing, as if no macro ran and no window were open.
// Tests and scripted stand-ins derive from it and override what they script; the production host
// derives from MainFrameHost itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/main_frame.h"

namespace desktop {

class NullMainFrameHost : public MainFrameHost {
  public:
    void RequestExit() override {}
    int32_t ExecuteInWindow(int32_t window_id, std::string_view line) override { return 0; }
    void RaiseActivateApp(bool has_argument, int32_t argument) override {}
    bool MacroRunning() override { return false; }
    bool MouseCaptured() override { return false; }
    bool MessageBoxOpen() override { return false; }
    bool Terminating() override { return false; }
    winsys::Hwnd ModalFormClient() override { return 0; }
    void RunMenuItem(uint16_t id) override {}
    void MoreWindows() override {}
    int32_t CurrentWindowId() override { return 0; }
    void InitMenu() override {}
    void MenuSelect(winsys::MParam mp1, winsys::MParam mp2) override {}
    void FilesDropped(winsys::MParam mp1, winsys::MParam mp2) override {}
    winsys::MResult HookedClientMessage(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                        winsys::MParam mp2) override {
        return 0;
    }
    int32_t BufferIdOfFrame(winsys::Hwnd child_frame) override { return 0; }
    bool HasFramelessEditor() override { return false; }
};

}  // namespace desktop
