// The command-line control as the engine sees it: its text and selection live in the front
// end, which installs an implementation at start. Without one the command line is empty and
// setting it does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CommandLineControl {
  public:
    virtual ~CommandLineControl() = default;
    virtual std::string Text() = 0;
    // Sets the text and selects start..end (-1: no selection).
    virtual void SetText(std::string_view text, int32_t start, int32_t end) = 0;
};

// Installs the control (null: none); the previous one.
CommandLineControl* InstallCommandLineControl(CommandLineControl* control);

std::string GetCmdLineText();
void SetCmdLineText(std::string_view text, int32_t start, int32_t end);
