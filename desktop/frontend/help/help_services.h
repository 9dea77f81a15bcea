// What the help dispatcher shows help through: the command-line interpreter (for the commands
// of keyword indexes), the help viewer (for books) and a help-library instance (for any other
// help file). The program installs its implementation; tests install a recording double.
//
// With none installed every request that needs one fails with -2087 "System call failed".
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

class HelpServices {
  public:
    virtual ~HelpServices() = default;
    // Runs a command line with the option letters "A"; its status.
    virtual int32_t RunHelpCommand(std::string_view line) = 0;
    // Opens a book at a topic in the help viewer; the book "/" means every book on the shelf.
    // The topic is passed as it is, never as part of a command text. 0 or an error.
    virtual int32_t OpenHelpBook(std::string_view book, std::string_view topic) = 0;
    // Makes the help instance of a library file, with a title; false when it cannot be made.
    virtual bool OpenHelpLibrary(std::string_view path, std::string_view title) = 0;
    // Requests to the library's instance; false when it refuses them.
    virtual bool ShowLibraryContents() = 0;
    virtual bool ShowHelpForHelp() = 0;
    virtual bool ShowLibraryIndex() = 0;
    virtual bool ShowLibraryPanel(int32_t resource_id) = 0;
    virtual bool ShowLibraryPanelNamed(std::string_view name) = 0;
};

// The installed services (none: null). Not owned.
void SetHelpServices(HelpServices* services);
HelpServices* CurrentHelpServices();

}  // namespace desktop
