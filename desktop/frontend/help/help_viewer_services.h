// What the program's help services show books and help libraries with: the editor's own help
// viewer, which the controls layer puts in (there is no outside book viewer or help manager).
// With none installed, books and help libraries answer as unavailable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

class HelpViewerServices {
  public:
    virtual ~HelpViewerServices() = default;
    // Shows the first of the books (full names, in order) that has the topic, at the topic: a
    // keyword, else a topic title, without regard to case. An empty topic shows the first
    // book's contents. 0; -3022 "String not found" when no book has the topic (the only book
    // of a one-book request is shown at its contents all the same); -2 when no book opens.
    virtual int32_t ShowBookTopic(const std::vector<std::string>& books, std::string_view topic) = 0;
    // The help instance: made with a library (a full name) and a window title; true when it
    // exists afterwards; it lives until the process ends. The requests answer false when the
    // instance refuses them.
    virtual bool CreateHelpInstance(std::string_view library, std::string_view title) = 0;
    virtual bool ShowHelpContents() = 0;
    virtual bool ShowHelpForHelp() = 0;
    virtual bool ShowHelpIndex() = 0;
    virtual bool ShowHelpPanel(int32_t number) = 0;
    virtual bool ShowHelpPanelNamed(std::string_view name) = 0;
};

// The installed viewer (none: null). Not owned.
void SetHelpViewerServices(HelpViewerServices* viewer);
HelpViewerServices* CurrentHelpViewerServices();

}  // namespace desktop
