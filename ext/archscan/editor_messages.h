// The one thing the archive reader asks of the editor: a text on the message line. Kept apart
// from the readers, whose files use the common library's file functions under the same names
// as some of the API library's exports.
#pragma once

namespace archscan {

void ShowMessage(const char* text);

}  // namespace archscan
