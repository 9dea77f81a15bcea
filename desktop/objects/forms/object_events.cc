/*
 * Calls macro event handlers over a tree of objects, once it has been made and before it goes.
 * Both public walks copy the tree's ids into a list and look each id up again around every handler
 * call, because a handler may free the record a pointer refers to. The create walk ends with a
 * second walk for the resize events, and flag bits on each record keep either kind from being sent
 * twice.
 */
#include "desktop/objects/forms/object_events.h"

#include <algorithm>
#include <vector>

#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_roles.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

constexpr int32_t kOnResize = 65941;
constexpr int32_t kOnCreate = 65966;
constexpr int32_t kOnDestroy = 65967;
constexpr int32_t kOnCreate2 = 65968;
constexpr int32_t kOnDestroy2 = 65969;

intptr_t CollectId(WindowRecord* object, void* data) {
    // A part of a combo box is left out of the list; the combo box itself is still listed.
    if (ComboOfPart(object) == nullptr)
        static_cast<std::vector<int32_t>*>(data)->push_back(object->id);
    return 0;
}

std::vector<int32_t> TreeIds(WindowRecord* root, bool include_design_hidden) {
    std::vector<int32_t> ids;
    FindInWindowTree(root, &ids, &CollectId, include_design_hidden, false);
    return ids;
}

WindowRecord* StillThere(int32_t id) {
    return IsWindowIdValid(id) ? WindowRecordByHandle(id) : nullptr;
}

// Holds freed window ids back while a walk runs, so an id taken before the walk never names a
// new object made by a handler.
class IdReuseHold {
  public:
    IdReuseHold() { HoldWindowIdReuse(0); }
    ~IdReuseHold() { HoldWindowIdReuse(1); }
    IdReuseHold(const IdReuseHold&) = delete;
    IdReuseHold& operator=(const IdReuseHold&) = delete;
};

// Runs inside the id hold of RaiseCreateEvents. The ids are collected anew, so objects that create
// handlers added to the tree are reached too.
void RaiseResizeEvents(Interpreter& in, int32_t root_id) {
    WindowRecord* root = StillThere(root_id);
    if (root == nullptr) return;
    for (const int32_t id : TreeIds(root, false)) {
        WindowRecord* object = StillThere(id);
        if (object == nullptr) return;
        if (object->window_flags & kWindowResizeEventsSent) continue;
        // Marked before the handlers run, so a nested walk started by one of them skips this
        // object. An object in design mode is marked as well, though it gets no event.
        object->window_flags |= kWindowResizeEventsSent;
        if (object->design_mode) continue;
        for (int32_t what : {0, 1}) {  // size, then position
            const CallArgument argument{kArgInt, what, nullptr};
            CallEventCommand(in, id, kOnResize, true, 1, &argument);
            if (StillThere(id) == nullptr) return;
        }
    }
}

}  // namespace

void RaiseCreateEvents(Interpreter& in, WindowRecord* root,
                       const std::span<const CallArgument>* arguments) {
    if (root == nullptr) return;
    IdReuseHold hold;
    const int32_t root_id = root->id;
    for (const int32_t id : TreeIds(root, false)) {
        WindowRecord* object = StillThere(id);
        if (object == nullptr) return;
        if (object->window_flags & kWindowCreateEventsSent) continue;
        object->window_flags |= kWindowCreateEventsSent;
        CallEventCommand(in, id, kOnCreate2, false, 0, nullptr);
        object = StillThere(id);
        if (object == nullptr) return;
        if (!object->design_mode && arguments != nullptr) {
            const int32_t count =
                int32_t(std::min<size_t>(arguments->size(), kMaxCreationArguments));
            CallEventCommand(in, id, kOnCreate, false, count, arguments->data());
            if (StillThere(id) == nullptr) return;
        }
    }
    // The id is passed, not the pointer, since a create handler may have freed the root.
    RaiseResizeEvents(in, root_id);
}

void RaiseDestroyEvents(Interpreter& in, WindowRecord* root) {
    if (root == nullptr || in.frames.depth <= in.base_depth) return;
    IdReuseHold hold;
    for (const int32_t id : TreeIds(root, true)) {
        WindowRecord* object = StillThere(id);
        // An object that is gone is skipped and the rest still get their events, whereas the
        // create walk stops here.
        if (object == nullptr) continue;
        if (!object->design_mode) CallEventCommand(in, id, kOnDestroy, false, 0, nullptr);
        // The first handler may have destroyed the object, so it is looked up again.
        if (StillThere(id) != nullptr) CallEventCommand(in, id, kOnDestroy2, false, 0, nullptr);
    }
}

}  // namespace desktop
