// Modal forms: built-in 402 shows a form modally and returns its result text when the form's
// modal run ends; 429 ends the current (topmost) modal form with a result; 408 closes every
// modal form at once.
//
// Modal levels: a form's modal level (WindowRecord::modal_level) is 0 when it is not modal and
// n for the n-th modal form counted from the bottom; FindModalForms ranks them. While the first
// modal form is open every other top-level window is disabled; a form shown modally over another
// disables only that one, and ending it enables that one again. The result text and the id of
// the form shown modally last are the editor's (engine/editing/records/modal_state.h).
//
// Each modal show opens a nested interpreter level tagged as a modal loop for as long as its
// message loop (modal_loop.h) runs, so macros run from the form's events halt no further back
// than that level. An extension library that registered the modal-state callback (hook type 22)
// is called with 1, the owner id, the form id and the form's name before the loop and with 0
// and the same values after it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The records the editor makes at start (ids 1 to 6: the two screen records, the MDI frame object,
// the command line and two form records) are never shown modally.
inline constexpr int32_t kLastFixedObjectId = 6;

int ShowModalForm(Interpreter& in, int32_t argc);    // 402: form id (0: the last result)
int EndModalForm(Interpreter& in, int32_t argc);     // 429: [result text]
int CloseModalForms(Interpreter& in, int32_t argc);  // 408: [result text]

// The form below the one that ends: shown (property 11 = 1) when it was hidden, and enabled.
void ReenableModalForm(WindowRecord* form);

// Installs the three built-ins, the close built-in's view of modal forms and the modal loop's
// part in freeing window objects.
void InstallModalForms();

}  // namespace desktop
