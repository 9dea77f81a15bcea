// A window system for tests: it records what the built-ins ask of it as short lines and answers
// from its fields. Installed for the life of the object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/editing/window_record.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/testing/null_window_system_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Calls not overridden here get the null service's answers. A test sets the fields before the call
// under test and compares the log after it.
class RecordingWindowSystem : public NullWindowSystemServices {
  public:
    // Objects may nest if they end in reverse order: with A and then B alive, ending B reinstalls
    // A. Ending A first would later let B reinstall a dead object.
    RecordingWindowSystem() { previous_ = InstallWindowSystemServices(this); }
    ~RecordingWindowSystem() override { InstallWindowSystemServices(previous_); }

    void ApplyDefaultFont(int32_t number, const FontChoice& font) override {
        log.push_back("apply " + std::to_string(number) + " " + font.face);
    }
    bool QueryMenuFont(FontChoice* font) override {
        // An empty face stands for a system without a menu font, and the caller's font is left
        // alone.
        if (menu_font.face.empty()) return false;
        *font = menu_font;
        return true;
    }
    int32_t ShowFontDialog(uint32_t flags, FontChoice* font) override {
        // Logged before the choice overwrites the font, so the line shows what the dialog was
        // opened with.
        log.push_back("dialog " + std::to_string(flags) + " " + font->face + " " +
                      std::to_string(font->size));
        // No choice means the dialog was dismissed: 1 is returned and the font stays. The choice
        // is only pointed to, so the test must keep it alive.
        if (!dialog_choice) return 1;
        *font = *dialog_choice;
        return 0;
    }
    int32_t ActivateObjectWindow(WindowRecord* object) override {
        log.push_back("activate " + std::to_string(object->id));
        return activate_answer;
    }
    void SetFrameZOrder(WindowRecord* object, bool bottom) override {
        log.push_back(std::string(bottom ? "bottom " : "top ") + std::to_string(object->id));
    }
    void PlaceWindowBehind(WindowRecord* object, WindowRecord* behind, bool bottom) override {
        // The bottom flag counts only when there is no window to go behind.
        log.push_back("behind " + std::to_string(object->id) + " " +
                      (behind   ? std::to_string(behind->id)
                       : bottom ? "bottom"
                                : "top"));
    }
    void SetWindowState(WindowRecord* object, int32_t state) override {
        log.push_back("state " + std::to_string(object->id) + " " + std::to_string(state));
    }
    bool TopWindowRect(WindowRecord*, ScreenRect* out) override {
        *out = top_rect;
        return true;
    }
    void MapPoint(WindowRecord* from, WindowRecord* to, int32_t* x, int32_t* y) override {
        // Each object's window lies 100 pixels right and 50 down of the previous id's.
        const int32_t a = from ? from->id : 0, b = to ? to->id : 0;
        *x += (a - b) * 100;
        *y += (a - b) * 50;
    }
    int32_t ActivateWindowByTitle(std::string_view title, std::string_view) override {
        // While known_title is unset, an empty title matches it.
        return title == known_title ? 0
                                    : NullWindowSystemServices::ActivateWindowByTitle(title, "");
    }
    // Any key other than kCtrl is answered with the shift state.
    bool IsKeyDown(HeldKey key) override { return key == HeldKey::kCtrl ? ctrl_down : shift_down; }
    WindowRecord* FocusObject() override { return focus; }
    bool RunMessageLoopStep() override {
        ++steps;
        // Calling an empty std::function would throw, so an unset step answers false; the step is
        // counted either way.
        return step ? step() : false;
    }

    std::vector<std::string> log;
    FontChoice menu_font;
    const FontChoice* dialog_choice = nullptr;
    int32_t activate_answer = 0;
    ScreenRect top_rect;
    std::string known_title;
    bool ctrl_down = false, shift_down = false;
    WindowRecord* focus = nullptr;
    int32_t steps = 0;
    std::function<bool()> step;

  private:
    WindowSystemServices* previous_ = nullptr;
};

}  // namespace engine
