// The editor's help viewer behind the program's help services: books open in a book window and
// are searched for the topic asked for; help libraries are shown through the help instance, a
// help window made once with a library and a title and then asked for the library's contents,
// its index (the topic titled "Index"), help on help (the topic titled "Using Help"), or a
// panel by number (the topic numbered from 1) or by name (a keyword, else a topic title).
//
// The instance window covers the screen's cover-page area: with p = 2 on screens at most 640
// pixels wide, 5 up to 800, else 15, it starts 2 * (p * width / 100) pixels from the left edge
// and 2 * (p * height / 100) pixels from the top, and reaches the right and bottom edges.
//
// A request for another library than the instance's opens that library in the instance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/controls/helpview/help_window.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/help/help_viewer_services.h"

namespace desktop {

// The instance window's place on a screen of that size.
HelpWindowPlace HelpCoverPage(int32_t screen_width, int32_t screen_height);

class EditorHelpViewer final : public HelpViewerServices {
  public:
    int32_t ShowBookTopic(const std::vector<std::string>& books, std::string_view topic) override;
    bool CreateHelpInstance(std::string_view library, std::string_view title) override;
    bool ShowHelpContents() override;
    bool ShowHelpForHelp() override;
    bool ShowHelpIndex() override;
    bool ShowHelpPanel(int32_t number) override;
    bool ShowHelpPanelNamed(std::string_view name) override;

  private:
    // The test-support header (testing/help_instance_testing.h) reaches the two windows.
    friend HelpWindow& BookWindow(EditorHelpViewer& viewer);
    friend HelpWindow& InstanceWindow(EditorHelpViewer& viewer);

    // The instance's window, made again from the library when the user closed it.
    HelpWindow* Instance();

    HelpWindow books_;
    HelpWindow instance_;
    std::string library_;  // empty: no instance
    std::string title_;
};

// The viewer the program's help services use (installed by InstallControls).
EditorHelpViewer& ProgramHelpViewer();

}  // namespace desktop
