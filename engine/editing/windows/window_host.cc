#include "engine/editing/windows/window_host.h"

namespace {

// Answers for an engine without a front end: windows are made and destroyed at once, none is
// on screen, no MDI host answers and no extension library registered hooks.
class SilentWindowHost final : public WindowHost {
  public:
    int32_t CreateViewWindow(WindowRecord*, const BufferRecord*) override { return 0; }
    int32_t DestroyObjectWindow(WindowRecord*) override { return 0; }
    int32_t DestroyHostedEditorControl(WindowRecord*) override { return 0; }
    int32_t ActivateAdjacentMdiChild(bool) override { return 0; }
    int32_t AdjacentMdiChildId(int32_t, bool) override { return 0; }
    void SendFocusChangeEvents(WindowRecord*, WindowRecord*) override {}
    void CallBufferDeleteHooks(BufferRecord*) override {}
    bool IsProtectedBuffer(const BufferRecord*) override { return false; }
    bool IsVisible(const WindowRecord* /*window*/) override { return true; }
    void PlaceNewWindow(WindowRecord* /*window*/, const WindowPlacement& /*placement*/) override {}
    void RestoreProcessOutputLine() override {}
    int32_t EditTextBox(WindowRecord* /*box*/, TextBoxEdit /*edit*/) override { return 0; }
    int32_t InsertTextBoxText(WindowRecord* /*box*/, std::string_view /*text*/) override {
        return 0;
    }
};

SilentWindowHost g_silent_host;
WindowHost* g_host = &g_silent_host;

}  // namespace

WindowHost& Host() {
    return *g_host;
}

WindowHost* InstallWindowHost(WindowHost* host) {
    WindowHost* before = g_host == &g_silent_host ? nullptr : g_host;
    g_host = host != nullptr ? host : &g_silent_host;
    return before;
}
