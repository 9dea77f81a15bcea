#include "engine/editing/windows/window_host.h"

namespace engine {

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

// The window host the engine reaches: the one installed, or the silent one while none is;
// `host` is never null.
struct InstalledWindowHost {
    SilentWindowHost silent;
    WindowHost* host = &silent;
};
InstalledWindowHost g_window_host;

}  // namespace

WindowHost& Host() {
    return *g_window_host.host;
}

WindowHost* InstallWindowHost(WindowHost* host) {
    WindowHost* before = g_window_host.host == &g_window_host.silent ? nullptr : g_window_host.host;
    g_window_host.host = host != nullptr ? host : &g_window_host.silent;
    return before;
}

}  // namespace engine
