// The macro-callable functions of the beautifier and the library's state between calls: the
// formatter (kept from run to run, not re-entrant) and one tokenizer state per language, built
// on its first run.
#pragma once

#include "api/nxapi.h"

namespace beautify {

// Library start (nothing is built until the first run) and end (frees the language states).
void StartBeautifyLibrary();
void StopBeautifyLibrary();

// The prototypes, in the order they are registered; the version command with
// kVersionCommandFlags, the others with 0.
inline constexpr int kVersionCommandFlags = 0x12;
inline constexpr const char* kVersionPrototype = "_command void beautify_version()";
inline constexpr const char* kBeautifyPrototypes[] = {
    "int nxc_format(NXPSZ,int,NXPSZ,int,int,NXPSZ,int)",
    "int nxjava_format(NXPSZ,int,NXPSZ,int,int,NXPSZ,int)",
    "int nxnorvc_format(NXPSZ,int,NXPSZ,int,int,NXPSZ,int)",
    kVersionPrototype,
    "NXPSZ nxcf_iserror()",
    "int nxcf_adjusted_linenum()",
    "int nxcf_QLineLength()",
};

}  // namespace beautify

extern "C" {

// Formats C/C++ (Java, Reze-R) source. The input is the file `input_file`, or, when it is empty,
// the current buffer (read through the view `input_view` when that is not 0); the output goes
// to the file `output_file`, or, when it is empty, into the current buffer at the cursor. The
// output replaces the file, or enters the buffer, only when the run found no error: a parse
// error leaves every file and buffer as it was. `old_line` (buffer output only) is an input
// line whose output line NXCF_ADJUSTED_LINENUM answers afterwards. Flags 0x1000 and 0x2000 send
// a trace to the editor's "say" command and to the file "log" in the current directory.
// 0 when the run completed (ask NXCF_ISERROR for a parse error); -2029 when the tokenizer
// cannot be built; a file's open or write error; 1 when memory ran out before parsing.
int NXC_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
               int old_line, NXPSZ options, int flags);
int NXJAVA_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
                  int old_line, NXPSZ options, int flags);
int NXNORVC_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
                   int old_line, NXPSZ options, int flags);

// "" after a run without error; "%d" of a system code; "%d : %s" with the line and the text of
// a parse error.
NXPSZ NXCF_ISERROR();
// The output line of the last run's old line (0 when that line was never reached).
int NXCF_ADJUSTED_LINENUM();
// The length of the current line of the current view, its line end included.
int NXCF_QLINELENGTH();
// Shows the library's version on the message line.
void BEAUTIFY_VERSION();

}  // extern "C"
