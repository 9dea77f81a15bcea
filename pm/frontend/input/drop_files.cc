/*
 * Accepts files dragged onto a window. DragDropProc answers whether a drop is possible and, on a
 * drop, has CollectDroppedFiles copy the names into a DropVector, which it posts to the window as
 * WM_FILES_DROPPED. OfferDragMessage stands in front and lets an installed hook answer first. The
 * vector passes to the receiver of the posted message and is released with FreeDropVector;
 * DeliverDroppedFiles merely lends it to the handler.
 */
#include "pm/frontend/input/drop_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "pm/frontend/windows/main_frame.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/message_loop.h"

namespace {

// FreeDropVector walks the names with a 16-bit counter, and this is the largest count it can reach
// the end of.
constexpr size_t kMostDroppedItems = 0xFFFF;

DroppedFilesHandler g_dropped_files_handler = nullptr;
DragMessageMacros g_drag_message_macros = nullptr;

// The item's full name: the container, a "/" when it does not end in one, and the source.
// Empty when the item is no file or its name cannot be carried whole.
std::string FullName(const pm::DragItem& item) {
    if (!pm::VerifyDragRendering(item, pm::kRenderFile)) return {};
    // Containers "/tmp" and "/tmp/" both give "/tmp/a.txt" for the source "a.txt"; an empty
    // container adds no slash.
    std::string name = item.container;
    if (!name.empty() && name.back() != '/') name += '/';
    name += item.source;
    // An embedded zero byte would cut the name short once it is copied as a C string, so such a
    // name is refused like one that is too long.
    if (name.size() > pm::kMaxDragName || name.find('\0') != std::string::npos) return {};
    return name;
}

char* CopyName(const std::string& name) {
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy) std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

}  // namespace

DropVector* CollectDroppedFiles(pm::Hwnd, pm::Hdraginfo drag) {
    const pm::DragInfo* info = pm::AccessDragInfo(drag);
    if (!info) return nullptr;
    const size_t items = info->items.size();
    DropVector* vector = nullptr;
    // With too many items the vector stays null, but the loop below still runs to end every item's
    // conversation.
    if (items > 0 && items <= kMostDroppedItems) {
        vector = static_cast<DropVector*>(std::malloc(sizeof(DropVector)));
        char** names = static_cast<char**>(std::calloc(items, sizeof(char*)));
        if (vector && names) {
            *vector = {0, info->operation, names};
        } else {
            // Either allocation may have failed alone; free accepts the null one.
            std::free(vector);
            std::free(names);
            vector = nullptr;
        }
    }
    for (size_t i = 0; i < items; ++i) {
        bool taken = false;
        if (vector) {
            const std::string name = FullName(info->items[i]);
            if (!name.empty()) {
                if (char* copy = CopyName(name)) {
                    // The count grows only for names kept, so they lie without gaps. If the second
                    // of three items is no file, slots 0 and 1 hold the first and third and the
                    // count is 2.
                    vector->names[vector->count++] = copy;
                    taken = true;
                }
            }
        }
        // Ended for refused items as well, so the source learns the outcome of each.
        pm::EndDragConversation(drag, i, taken);
    }
    // Must follow the loop, which still reads the items through info.
    pm::FreeDragInfo(drag);
    // When no name was kept the caller gets null and posts no message.
    if (vector && vector->count == 0) {
        FreeDropVector(vector);
        vector = nullptr;
    }
    return vector;
}

void FreeDropVector(DropVector* vector) {
    if (!vector) return;
    for (uint16_t i = 0; i < vector->count; ++i) std::free(vector->names[i]);
    std::free(vector->names);
    std::free(vector);
}

int32_t DropVectorCount(const DropVector* vector) {
    return vector ? vector->count : 0;
}

// Gives the length without the terminator, or 0 with the buffer untouched when the index is out of
// range or the name does not fit whole. A name of 5 bytes needs a size of at least 6.
int32_t DropVectorItem(const DropVector* vector, int32_t index, char* out, int32_t size) {
    if (!vector || index < 0 || index >= vector->count || size <= 0) return 0;
    const size_t length = std::strlen(vector->names[index]);
    if (length + 1 > size_t(size)) return 0;
    std::memcpy(out, vector->names[index], length + 1);
    return int32_t(length);
}

DroppedFilesHandler SetDroppedFilesHandler(DroppedFilesHandler handler) {
    const DroppedFilesHandler old = g_dropped_files_handler;
    g_dropped_files_handler = handler;
    return old;
}

void DeliverDroppedFiles(const DropVector* vector) {
    if (g_dropped_files_handler != nullptr && vector != nullptr) g_dropped_files_handler(vector);
}

pm::MResult DragDropProc(pm::Hwnd window, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
    case pm::DM_DRAGOVER: {
        // Only the first item is tested while dragging; unsuitable ones among the others are left
        // out at the drop.
        const pm::DragInfo* info = pm::AccessDragInfo(pm::Hdraginfo(mp1));
        // A copy: the files stay where they are; the editor only opens them.
        if (info && !info->items.empty() &&
            pm::VerifyDragRendering(info->items.front(), pm::kRenderFile))
            return pm::MakeParam(pm::DOR_DROP, pm::DO_COPY);
        return pm::DOR_NEVERDROP;
    }
    case pm::DM_DROP:
        if (DropVector* vector = CollectDroppedFiles(window, pm::Hdraginfo(mp1))) {
            // Posted, not sent, so the files are handled after the drop message has returned. If
            // posting fails there is no receiver to own the vector, and it is freed here.
            if (!pm::PostMsg(window, WM_FILES_DROPPED, reinterpret_cast<pm::MParam>(vector), 0))
                FreeDropVector(vector);
        }
        break;
    default:
        break;
    }
    return DefaultWindowProc(window, msg, mp1, mp2);
}

DragMessageMacros SetDragMessageMacros(DragMessageMacros macros) {
    const DragMessageMacros old = g_drag_message_macros;
    g_drag_message_macros = macros;
    return old;
}

pm::MResult OfferDragMessage(pm::Hwnd window, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::MResult answer = 0;
    // A true result means the hook has answered, even if the answer is 0; otherwise the message
    // goes on to DragDropProc.
    if (g_drag_message_macros != nullptr && g_drag_message_macros(window, msg, mp1, mp2, &answer))
        return answer;
    return DragDropProc(window, msg, mp1, mp2);
}
