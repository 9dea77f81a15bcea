// Dragging controls in the form editor, driven by the macros that handle the mouse on a form in
// design mode: a start step on the button press, move steps while the pointer moves, and a
// terminate or cancel step on the release. While the pointer moves, exclusive-or outlines show
// where the controls would go, snapped to the design grid; terminating moves the controls,
// cancelling leaves them where they were. Also the single outline rectangle of the macros' own
// rubber-band selection, and the design grid's two spacings.
//
// One drag at a time per process; user-interface thread only. The drag state lives from one
// start step to the next: a move after a terminate works on the old state.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr uint32_t kDragOutlineGrey = 0x808080;

// The value snapped to the grid of `spacing`, unless the unaligned start lies nearer: the
// nearest multiple r of the spacing, or `start` when it lies strictly within one step of r on
// the side the value moved to and the value has come at least halfway from r towards it.
// A spacing of 1 or less is no grid: the value itself.
int32_t SnapToGrid(int32_t value, int32_t start, int32_t spacing);
// The delta rounded to the nearest multiple of the spacing (halves away from zero); the delta
// itself for a spacing of 1 or less.
int32_t RoundToGrid(int32_t delta, int32_t spacing);

// The steps, with the pointer's position in screen pixels (top-down). Each answers 0 or the
// error to report: -2073 for an object the form editor must not drag, -3015 when the dragged
// object has gone.
struct DragStartResult {
    int32_t hit_code = 0;        // sizing handle under the pointer, 0 for none
    int32_t selected_count = 0;  // selected controls of the form
    int32_t selected_id = 0;     // the hit or last selected object
};
int32_t StartControlDrag(WindowRecord* current, int32_t screen_x, int32_t screen_y,
                         DragStartResult* result);
int32_t MoveControlDrag(WindowRecord* current, int32_t screen_x, int32_t screen_y);
// `move` set: the terminate step (the controls move by the drag); clear: cancel.
int32_t EndControlDrag(bool move);

// The outline color of the drag (grey until a start step or the built-in's fifth argument
// says otherwise).
void SetDragOutlineColor(uint32_t rgb);

// Every form in design mode is invalidated so that its grid and handles are drawn again.
void RepaintDesignForms();
// Stores a spacing in twips for one axis (a spacing below two pixels becomes 1, no grid) and
// repaints the design forms; a negative spacing only reads. The spacing in force.
int32_t SetDesignGridSpacing(bool vertical, int32_t twips);

// Installs the bodies of built-ins 397, 398, 400 and 401.
void InstallControlDragBuiltins();

}  // namespace desktop
