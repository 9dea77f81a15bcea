/*
 * Turns a drag from another program into a list of file names and passes it on. A drag message
 * goes to the installed macros through OfferDragMessage, then to DragDropProc, which on a drop has
 * CollectDroppedFiles build a DropVector and posts it to the same window. DeliverDroppedFiles
 * later lends the vector to the installed handler. The handler and the macro hook are process-wide
 * pointers, null until set, and each setter returns the old one so that a caller can put it back.
 */
#include "desktop/frontend/input/drop_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

// DropVector counts its names in a uint16_t, so 65535 is the most it can hold.
constexpr size_t kMostDroppedItems = 0xFFFF;

DroppedFilesHandler g_dropped_files_handler = nullptr;
DragMessageMacros g_drag_message_macros = nullptr;

// The item's full name: the container, a "/" when it does not end in one, and the source.
// Empty when the item is no file or its name cannot be carried whole.
std::string FullName(const winsys::DragItem& item) {
    if (!winsys::VerifyDragRendering(item, winsys::kRenderFile)) return {};
    std::string name = item.container;
    if (!name.empty() && name.back() != '/') name += '/';
    name += item.source;
    // A name with a zero inside would look shorter to readers that stop at the first zero, so it
    // is refused.
    if (name.size() > winsys::kMaxDragName || name.find('\0') != std::string::npos) return {};
    return name;
}

// Uses malloc because FreeDropVector releases each name with free. Null when memory is short, and
// the item is then left out.
char* CopyName(const std::string& name) {
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy) std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

}  // namespace

DropVector* CollectDroppedFiles(winsys::Hwnd, winsys::Hdraginfo drag) {
    const winsys::DragInfo* info = winsys::AccessDragInfo(drag);
    if (!info) return nullptr;
    const size_t items = info->items.size();
    DropVector* vector = nullptr;
    if (items > 0 && items <= kMostDroppedItems) {
        vector = static_cast<DropVector*>(std::malloc(sizeof(DropVector)));
        // Room for every item, though some may be refused; only the first count slots are ever
        // filled.
        char** names = static_cast<char**>(std::calloc(items, sizeof(char*)));
        if (vector && names) {
            *vector = {0, info->operation, names};
        } else {
            // One of the two may have been allocated; free accepts null, so both can be released.
            // The null vector then makes the loop below refuse every item.
            std::free(vector);
            std::free(names);
            vector = nullptr;
        }
    }
    // Runs even without a vector, because each item's conversation must still be ended, with taken
    // false.
    for (size_t i = 0; i < items; ++i) {
        bool taken = false;
        if (vector) {
            const std::string name = FullName(info->items[i]);
            if (!name.empty()) {
                if (char* copy = CopyName(name)) {
                    // The count grows only with a stored name, so the names stay packed: if items
                    // 0 and 2 of three are taken, they fill names[0] and names[1].
                    vector->names[vector->count++] = copy;
                    taken = true;
                }
            }
        }
        winsys::EndDragConversation(drag, i, taken);
    }
    // Ends the use of info; the vector lives on because its names are copies.
    winsys::FreeDragInfo(drag);
    // A drop that gave no names still owns the empty array, so it is freed here and callers see
    // only null or a vector with at least one name.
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

int32_t DropVectorItem(const DropVector* vector, int32_t index, char* out, int32_t size) {
    if (!vector || index < 0 || index >= vector->count || size <= 0) return 0;
    const size_t length = std::strlen(vector->names[index]);
    // The final zero needs room too: a name of 5 bytes needs a size of 6. On refusal out is left
    // untouched.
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

winsys::MResult DragDropProc(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2) {
    switch (msg) {
    case winsys::DM_DRAGOVER: {
        const winsys::DragInfo* info = winsys::AccessDragInfo(winsys::Hdraginfo(mp1));
        // A copy: the files stay where they are; the editor only opens them.
        if (info && !info->items.empty() &&
            winsys::VerifyDragRendering(info->items.front(), winsys::kRenderFile))
            return winsys::MakeParam(winsys::DOR_DROP, winsys::DO_COPY);
        return winsys::DOR_NEVERDROP;
    }
    case winsys::DM_DROP:
        if (DropVector* vector = CollectDroppedFiles(window, winsys::Hdraginfo(mp1))) {
            // Posting hands the vector to whoever receives the message. If it fails there will be
            // no receiver, so the vector is freed here.
            if (!winsys::PostMsg(window, WM_FILES_DROPPED, reinterpret_cast<winsys::MParam>(vector),
                                 0))
                FreeDropVector(vector);
        }
        // The drop still goes on to DefaultWindowProc, whether or not names were posted.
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

winsys::MResult OfferDragMessage(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    winsys::MResult answer = 0;
    // The answer counts only when the macros return true; otherwise it is ignored and DragDropProc
    // decides.
    if (g_drag_message_macros != nullptr && g_drag_message_macros(window, msg, mp1, mp2, &answer))
        return answer;
    return DragDropProc(window, msg, mp1, mp2);
}

}  // namespace desktop
