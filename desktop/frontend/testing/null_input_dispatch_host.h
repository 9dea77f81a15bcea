// NullInputDispatchHost: an InputDispatchHost that binds nothing and runs nothing; its windows
// are the window system's own (object ids from the window words, messages to the previous or
// default procedure). Tests and scripted stand-ins derive from it and override what they
// script; the production host derives from InputDispatchHost itself, so the compiler holds it
// to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/windows/window_classes.h"

namespace desktop {

class NullInputDispatchHost : public InputDispatchHost {
  public:
    // Every message gets ordinary processing.
    int32_t TranslateInput(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                           winsys::MParam mp2, int32_t menu_mode) override {
        return 2;
    }
    KeyEvent CurrentEvent() override { return TranslatedKeyEvent(); }
    WindowRecord* ObjectFromHwnd(winsys::Hwnd window) override {
        return WindowObjectFromHwnd(window);
    }
    void RecordKeystroke(int32_t code) override {}
    int32_t FindEventHandler(WindowRecord* object, int32_t code, int32_t* command,
                             WindowRecord** holder) override {
        *command = 0;
        *holder = object;
        return 0;
    }
    int32_t FindCommandLineHandler(WindowRecord* object, int32_t code, int32_t* command,
                                   WindowRecord** holder) override {
        return FindEventHandler(object, code, command, holder);
    }
    int32_t KeyNotDefinedCommand() override { return 0; }
    void StageLastCommand(int32_t command) override {}
    int32_t ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                              bool key) override {
        return 0;
    }
    bool IsCommand(int32_t index) override { return false; }
    uint32_t CommandFlags(int32_t index) override { return 0; }
    WindowRecord* ActiveEditorWindow() override { return nullptr; }
    winsys::Hwnd ActiveEditorClient() override { return 0; }
    WindowRecord* CommandLineObject() override { return nullptr; }
    winsys::MResult MainClientDefault(uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        return 0;
    }
    winsys::MResult CommonControlProc(winsys::WindowProc previous, winsys::Hwnd window,
                                      uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        return previous ? previous(window, msg, mp1, mp2)
                        : DefaultWindowProc(window, msg, mp1, mp2);
    }
    void SetWindowObjectId(winsys::Hwnd window, int32_t id) override {
        SetWindowWord32(window, g_window_words.object_offset, uint32_t(id));
    }
    bool CommandLineKey(int32_t code) override { return false; }
};

}  // namespace desktop
