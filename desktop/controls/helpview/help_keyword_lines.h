// A help file's keywords as lines of the current buffer: the list the help viewer shows in a
// list window, and the "_DumpHelpKeywords" engine function behind the "dump_all_api_entries"
// command, which fills the buffer the help index is built from.
#pragma once

#include "common/help_file_format.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Inserts one line per keyword of the tables after the current line, in table order, each a
// blank and the keyword (cut to 1023 characters); a run of equal names gives one line.
void InsertHelpKeywordLines(const HelpTables& tables);

// Reads the help file and inserts its keywords into the current buffer as above, an emptied
// buffer's one empty line giving way to them: 0; the
// open's error, or -3000 "Incorrect version" for a file that is not a help file, and then no
// line is inserted.
int DumpHelpFileKeywords(const char* help_file);

}  // namespace desktop
