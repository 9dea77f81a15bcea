// After the library has rewritten a file on disk (a check-in that wrote expanded keywords into
// the work file, a merge written into it, a check-out over it), an editor buffer that shows
// that file must show the new text. The buffer is found by its file name and reloaded through
// the editor's own edit command: "+r" makes the file's text replace the buffer's, and the
// buffer keeps its identity, windows and settings. Every window whose current view shows the
// buffer keeps its cursor on the line it was on (the last line when the text got shorter).
//
// A buffer with changes of its own that were never saved is not reloaded, since that would
// throw the user's typing away; the message line says so, as it does when the reload fails.
#pragma once

#include <string>

namespace nxvcs {

enum class BufferReload {
    kNoBuffer,  // no buffer shows the file
    kReloaded,
    kKeptChanges,  // the buffer has unsaved changes and was left as it was
    kFailed,       // the edit command failed; the buffer holds its old text
};

BufferReload ReloadBufferOfFile(const std::string& path);

}  // namespace nxvcs
