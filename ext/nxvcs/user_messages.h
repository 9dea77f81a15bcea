// How the version-control functions talk to the user: through the editor's macro commands
// "cmd_message_box" (a message box), "cmd_message_box_ync" (a Yes/No/Cancel question),
// "cmd_message_box_var" (a question with buttons of its own) and "say" (the message line). The
// text of a box or question travels as one quoted command word, so a file name or comment in
// it can never add words, options or commands to the command line; "say" takes the rest of its
// line as its text, which travels as it stands.
#pragma once

#include <string>

namespace nxvcs {

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

void ShowMessageBox(const std::string& text);
void ShowMessageLine(const std::string& text);
// true only when the user answered Yes (the command's result 6).
bool AskYesNo(const std::string& text);
// "cmd_message_box_var" with `parts` (text, title and buttons separated by byte 1) as one
// word: the number of the button chosen (1 for the first).
int AskWithButtons(const std::string& parts);

}  // namespace nxvcs
