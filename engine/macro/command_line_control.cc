/*
 * Holds one global pointer to the front end's control and forwards text through it, testing for
 * null on each call.
 */
#include "engine/macro/command_line_control.h"

namespace {

CommandLineControl* g_control = nullptr;  // installed by the front end

}  // namespace

CommandLineControl* InstallCommandLineControl(CommandLineControl* control) {
    CommandLineControl* previous = g_control;
    // Replacing deletes nothing; the caller may reinstall the old control.
    g_control = control;
    return previous;
}

std::string GetCmdLineText() {
    return g_control != nullptr ? g_control->Text() : std::string();
}

void SetCmdLineText(std::string_view text, int32_t start, int32_t end) {
    if (g_control != nullptr) g_control->SetText(text, start, end);
}
