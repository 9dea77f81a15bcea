// The column stops of a list box, as macros (built-in 419) and extension libraries
// (NXCOLWIDTHSET, NXCOLWIDTHGET, NXCOLWIDTHCLEAR) set and read them. A list keeps up to 200
// stops (indexes 0 to 199, pixel positions) and one flags word (index -1) in its screen record;
// widths are given in the object's scale mode (twips for mode 1, pixels otherwise), the flags
// word as it is. Index -2 of a get clears the stops. An index outside 0..199 stores nothing.
//
// The exports answer 0, -2088 "Invalid object handle" for an id that names no window and -2073
// for an object without a displayed view. Changing the stops repaints the list, marks its
// buffer for redisplay and tells the control that its appearance changed.
//
// A tree control keeps its own widths instead: one per tab-separated caption column (0..9, in
// pixels, -1 unset); an index outside them gives -3009 "Invalid number argument". Widths go in
// and come out in the object's scale mode like a list's stops.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Index >= 0: the width converted to pixels; index -1: the flags word. -2073 without a view.
int32_t SetObjectColumnStop(WindowRecord* object, int32_t index, int32_t width);
// Into *width: the stop converted to the object's scale mode (0 when unset), the flags word for
// -1; -2 clears the stops and gives 0. -2073 without a view.
int32_t GetObjectColumnStop(WindowRecord* object, int32_t index, int32_t* width);
// Frees the stops (when there are any), repaints and notifies. -2073 without a view.
int32_t ClearObjectColumnStops(WindowRecord* object);

int NXCOLWIDTHSET(int window_id, int index, int width);
int NXCOLWIDTHGET(int window_id, int index, int* width);
int NXCOLWIDTHCLEAR(int window_id);

// 419 (index, [width]): -2 clears (0); one argument or width -3 gets; otherwise sets and gives
// the width. Errors stop the macro.
int ColumnStopBuiltin(Interpreter& in, int32_t argc);

// The tree control lives above the object model and hands in its column table: the widths of
// a tree window object (null when it has none yet) and what to do after one changed.
struct TreeColumnHooks {
    int32_t* (*widths)(WindowRecord* tree) = nullptr;
    int32_t count = 0;
    void (*changed)(WindowRecord* tree) = nullptr;
};
void SetTreeColumnHooks(TreeColumnHooks hooks);

// Puts the three exports into the API table.
void RegisterColumnStopApiSlots();

}  // namespace desktop
