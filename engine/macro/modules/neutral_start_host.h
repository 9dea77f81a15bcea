// NeutralStartHost: the host the engine runs with before the front end installs its own, and
// in programs without one. The do-nothing bases of the tests are this class.
#pragma once

#include "engine/macro/modules/engine_start_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Without a front end there is no screen, no box to show and nothing to forward to.
class NeutralStartHost : public EngineStartHost {
  public:
    int32_t ForwardCommandLine(std::string_view line) override { return 0; }
    void ShowErrorMessage(int32_t status) override {}
    void ShowNotice(std::string_view caption, std::string_view text) override {}
    bool AskYesNo(std::string_view caption, std::string_view text) override { return false; }
    void TellOnceShown(std::function<void()> tell) override { tell(); }
    void ExitEditor(int32_t code) override {}
    void GetScreenSize(int32_t* width, int32_t* height) override {
        *width = 0;
        *height = 0;
    }
    void AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                            std::string_view face2, int32_t size2) override {}
    std::vector<std::string> IniSectionLines(std::string_view ini,
                                             std::string_view section) override {
        return {};
    }
    void RefreshAfterOptionChange() override {}
    ColorPoolSink* ColorPool() override { return nullptr; }
    bool AppHasFocus() override { return true; }
    void SetLexerColorMap(int32_t slot, int32_t color) override {}
    void SetEmbeddedColorMap(int32_t slot, int32_t color) override {}
    void EnableWindowScrolling() override {}
    void CreateMainFrames(const ScreenGeometry& geometry) override {}
    std::string ServerName() override { return {}; }
};

}  // namespace engine
