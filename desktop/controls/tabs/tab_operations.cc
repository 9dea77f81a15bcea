/*
 * Carries out property changes on tab controls and their pages: a setter finds the control's
 * state, refuses bad values with -1 and changes the records. ApplyTabProperty is the entry for the
 * property rows. It finds the control behind a page and picks the setter, and InstallTabControls
 * registers it with the caption, lookup and repaint hooks. Some setters lay the control out at
 * once, while others only store a value and leave layout to a later call. Adding and moving pages
 * must keep the record order, the active index and the objects' own properties in step.
 */
#include "desktop/controls/tabs/tab_operations.h"

#include <algorithm>
#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/tabs/tab_builtins.h"
#include "desktop/controls/tabs/tab_control.h"
#include "desktop/controls/tabs/tab_window.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/tab_properties.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kRefused = -1;
constexpr int32_t kMaxTabCount = 64;
constexpr int32_t kNewPageSize = 100;
constexpr const char* kNewPageCaption = "NewTab";

void SetProp(WindowRecord* object, int32_t property, int32_t value) {
    SetPropertyField(object->property_words, property, uint32_t(value));
}

// Null for a page too, whose record is not a control's. The setters turn that null into a refusal.
TabControlState* ControlState(WindowRecord* control) {
    const TabRecord* tab = TabRecordOf(control);
    return tab != nullptr && tab->is_control ? tab->state : nullptr;
}

// Positions become the order values: pages now standing as C, A, B get 0, 1, 2. The record and the
// page's property are both written, or they would disagree about where the page stands.
void Renumber(TabControlState& s) {
    for (int32_t i = 0; i < s.count; ++i) {
        s.items[size_t(i)]->order = i;
        SetProp(s.items[size_t(i)]->object, kPropTabOrder, i);
    }
}

// Makes `index` active without events: the old tab's was-active flag goes, the property
// follows and the tab is kept in view.
void MakeActiveQuietly(WindowRecord* control, TabControlState& s, int32_t index) {
    if (s.active >= 0 && s.active < s.count && s.active != index) {
        s.items[size_t(s.active)]->was_active = false;
    }
    s.active = index;
    SetProp(control, kPropActiveTab, index);
    BringActiveTabIntoView(s);
}

// One new page under the control, created with its window (which adds its tab). False when the
// record cannot be made.
bool AddNewPage(WindowRecord* control, int32_t order) {
    Interpreter* in = ControlInterpreter();
    // A successful create leaves the new record current, which is how the page is fetched below;
    // the parent check rejects any other record.
    if (in == nullptr || CreateChildWindowRecord(control) != 0) return false;
    WindowRecord* page = CurrentWindow();
    if (page == nullptr || page->parent != control) return false;
    // Type, order and caption are set before CreateObjectWindow, since that call is what adds the
    // tab.
    SetObjectType(page, page->property_words, kTypeTabPage);
    SetProp(page, kPropLeft, 0);
    SetProp(page, kPropTop, 0);
    SetProp(page, kPropWidth, kNewPageSize);
    SetProp(page, kPropHeight, kNewPageSize);
    SetProp(page, kPropTabOrder, order);
    SetProp(page, kPropTabEnabled, 1);
    SetPropertyStringZ(page, kPropTabCaption, kNewPageCaption);
    return CreateObjectWindow(*in, page, control, kWindowChild) == 0;
}

}  // namespace

int32_t SetActiveTab(WindowRecord* control, int32_t index) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || s->count == 0 || index >= s->count) return kRefused;
    // Any negative index means the last tab: with five tabs -1 becomes 4, while 5 was refused
    // above.
    if (index < 0) index = s->count - 1;
    if (index == s->active) return index;
    SwitchToTab(control, index);
    // The state is looked up again rather than trusting the pointer from before the switch. If it
    // is gone, only the scrolling is skipped and the index is still answered.
    if ((s = ControlState(control)) != nullptr) BringActiveTabIntoView(*s);
    return index;
}

int32_t SetTabOrientation(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || value < 0 || value > 3) return kRefused;
    s->orientation = value;
    RelayoutTabControl(control);
    return 0;
}

int32_t SetTabsPerRow(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || value < 0) return kRefused;
    // Stores what NormalTabsPerRow makes of the value and, unlike the orientation and style
    // setters, does not lay out here.
    s->tabs_per_row = NormalTabsPerRow(value);
    return 0;
}

int32_t SetTabStyle(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || value < 0 || value > 2) return kRefused;
    s->style = value;
    RelayoutTabControl(control);
    return 0;
}

int32_t SetTabCount(WindowRecord* control, int32_t count) {
    TabControlState* s = ControlState(control);
    // Tabs can only be added: with three tabs a count of 2 is refused, 3 changes nothing, and 63
    // is the largest count accepted.
    if (s == nullptr || count < 0 || count < s->count || count >= kMaxTabCount) return kRefused;
    if (count == s->count) return 0;
    const int32_t first_new = s->count;
    // The loop increments before use, so this is the order just before the first new page. Three
    // explicitly ordered tabs give 2, and the new page gets 3; otherwise a last tab of order 10
    // leads to 11. An empty control starts at 1.
    int32_t order = s->count == 0 ? 0
                    : s->explicit_order ? s->count - 1
                                        : s->items.back()->order;
    // The id is kept because the control is looked up afresh after each new page, in case creating
    // a window has ended it.
    const int32_t id = control->id;
    // Making a record makes it current; the macro's current object stays what it was.
    WindowRecord* current = CurrentWindow();
    const int32_t current_id = current != nullptr ? current->id : 0;
    const auto restore_current = [&] {
        if (current_id != 0) SetCurrentWindow(ObjectIfAlive(current_id));
    };
    // Nothing here raises the count: the loop relies on each new window adding its tab to this
    // state. A failure returns at once and keeps the pages already made.
    while (s->count < count) {
        const bool made = AddNewPage(control, ++order);
        restore_current();
        if (!made) return kRefused;
        if ((control = ObjectIfAlive(id)) == nullptr || (s = ControlState(control)) == nullptr) {
            return kRefused;
        }
    }
    // The first of the new pages becomes active, not the last: going from 3 tabs to 5 activates
    // index 3.
    MakeActiveQuietly(control, *s, first_new);
    RelayoutTabControl(control);
    return 0;
}

int32_t MoveTabPage(WindowRecord* page, int32_t index) {
    if (page == nullptr || page->object_type != kTypeTabPage) return kRefused;
    TabRecord* tab = TabRecordOf(page);
    WindowRecord* control = TabControlObjectOf(page);
    TabControlState* s = ControlState(control);
    if (tab == nullptr || s == nullptr) return kRefused;
    const int32_t from = TabIndexOf(*s, tab);
    if (from < 0 || index > s->count - 1) return kRefused;
    if (index < 0) index = s->count - 1;
    // A move to the same place stops here only if the order is already explicit. Otherwise it goes
    // on, so that the order values are replaced by positions.
    if (s->explicit_order && from == index) return index;
    if (!s->explicit_order) {
        Renumber(*s);
        s->explicit_order = true;
    }
    MoveTab(*s, from, index);
    // MoveTab changes the sequence, so the numbers given before it no longer match and are written
    // again.
    Renumber(*s);
    if (s->active >= 0 && s->active < s->count) s->items[size_t(s->active)]->was_active = false;
    // The moved page becomes the active tab, at its new index.
    s->active = index;
    SetProp(control, kPropActiveTab, index);
    BringActiveTabIntoView(*s);
    RelayoutTabControl(control);
    return index;
}

int32_t SetActiveTabCaption(WindowRecord* control, std::string_view text) {
    TabControlState* s = ControlState(control);
    if (s == nullptr) return kRefused;
    // Without an active tab there is nothing to rename, yet the answer is still 0 and not a
    // refusal.
    if (s->active >= 0 && s->active < s->count) {
        SetTabCaption(s->items[size_t(s->active)], std::string(text).c_str());
    }
    return 0;
}

int32_t SetTabPicture(WindowRecord* object, int32_t picture) {
    TabRecord* tab = TabRecordOf(object);
    if (tab == nullptr) return kRefused;
    tab->picture = picture;
    return 0;
}

int32_t SetActiveTabEnabled(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || s->active < 0 || s->active >= s->count) return kRefused;
    TabRecord* tab = s->items[size_t(s->active)];
    // Only the lowest bit counts: 2 disables and 3 enables.
    tab->enabled = (value & 1) != 0;
    if (!control->design_mode) {
        SetProp(tab->object, kPropVisible, 0);
        if (tab->object->client_handle != 0) winsys::ShowWindow(tab->object->client_handle, false);
        tab->shown = 0;
    }
    return 0;
}

int32_t SetNoCaptions(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr) return kRefused;
    s->no_captions = (value & 1) != 0;
    return 0;
}

int32_t SetTabMargins(WindowRecord* control, char code, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr) return kRefused;
    if (code == 'X') {
        // Three is added and the low byte kept, so 5 is stored as 8 and 253 as 0.
        s->h_margin = (value + 3) & 0xFF;
    } else {
        s->v_margin = value & 0xFF;
    }
    return 0;
}

int32_t ValidateTabIndex(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr || s->count == 0 || value >= s->count) return kRefused;
    // Only answers the index to store and switches nothing: with four tabs -1 gives 3.
    return value < 0 ? s->count - 1 : value;
}

int32_t SetTabGrip(WindowRecord* control, int32_t value) {
    TabControlState* s = ControlState(control);
    if (s == nullptr) return kRefused;
    // The grip is painted only while the row does not scroll; the arrow buttons are drawn instead
    // when it does.
    s->grip = (value & 1) != 0;
    return 0;
}

void RelayoutAndRepaintTabControl(WindowRecord* control) {
    RelayoutTabControl(control);
    RepaintTabControl(control);
}

void RepaintTabControl(WindowRecord* control) {
    if (control == nullptr) return;
    RepaintObject(control);
    if (WindowRecord* page = ActiveTabPage(control); page != nullptr && page->client_handle != 0) {
        winsys::InvalidateRect(page->client_handle, nullptr, true);
    }
}

int32_t SetPageTabEnabled(WindowRecord* object, int32_t value) {
    if (object == nullptr || object->object_type != kTypeTabPage) {
        return SetActiveTabEnabled(object, value);
    }
    WindowRecord* control = TabControlObjectOf(object);
    TabControlState* s = ControlState(control);
    TabRecord* tab = TabRecordOf(object);
    if (s == nullptr || tab == nullptr) return kRefused;
    const int32_t index = TabIndexOf(*s, tab);
    if (index < 0) return kRefused;
    // The active page takes the control's path, which also deals with its window; for other pages
    // the flag is enough.
    if (index == s->active) return SetActiveTabEnabled(control, value);
    tab->enabled = (value & 1) != 0;
    return 0;
}

int32_t ApplyTabProperty(WindowRecord* object, int32_t property, int32_t value) {
    if (object == nullptr) return kRefused;
    // A page stands for its control here. Only the order, picture and enabled rows receive the
    // object itself, so setting an order on a control is refused by MoveTabPage.
    WindowRecord* control =
        object->object_type == kTypeTabControl ? object : TabControlObjectOf(object);
    switch (property) {
    case kPropActiveTab: return SetActiveTab(control, value);
    case kPropTabOrientation: return SetTabOrientation(control, value);
    case kPropTabsPerRow: return SetTabsPerRow(control, value);
    case kPropTabStyle: return SetTabStyle(control, value);
    case kPropTabCount: return SetTabCount(control, value);
    case kPropTabOrder: return MoveTabPage(object, value);
    case kPropTabPicture: return SetTabPicture(object, value);
    case kPropTabEnabled: return SetPageTabEnabled(object, value);
    case kPropNoCaptions: return SetNoCaptions(control, value);
    case kPropTabMarginX: return SetTabMargins(control, 'X', value);
    case kPropTabMarginY: return SetTabMargins(control, 'Y', value);
    case kPropInitialTab: return ValidateTabIndex(control, value);
    case kPropTabGrip: return SetTabGrip(control, value);
    default: return kRefused;
    }
}

void SetTabObjectCaption(WindowRecord* object, std::string_view text) {
    if (object == nullptr) return;
    if (object->object_type == kTypeTabControl) {
        SetActiveTabCaption(object, text);
    } else if (TabRecord* tab = TabRecordOf(object)) {
        SetTabCaption(tab, std::string(text).c_str());
    }
}

void InstallTabControls() {
    InstallTabControlBuiltins();
    TabPropertyOperations operations;
    operations.apply = &ApplyTabProperty;
    operations.set_caption = &SetTabObjectCaption;
    operations.active_page = [](WindowRecord* control) { return ActiveTabPage(control); };
    operations.control_of = [](WindowRecord* object) { return TabControlObjectOf(object); };
    operations.repaint = &RepaintTabControl;
    InstallTabPropertyHandlers(operations);
}

}  // namespace desktop
