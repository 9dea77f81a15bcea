// NullStatusLineHost: a StatusLineHost that does nothing, as if no editor were active and tips were
// on. Tests and scripted stand-ins derive from it and override what they script; the production
// host derives from StatusLineHost itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/status/status_line.h"

namespace desktop {

class NullStatusLineHost : public StatusLineHost {
  public:
    bool HasActiveEditor() override { return false; }
    int32_t RunInActiveEditor(std::string_view command) override { return 0; }
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& rect) override {
        return 0;
    }
    int32_t CommandLineOwnHeight() override { return 0; }
    // No command-line events: the control's own procedure takes the message.
    winsys::MResult CommandLineEvents(winsys::WindowProc own, winsys::Hwnd hwnd, uint32_t msg,
                                      winsys::MParam mp1, winsys::MParam mp2) override {
        return own ? own(hwnd, msg, mp1, mp2) : 0;
    }
    bool TipsEnabled() override { return true; }
    int32_t TipDelayTenths() override { return 5; }
    void ShowTip(std::string_view text, int32_t screen_x, int32_t screen_y) override {}
    void HideTip() override {}
    bool ProgramHasFocus() override { return true; }
};

}  // namespace desktop
