/*
 * Chooses the object that first gets the focus by walking a form's tree and keeping the best
 * candidate so far. Walk filters the objects and Consider compares each one that passes with the
 * current best, by tab path or, within a radio group, by checked state. Depth and sibling limits
 * keep damaged links from looping for ever.
 */
#include "desktop/objects/forms/first_focus.h"

#include <cstdio>
#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr size_t kMaxTabPath = 1024;
// A damaged parent chain must not hold a climb for ever.
constexpr int32_t kMaxDepth = 1 << 16;

uint32_t Field(const WindowRecord* object, int32_t property) {
    return GetPropertyField(object->property_words, property);
}

int32_t TabIndex(const WindowRecord* object) {
    // The field is read as a signed 16-bit value, so 65535 becomes -1 and fails the test for a
    // positive index.
    return int16_t(Field(object, kPropTabIndex));
}

// The tab indexes from the outermost ancestor down to the object.
std::string TabPath(const WindowRecord* object) {
    std::string path;
    int32_t depth = 0;
    for (const WindowRecord* w = object; w != nullptr && depth < kMaxDepth;
         w = w->parent, ++depth) {
        char digits[16];
        // Zero padding makes text order match number order: 2 gives 000002, which sorts before
        // 000010, whereas plain "2" would sort after "10".
        const int n = std::snprintf(digits, sizeof digits, "%06d", TabIndex(w));
        // The path grows from the object outwards, so at the limit the outermost levels are
        // dropped; with six digits each, 170 levels fit.
        if (path.size() + size_t(n) > kMaxTabPath) break;
        path.insert(0, digits, size_t(n));
    }
    return path;
}

bool IsActivePage(const WindowRecord* page) {
    const WindowRecord* tabs = page->parent;
    return tabs == nullptr || Field(page, kPropTabOrder) == Field(tabs, kPropActiveTab);
}

bool IsChecked(const WindowRecord* object) {
    return Field(object, kPropValue) != 0;
}

struct Search {
    bool active_pages_only;
    WindowRecord* best = nullptr;
    std::string best_path;
};

void Consider(Search& s, WindowRecord* candidate) {
    WindowRecord* best = s.best;
    // Buttons of one group compete by checked state, not by path: a checked best stays, and
    // otherwise a checked candidate replaces it even if its path is higher.
    if (best != nullptr && best->object_type == kTypeRadioButton &&
        candidate->object_type == kTypeRadioButton && best->parent == candidate->parent) {
        if (IsChecked(best)) return;
        if (IsChecked(candidate)) {
            s.best = candidate;
            s.best_path = TabPath(candidate);
        }
        return;
    }
    if (TabIndex(candidate) <= 0) return;
    std::string path = TabPath(candidate);
    if (best == nullptr || path < s.best_path) {
        s.best = candidate;
        s.best_path = std::move(path);
    }
}

bool PassesDesignTest(const WindowRecord* w) {
    return !w->design_mode || w->design_visit;
}

void Walk(Search& s, WindowRecord* object, bool root) {
    if (!PassesDesignTest(object)) return;
    // A nested form is left out with all its children; only the form the walk started from is
    // entered.
    if (!root && object->object_type == kTypeForm) return;
    if (Field(object, kPropTabStop) && IsEnabledUpToForm(object) &&
        Field(object, kPropVisible)) {
        Consider(s, object);
    }
    // The page itself has already been considered; an inactive one only hides its children.
    if (object->object_type == kTypeTabPage && s.active_pages_only && !IsActivePage(object)) return;
    WindowRecord* first = object->first_child;
    WindowRecord* child = first;
    for (int32_t n = 0; child != nullptr && n < kMaxDepth; ++n) {
        Walk(s, child, false);
        child = child->sibling_next;
        // The sibling links may form a ring, so meeting the first child again ends the loop.
        if (child == first) break;
    }
}

}  // namespace

bool IsEnabledUpToForm(const WindowRecord* object) {
    if (object->design_mode) return true;
    int32_t depth = 0;
    for (const WindowRecord* w = object; w != nullptr && depth < kMaxDepth;
         w = w->parent, ++depth) {
        if (!IsWindowHidden(w) && Field(w, kPropEnabled) == 0) return false;
        if (w->parent == nullptr || IsEditorWindowObject(w)) return true;
        if (w->object_type == kTypeForm && !HasApiHost(w)) return true;
    }
    // Reached only when the climb hits the depth limit; the object then counts as enabled.
    return true;
}

WindowRecord* FindFirstFocusObject(WindowRecord* form, bool active_tab_pages_only) {
    if (form == nullptr) return nullptr;
    Search search{active_tab_pages_only};
    Walk(search, form, true);
    return search.best;
}

}  // namespace desktop
