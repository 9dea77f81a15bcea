// NeutralWindowSystem: the host the engine runs with before the front end installs its own, and
// in programs without one. The do-nothing bases of the tests are this class.
#pragma once

#include "common/error_codes.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The services before the front end installs its own (and in programs without one): there is
// no window to act on, no font to ask for and no message loop to run.
class NeutralWindowSystem : public WindowSystemServices {
  public:
    void ApplyDefaultFont(int32_t number, const FontChoice& font) override {}
    bool QueryMenuFont(FontChoice* font) override { return false; }
    int32_t ShowFontDialog(uint32_t flags, FontChoice* font) override { return 1; }
    int32_t ActivateObjectWindow(WindowRecord* object) override { return 0; }
    void SetFrameZOrder(WindowRecord* object, bool bottom) override {}
    void PlaceWindowBehind(WindowRecord* object, WindowRecord* behind, bool bottom) override {}
    void SetSysMenuItemText(WindowRecord* object, int32_t item, std::string_view text) override {}
    int32_t CallHostWindowCallback(WindowRecord* object, int32_t value) override { return 0; }
    void SendKeyToWindow(WindowRecord* object, int32_t key) override {}
    int32_t WindowState(WindowRecord* object) override { return kWindowStateRestored; }
    void SetWindowState(WindowRecord* object, int32_t state) override {}
    bool TopWindowRect(WindowRecord* object, ScreenRect* out) override { return false; }
    void MapPoint(WindowRecord* from, WindowRecord* to, int32_t* x, int32_t* y) override {}
    int32_t SystemMetric(int32_t index) override { return 0; }
    bool IsKeyDown(HeldKey key) override { return false; }
    WindowRecord* FocusObject() override { return nullptr; }
    void SendFocusChangeEvents() override {}
    bool RunMessageLoopStep() override { return false; }
    int32_t ShowBubbleHelp(char option, WindowRecord* object, int32_t x, int32_t y,
                           std::string_view text, std::string_view face, int32_t size,
                           int32_t style, uint32_t text_color, uint32_t back_color) override {
        return 0;
    }
    int32_t ActivateWindowByTitle(std::string_view title, std::string_view window_class) override {
        return kErrStringNotFound;
    }
    // Without a viewer the book cannot be shown: the call the viewer would have made fails.
    int32_t ShowHelpBook(std::string_view book, std::string_view topic, int32_t flags) override {
        return kErrSystemCallFailed;
    }
};

}  // namespace engine
