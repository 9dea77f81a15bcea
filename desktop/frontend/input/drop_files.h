// Files dropped on the main frame from other programs, handed to the macros as full names.
//
// The main frame's client offers its drag messages to the macros first (OfferDragMessage) and
// passes those no macro took to DragDropProc. A drag is accepted when its first item is a file;
// a drop collects every file item's full name, in the items' order, into a DropVector and posts
// it to the window as WM_FILES_DROPPED (mp1: the vector). The receiver of that message owns the
// vector and frees it with FreeDropVector. A name longer than kMaxDragName bytes, an item that
// is not a file, and a name that cannot be copied are left out; a name is never cut.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/drag.h"
#include "winsys/base/types.h"

namespace desktop {

struct DropVector {
    uint16_t count;      // names held
    uint16_t operation;  // the drag's operation (DO_*)
    char** names;        // `count` zero-terminated full names, each malloc'd
};

// The vector of a drop's file names; none when the drag has no items, no file item could be
// taken, there are more items than 65535, or memory is short. The drag information is freed
// in any case, and every item's conversation is ended.
DropVector* CollectDroppedFiles(winsys::Hwnd window, winsys::Hdraginfo drag);
void FreeDropVector(DropVector* vector);
// The number of names (0 for none).
// The object model's drop handler (HandDroppedFiles) reads the vector's names itself; these read
// them one by one.
int32_t DropVectorCount(const DropVector* vector);
// Copies name `index` with its zero into `out` (size bytes); the name's length, or 0 when
// the index is out of range or the name does not fit whole.
int32_t DropVectorItem(const DropVector* vector, int32_t index, char* out, int32_t size);

// Who takes a drop's names (the object model hands them to the macros); returns the previous.
using DroppedFilesHandler = void (*)(const DropVector* vector);
DroppedFilesHandler SetDroppedFilesHandler(DroppedFilesHandler handler);
// Hands the names of a WM_FILES_DROPPED to the handler (nothing without one); the vector stays
// the caller's.
void DeliverDroppedFiles(const DropVector* vector);

winsys::MResult DragDropProc(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2);

// The macros that may take a drag message first (the controls install the "_os2drop_..."
// procedures): true when one took it, with its answer in *answer. Returns the previous.
using DragMessageMacros = bool (*)(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2, winsys::MResult* answer);
DragMessageMacros SetDragMessageMacros(DragMessageMacros macros);
// A drag message on the main frame's client (DM_DRAGOVER, DM_DROP, DM_DRAGLEAVE): the macros'
// answer when one took it, else DragDropProc's.
winsys::MResult OfferDragMessage(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);

}  // namespace desktop
