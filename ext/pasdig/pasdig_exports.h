// The macro-callable functions of pasdig, the Pascal tagging library, and its start and end.
//
//   nxpas_list_tags(target, file, unused [, flags, control, unused, start, stop])
//       lists the declarations of a file (or, for an empty name, of the current buffer from
//       the start offset) to the place the target and flags choose (tag_output.h); answers an
//       error code, or the last answer of the database insertion (0 when none).
//   pas_list_locals(...)  the same for the parameters and locals of the procedure at the start.
//   pas_proc_search(description, restart [, start, stop])
//       finds the next declaration of the current buffer matching the description
//       (search_description.h), moves the cursor to it and sets the description variable to
//       its own description; 0, or -3022 ("String not found"). With restart 0 the scan goes on
//       from where the previous search stopped.
//   pas_lvar_search(...)  the same over the parameters and locals of the procedure.
//   pasdig_version        shows the library's version on the message line.
//
// The library keeps its Pascal lexer state, the scanner's input, the parser's state and the
// bound tag library between calls (one set for the process; calls are not re-entrant).
#pragma once

#include "api/nxapi.h"
#include "ext/dllglue/symstore_binding.h"

namespace pasdig {

using dllglue::SymstoreBinding;

inline constexpr const char* kPasdigPrototypes[] = {
    "int pasdig:pas_proc_search(NXHREFVAR,int)",
    "int pasdig:nxpas_list_tags(int,NXPSZ,NXPSZ)",
    "int pasdig:pas_lvar_search(NXHREFVAR,int)",
    "int pasdig:pas_list_locals(int,NXPSZ,NXPSZ)",
    "_command void pasdig:pasdig_version()",
};
inline constexpr char kVersionText[] = "pasdig.dll Version 4.0 Revision 15";

// Start: binds the tag library and clears the output state. End: frees everything, the bound
// library included.
void StartPasdigLibrary();
void StopPasdigLibrary();

// The bound tag library of the running library (tests put stand-ins into its cells).
SymstoreBinding& BoundSymstore();

}  // namespace pasdig

extern "C" {

int PAS_PROC_SEARCH(NXHREFVAR description, int restart);
int NXPAS_LIST_TAGS(int target, NXPSZ file_name, NXPSZ unused);
int PAS_LVAR_SEARCH(NXHREFVAR description, int restart);
int PAS_LIST_LOCALS(int target, NXPSZ file_name, NXPSZ unused);
void PASDIG_VERSION();

}  // extern "C"
