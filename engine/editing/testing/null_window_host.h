// NullWindowHost: a WindowHost that does nothing, as if every window were visible and text boxes
// took no edits. Tests and scripted stand-ins derive from it and override what they script; the
// production host derives from WindowHost itself, so the compiler holds it to every method.
#pragma once

#include "engine/editing/windows/window_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullWindowHost : public WindowHost {
  public:
    bool IsVisible(const WindowRecord* /*window*/) override { return true; }
    void PlaceNewWindow(WindowRecord* /*window*/, const WindowPlacement& /*placement*/) override {}
    void RestoreProcessOutputLine() override {}
    int32_t EditTextBox(WindowRecord* /*box*/, TextBoxEdit /*edit*/) override { return 0; }
    int32_t InsertTextBoxText(WindowRecord* /*box*/, std::string_view /*text*/) override {
        return 0;
    }
};

}  // namespace engine
