/*
 * Visits window objects through a callback, whose non-zero answer stops the walk and travels up
 * unchanged to the caller. Each recursive walk tests the object's design state, then copies its
 * child ring into a list and works from that; tab order picks its indexes from the same list. The
 * modified-flag helpers use the shared pre-order walk instead, and the modal ranking scans the
 * window table rather than a tree.
 */
#include "desktop/objects/object_tree.h"

#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// A damaged ring that never returns to its first member must not hold a walk for ever.
constexpr int32_t kMaxRingSteps = 1 << 20;
constexpr int32_t kMaxPictureCells = 200;

bool PassesDesignTest(const WindowRecord* w, bool include_design_hidden) {
    return !w->design_mode || w->design_visit || include_design_hidden;
}

bool IsForm(const WindowRecord* w) {
    return w->object_type == kTypeForm;
}

// The children of `object` in ring order.
std::vector<WindowRecord*> Children(const WindowRecord* object) {
    // The list is a snapshot, so a callback may relink siblings without upsetting the loop, but it
    // must not free a child still waiting in the list.
    std::vector<WindowRecord*> children;
    WindowRecord* first = object->first_child;
    WindowRecord* c = first;
    for (int32_t steps = 0; c != nullptr && steps < kMaxRingSteps; ++steps) {
        children.push_back(c);
        c = c->sibling_next;
        if (c == first) break;
    }
    return children;
}

uint32_t TabIndex(const WindowRecord* w) {
    return GetPropertyField(w->property_words, kPropTabIndex);
}

// The smallest tab index above `previous` among the children that pass the design test and are
// not forms; -1 when none is left.
int64_t NextTabIndex(const std::vector<WindowRecord*>& children, int64_t previous,
                     bool include_design_hidden) {
    int64_t next = -1;
    for (const WindowRecord* c : children) {
        if (IsForm(c) || !PassesDesignTest(c, include_design_hidden)) continue;
        // The unsigned index is widened to 64 bits, so 0 lies above the starting value -1, and a
        // stored -1 counts as 4294967295 and comes last.
        const int64_t index = TabIndex(c);
        if (index > previous && (next < 0 || index < next)) next = index;
    }
    return next;
}

}  // namespace

WindowRecord* FindObjectForm(WindowRecord* object) {
    WindowRecord* w = object;
    for (int32_t steps = 0; w != nullptr && steps < kMaxRingSteps; ++steps) {
        if (w->object_type == kTypeForm || w->object_type == kTypeMdiEditor) return w;
        // Testing the parent before moving up returns the topmost record rather than null.
        if (w->parent == nullptr) return w;
        w = w->parent;
    }
    return w;
}

intptr_t WalkTreeChildrenFirst(WindowRecord* object, void* data, WindowTreeTest test,
                               bool include_design_hidden) {
    if (object == nullptr || !PassesDesignTest(object, include_design_hidden)) return 0;
    for (WindowRecord* c : Children(object)) {
        if (IsForm(c)) continue;
        if (intptr_t r = WalkTreeChildrenFirst(c, data, test, include_design_hidden)) return r;
    }
    return test(object, data);
}

intptr_t ForEachChildObject(WindowRecord* object, void* data, WindowTreeTest test,
                            bool include_design_hidden) {
    if (object == nullptr || !PassesDesignTest(object, include_design_hidden)) return 0;
    for (WindowRecord* c : Children(object)) {
        // Children reach the callback unfiltered, child forms and design-hidden ones included,
        // since only the parent was tested.
        if (intptr_t r = test(c, data)) return r;
    }
    return 0;
}

intptr_t WalkObjectsInTabOrder(WindowRecord* object, void* data, WindowTreeTest test,
                               bool include_design_hidden) {
    if (object == nullptr || !PassesDesignTest(object, include_design_hidden)) return 0;
    if (intptr_t r = test(object, data)) return r;
    const std::vector<WindowRecord*> children = Children(object);
    // With child tab indexes 2, 0, 2 the rounds run for 0 and then 2, and the second round visits
    // both children in ring order. Each round asks for an index strictly above the last, so the
    // loop ends.
    for (int64_t index = NextTabIndex(children, -1, include_design_hidden); index >= 0;
         index = NextTabIndex(children, index, include_design_hidden)) {
        for (WindowRecord* c : children) {
            if (TabIndex(c) != index) continue;
            if (intptr_t r = WalkObjectsInTabOrder(c, data, test, include_design_hidden))
                return r;
        }
    }
    return 0;
}

void SetTreeModified(WindowRecord* object, uint8_t value) {
    auto set = [](WindowRecord* w, void* value) -> intptr_t {
        w->modified = *static_cast<uint8_t*>(value);
        return 0;
    };
    FindInWindowTree(object, &value, set, false, false);
}

bool FindModifiedObject(WindowRecord* object) {
    auto modified = [](WindowRecord* w, void*) -> intptr_t { return w->modified != 0 ? 1 : 0; };
    return FindInWindowTree(object, nullptr, modified, false, false) != 0;
}

ModalForms FindModalForms() {
    ModalForms found;
    // The callback answers false throughout so that the scan covers the whole table; the strict
    // comparison keeps the first form found at a tied level.
    FindWindowInTableOrder([&found](WindowRecord* w) {
        if (!IsForm(w) || w->modal_level == 0) return false;
        if (w->modal_level > found.level) {
            found.level = w->modal_level;
            found.top = w;
        }
        return false;
    });
    int32_t next_level = 0;
    // A second scan is needed because the top level is known only after the first. Forms at levels
    // 1, 3 and 2 give level 3 on top and the form at level 2 as next.
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (!IsForm(w) || w->modal_level == 0 || w->modal_level >= found.level) return false;
        if (w->modal_level > next_level) {
            next_level = w->modal_level;
            found.next = w;
        }
        return false;
    });
    return found;
}

int32_t GetPictureCellCount(const WindowRecord* object) {
    if (object->object_type == kTypePicture &&
        GetPropertyField(object->property_words, kPropStyle) == 1) {
        return 1;
    }
    const int32_t cells = int32_t(GetPropertyField(object->property_words, kPropCellCount));
    // The signed cast turns huge stored values negative, so they fail the range test: 200 is kept,
    // while 0, 201 and a stored -1 each give 1.
    return cells >= 1 && cells <= kMaxPictureCells ? cells : 1;
}

}  // namespace desktop
