// The front end's side of the engine's window-system services (window_system_services.h):
// default fonts applied to the message line, the command line and the main frame's menu; the
// font dialog; object windows activated, ordered, sized and mapped; the keyboard, system
// metrics, the focus and the nested message loop.
//
// Bubble help shows the front end's bubble window over the object's window; help books go to the
// help dispatcher, which answers "not available" (-2087) for them until a book viewer exists.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/builtins/window_system_services.h"

namespace desktop {

class FrontEndWindowSystem : public WindowSystemServices {
  public:
    void ApplyDefaultFont(int32_t number, const FontChoice& font) override;
    bool QueryMenuFont(FontChoice* font) override;
    int32_t ShowFontDialog(uint32_t flags, FontChoice* font) override;

    int32_t ActivateObjectWindow(WindowRecord* object) override;
    void SetFrameZOrder(WindowRecord* object, bool bottom) override;
    void PlaceWindowBehind(WindowRecord* object, WindowRecord* behind, bool bottom) override;
    void SetSysMenuItemText(WindowRecord* object, int32_t item, std::string_view text) override;
    // The host's docked-window layout for the object's window, with the value as the side
    // (docked_windows.h); 0 when the host has none.
    int32_t CallHostWindowCallback(WindowRecord* object, int32_t value) override;
    void SendKeyToWindow(WindowRecord* object, int32_t key) override;
    int32_t WindowState(WindowRecord* object) override;
    void SetWindowState(WindowRecord* object, int32_t state) override;
    bool TopWindowRect(WindowRecord* object, ScreenRect* out) override;
    void MapPoint(WindowRecord* from, WindowRecord* to, int32_t* x, int32_t* y) override;
    int32_t ActivateWindowByTitle(std::string_view title, std::string_view window_class) override;

    int32_t SystemMetric(int32_t index) override;
    bool IsKeyDown(HeldKey key) override;
    WindowRecord* FocusObject() override;
    void SendFocusChangeEvents() override;
    bool RunMessageLoopStep() override;
    int32_t ShowBubbleHelp(char option, WindowRecord* object, int32_t x, int32_t y,
                           std::string_view text, std::string_view face, int32_t size,
                           int32_t style, uint32_t text_color, uint32_t back_color) override;
    int32_t ShowHelpBook(std::string_view book, std::string_view topic, int32_t flags) override;
};

// The face a default font is realised in: the system names become the built-in faces and the
// ini file's "font translations" apply, so the result is a face this machine has. `size` is in
// points and may change with the translation.
std::string RealisedDefaultFace(const std::string& face, int32_t* size);

// Installs the front end's services (null: the neutral ones again).
void InstallFrontEndWindowSystem(bool on);

}  // namespace desktop
