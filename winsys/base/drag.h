// Drag and drop into the stand-in's windows.
//
// Things dragged from other programs arrive through the display backend, which describes them
// in a drag information record and sends the window under the pointer's top-level window (its
// client, when it is a frame) DM_DRAGOVER while the pointer moves over it and DM_DROP when the
// user lets go. Both carry the record's handle in mp1 and the pointer (desktop coordinates,
// x low, y high) in mp2. A drag that leaves the window without a drop ends with DM_DRAGLEAVE
// (both parameters 0). The answer to DM_DRAGOVER is a DOR_* code in the low word and the
// operation the window would carry out (DO_*) in the high word; the default procedure answers
// DOR_NEVERDROP.
//
// Each item names its rendering (kRenderFile for a file: the item's container is the folder,
// ending in "/", and its source the file's name) and its two names. The receiver of DM_DROP
// tells the end of each item with EndDragConversation; the sender then learns with
// TakeDragOutcome whether any was taken and tells the other program. The receiver frees the
// record when it is done with it; the sender frees it after the message in case the receiver
// did not (FreeDragInfo of a freed handle does nothing).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/base/types.h"

namespace winsys {

inline constexpr uint32_t DM_DRAGLEAVE = 0x032D;
inline constexpr uint32_t DM_DRAGOVER = 0x032E;
inline constexpr uint32_t DM_DROP = 0x032F;

// Answers to DM_DRAGOVER.
inline constexpr uint16_t DOR_NODROP = 0;
inline constexpr uint16_t DOR_DROP = 1;
inline constexpr uint16_t DOR_NODROPOP = 2;
inline constexpr uint16_t DOR_NEVERDROP = 3;

// Operations.
inline constexpr uint16_t DO_DEFAULT = 0xBFFE;
inline constexpr uint16_t DO_COPY = 0x0010;
inline constexpr uint16_t DO_LINK = 0x0018;
inline constexpr uint16_t DO_MOVE = 0x0020;

// The longest full file name a drop carries (a longer one is left out, never cut).
inline constexpr size_t kMaxDragName = 4095;

// The rendering of an item that is a file.
inline constexpr std::string_view kRenderFile = "file";

struct DragItem {
    std::string rendering;  // kRenderFile, or the other program's type name
    std::string container;  // the folder of a file, "/" at its end
    std::string source;     // the file's name in it
    bool ended = false;     // the receiver ended the conversation for it
    bool taken = false;     // ... and took it
};

struct DragInfo {
    uint16_t operation = DO_DEFAULT;
    std::vector<DragItem> items;
};

using Hdraginfo = uint32_t;

// A new record holding `info`; 0 when none can be made.
Hdraginfo AllocDragInfo(DragInfo info);
// The record; null for a handle that is not (or no longer) one.
DragInfo* AccessDragInfo(Hdraginfo handle);
// Frees the record; false when the handle is not one.
bool FreeDragInfo(Hdraginfo handle);
// Whether the item is offered in the rendering.
bool VerifyDragRendering(const DragItem& item, std::string_view rendering);
// The receiver is done with an item (`taken`: it took it).
void EndDragConversation(Hdraginfo handle, size_t item, bool taken);
// The sender's side, after DM_DROP (the receiver may have freed the record by then): whether
// any item of the drag was taken. Asking forgets the answer.
bool TakeDragOutcome(Hdraginfo handle);

// Splits a file's full name into the container (up to and with the last "/") and the source.
DragItem FileDragItem(std::string_view path);

}  // namespace winsys
