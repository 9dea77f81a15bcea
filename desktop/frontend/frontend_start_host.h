// The front end's side of the engine's start: the callbacks that the init record hands over
// (engine_handover.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/frontend_color_pool.h"
#include "engine/macro/modules/engine_start_host.h"

namespace desktop {

// Errors go to the standard error, and into a box as well once the program runs on a display
// (a start that stops shows no other window); ini sections come from the ini reader; the screen
// size from the window system when it runs.
class FrontEndStartHost : public EngineStartHost {
  public:
    // Only a program on a display shows boxes: without one nobody could answer them.
    void SetOnDisplay(bool on_display) { on_display_ = on_display; }
    int32_t ForwardCommandLine(std::string_view line) override;
    void ShowErrorMessage(int32_t status) override;
    // Both also go to the standard error; without a display the question answers No.
    void ShowNotice(std::string_view caption, std::string_view text) override;
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    // Kept until RunStartNotices, which the main message loop calls once the start settled
    // (headless: at once).
    void TellOnceShown(std::function<void()> tell) override { notices_.push_back(std::move(tell)); }
    void RunStartNotices();
    bool HasStartNotices() const { return !notices_.empty(); }
    void ExitEditor(int32_t code) override;
    void GetScreenSize(int32_t* width, int32_t* height) override;
    // A row of the ini file's font, printer or screen translations goes into the front end's
    // translation table of that kind, before any font is realised.
    void AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                            std::string_view face2, int32_t size2) override;
    std::vector<std::string> IniSectionLines(std::string_view ini,
                                             std::string_view section) override;
    bool AppHasFocus() override;
    void SetLexerColorMap(int32_t slot, int32_t color) override;
    void SetEmbeddedColorMap(int32_t slot, int32_t color) override;
    void EnableWindowScrolling() override;
    std::string ServerName() override;
    ColorPoolSink* ColorPool() override { return &color_pool_; }
    // Nothing on purpose: what the start's options govern (fonts, colors, the screen) is read
    // by the frames when they are made after the engine has started, so nothing made before
    // needs redoing.
    void RefreshAfterOptionChange() override {}
    // The geometry is kept until the message loop's frames are made (CreateFrames).
    void CreateMainFrames(const ScreenGeometry& geometry) override { geometry_ = geometry; }
    const ScreenGeometry& SavedGeometry() const { return geometry_; }

  private:
    FrontEndColorPool color_pool_;
    ScreenGeometry geometry_;
    bool on_display_ = false;
    std::vector<std::function<void()>> notices_;
};

}  // namespace desktop
