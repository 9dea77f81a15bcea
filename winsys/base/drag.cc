#include "winsys/base/drag.h"

#include <map>
#include <new>
#include <set>
#include <utility>

namespace winsys {

namespace {

// Records live from the backend's drag message until it (or the receiver) frees them: one or
// two at a time.
struct DragTable {
    std::map<Hdraginfo, DragInfo> records;
    std::set<Hdraginfo> taken;  // drags of which the receiver took an item, until asked
    Hdraginfo next = 1;
};

DragTable& Table() {
    static DragTable table;
    return table;
}

}  // namespace

Hdraginfo AllocDragInfo(DragInfo info) {
    DragTable& t = Table();
    try {
        Hdraginfo handle = t.next++;
        if (handle == 0) handle = t.next++;  // 0 is never a record
        t.records.emplace(handle, std::move(info));
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

DragInfo* AccessDragInfo(Hdraginfo handle) {
    auto it = Table().records.find(handle);
    return it == Table().records.end() ? nullptr : &it->second;
}

bool FreeDragInfo(Hdraginfo handle) {
    return Table().records.erase(handle) > 0;
}

bool VerifyDragRendering(const DragItem& item, std::string_view rendering) {
    return item.rendering == rendering;
}

void EndDragConversation(Hdraginfo handle, size_t item, bool taken) {
    DragInfo* info = AccessDragInfo(handle);
    if (!info || item >= info->items.size()) return;
    info->items[item].ended = true;
    info->items[item].taken = taken;
    if (taken) {
        try {
            Table().taken.insert(handle);
        } catch (const std::bad_alloc&) {
        }
    }
}

bool TakeDragOutcome(Hdraginfo handle) {
    return Table().taken.erase(handle) > 0;
}

DragItem FileDragItem(std::string_view path) {
    DragItem item;
    item.rendering = std::string(kRenderFile);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        item.source.assign(path);
    } else {
        item.container.assign(path.substr(0, slash + 1));
        item.source.assign(path.substr(slash + 1));
    }
    return item;
}

}  // namespace winsys
