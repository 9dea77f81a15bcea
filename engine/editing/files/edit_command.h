// The edit command: a string of file names and option words ("+e:4 -fU a.c b.c") becomes
// buffers shown in windows. Each file is either found among the loaded buffers (by device and
// inode, buffer_names.h) or loaded into a new buffer (buffer_load.h), then shown in the current
// window or a new MDI editor window (buffer_attach.h).
//
// A name with wildcards ("*", "?" in its last step) edits every ordinary file it matches, in
// name order. File names are made absolute and compared case-sensitively, so a name is always
// kept as typed (the start-up switch that asks for that changes nothing here).
// With "+r" a file's text replaces the text of the buffer the current window shows
// (buffer_replace.h) instead of being shown in a buffer of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/files/edit_options.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Runs the command. 0; -2 when a "+b" name or a wildcard name matched nothing; -2016 "New file" when a named file
// did not exist and an empty buffer was made for it; else the first error, which ends the
// command (files before it stay loaded and shown). `*options` (may be null) gets the command's
// options as they were at the end (the edit built-in reads Q from them).
int32_t ParseEditCommand(std::string_view command, EditCommandOptions* options = nullptr);

// ParseEditCommand with buffer-switch repaint marks held back while it runs; a current window
// the command left without a view is closed; when the current buffer changed, the current view
// is marked for refresh. Returns the command's result.
int32_t EditFiles(std::string_view command, EditCommandOptions* options = nullptr);

// API export: runs the zero-terminated command through EditFiles. The current window must
// show a view, else the macro error -2073 is raised and returned. With Q in the command a
// non-zero result is also raised as a macro error. Returns the result.
int NXLOADFILES(const char* command);

}  // namespace engine
