/*
 * Gives the tab control and its pages one TabRecord each, all pointing at a single TabControlState
 * that the control's record owns. The control's record has to exist before its pages', because
 * AddTabPage finds the state through the parent object. Adding a page ends in RelayoutTabControl:
 * it measures the tabs, lets LayoutTabControl compute the rectangles, then PlacePages moves the
 * page windows and ShowActivePageOnly picks the visible one. ActivateTab skips the layout and only
 * repaints the strip and switches pages; change events and focus are separate calls left to the
 * caller.
 */
#include "desktop/controls/tabs/tab_control.h"

#include <algorithm>
#include <cstring>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/forms/first_focus.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnChange2 = 65973;
constexpr int32_t kChangeBefore = 30;
constexpr int32_t kChangeAfter = 31;
constexpr int32_t kReserveTwips = 48;
constexpr int32_t kReserveExtra = 8;
constexpr int32_t kNormalFontId = 14;
constexpr int32_t kBoldFontId = 15;
constexpr int32_t kComboTextPart = 2;

void SetProp(WindowRecord* object, int32_t property, int32_t value) {
    SetPropertyField(object->property_words, property, uint32_t(value));
}

bool IsTabObject(const WindowRecord* object) {
    return object != nullptr &&
           (object->object_type == kTypeTabControl || object->object_type == kTypeTabPage);
}

// Corners are inclusive and relative to the window itself: a window of 200 by 100 pixels gives {0,
// 0, 199, 99}. Without a window the result is a default rectangle.
TabRect WindowArea(const WindowRecord* control) {
    winsys::Rect r;
    if (control->client_handle == 0 || !winsys::QueryWindowRect(control->client_handle, &r))
        return {};
    return {0, 0, r.Width() - 1, r.Height() - 1};
}

// Shows or hides a page's window and keeps property 11 in step. A page shown for the first time
// has its whole subtree painted again.
void ShowPage(TabRecord* tab, bool show) {
    WindowRecord* page = tab->object;
    SetProp(page, kPropVisible, show ? 1 : 0);
    // Has to be read before the next line overwrites the stored state.
    const bool first = show && tab->shown == kPageNeverShown;
    tab->shown = show ? 1 : 0;
    if (page->client_handle == 0) return;
    winsys::ShowWindow(page->client_handle, show);
    if (first) winsys::InvalidateRect(page->client_handle, nullptr, true);
}

// The page at the active index is shown when its tab is enabled (always in design mode); every
// other page is hidden.
void ShowActivePageOnly(WindowRecord* control, TabControlState& s) {
    // Hiding comes first, so that the old and the new page are not visible together during a
    // switch. A disabled active page is hidden here as well, except in design mode.
    for (int32_t i = 0; i < s.count; ++i) {
        TabRecord* tab = s.items[size_t(i)];
        const bool show = i == s.active && (tab->enabled || control->design_mode);
        if (!show) ShowPage(tab, false);
    }
    // The index can lie outside the tabs, for instance before the initial page exists; then all
    // pages stay hidden.
    if (s.active >= 0 && s.active < s.count) {
        TabRecord* tab = s.items[size_t(s.active)];
        if (tab->enabled || control->design_mode) ShowPage(tab, true);
    }
}

// The corners of `r` are inclusive, hence the added 1: with x1 = 1 and x2 = 197 the width is 197.
// A page whose rectangle is unchanged is not moved, but the visibility pass still runs, since the
// active index may have changed without any move.
void PlacePages(WindowRecord* control, TabControlState& s, const TabPageRect& r) {
    const int32_t width = r.x2 + 1 - r.x1, height = r.y2 - r.y1 + 1;
    for (TabRecord* tab : s.items) {
        if (tab->page_x == r.x1 && tab->page_y == r.y1 && tab->page_width == width &&
            tab->page_height == height) {
            continue;
        }
        tab->page_x = r.x1;
        tab->page_y = r.y1;
        tab->page_width = width;
        tab->page_height = height;
        StoreObjectRect(tab->object, r.x1, r.y1, width, height);
        if (tab->object->client_handle != 0) {
            SetWindowRectInParent(tab->object->client_handle, r.x1, r.y1, width, height, 1);
        }
    }
    ShowActivePageOnly(control, s);
}

void RenumberPages(TabControlState& s) {
    for (int32_t i = 0; i < s.count; ++i) {
        s.items[size_t(i)]->order = i;
        SetProp(s.items[size_t(i)]->object, kPropTabOrder, i);
    }
}

}  // namespace

// The type check guards the cast: control_data is read as a TabRecord only on tab controls and
// pages.
TabRecord* TabRecordOf(const WindowRecord* object) {
    return IsTabObject(object) ? static_cast<TabRecord*>(object->control_data) : nullptr;
}

TabControlState* TabStateOf(const WindowRecord* object) {
    const TabRecord* tab = TabRecordOf(object);
    return tab != nullptr ? tab->state : nullptr;
}

// Works for both kinds because a control's record names itself as its control.
WindowRecord* TabControlObjectOf(const WindowRecord* object) {
    const TabRecord* tab = TabRecordOf(object);
    return tab != nullptr && tab->control != nullptr ? tab->control->object : nullptr;
}

void CreateTabControlState(WindowRecord* object) {
    if (object == nullptr) return;
    if (object->object_type == kTypeTabPage) {
        AddTabPage(object);
        return;
    }
    // An object that already has a record keeps it, so a second call neither leaks nor resets the
    // state.
    if (object->object_type != kTypeTabControl || object->control_data != nullptr) return;
    auto* tab = new TabRecord;
    auto* s = new TabControlState;
    s->items.reserve(kTabInitialCapacity);
    tab->is_control = true;
    tab->state = s;
    tab->control = tab;
    tab->object = object;
    s->tabs_per_row = NormalTabsPerRow(Property(object, kPropTabsPerRow));
    s->orientation = NormalTabOrientation(Property(object, kPropTabOrientation));
    s->style = NormalTabStyle(Property(object, kPropTabStyle));
    s->no_captions = Property(object, kPropNoCaptions) != 0;
    s->h_margin = HorizontalTabMargin(Property(object, kPropTabMarginX));
    s->v_margin = VerticalTabMargin(Property(object, kPropTabMarginY));
    s->grip = Property(object, kPropTabGrip) != 0;
    // The initial index is kept even before its page exists; the pages made later take it up.
    s->active = std::max(0, Property(object, kPropInitialTab));
    SetProp(object, kPropActiveTab, s->active);
    SetProp(object, kPropTabCount, 0);
    object->control_data = tab;
}

// Does nothing unless the parent is a tab control with its record in place and the page has none
// yet. The state owns the new record from the push_back on.
void AddTabPage(WindowRecord* page) {
    WindowRecord* control = page->parent;
    TabRecord* control_tab = TabRecordOf(control);
    if (control_tab == nullptr || !control_tab->is_control || page->control_data != nullptr) return;
    TabControlState& s = *control_tab->state;
    auto* tab = new TabRecord;
    tab->state = &s;
    tab->control = control_tab;
    tab->object = page;
    page->control_data = tab;
    s.items.push_back(tab);
    s.count = int32_t(s.items.size());
    SetTabCaption(tab, std::string(GetPropertyString(page, kPropTabCaption)).c_str());
    tab->picture = Property(page, kPropTabPicture);
    SetProp(control, kPropTabCount, s.count);
    SetProp(page, kPropEnabled, 1);
    tab->enabled = Property(page, kPropTabEnabled) != 0;
    tab->order = Property(page, kPropTabOrder);
    PlaceNewTab(s, tab->order);
    if (s.explicit_order) RenumberPages(s);
    // Layout pulls an index outside the tabs back to 0, so the wanted one is restored with each
    // page. With initial index 2, the first two pages each end at 0 after layout; the third makes
    // index 2 valid and it stays. A page added later also returns the control to its initial tab.
    const int32_t initial = Property(control, kPropInitialTab);
    if (initial != s.active) {
        s.active = initial;
        SetProp(control, kPropActiveTab, s.active);
    }
    // The index is looked up afresh, as PlaceNewTab may have put the tab elsewhere than at the
    // end. The relayout below then also takes the enabled flag into account.
    const bool show = TabIndexOf(s, tab) == s.active;
    ShowPage(tab, show);
    RelayoutTabControl(control);
}

// On 0 the `page` record is gone and the caller must not use it again. Nothing is laid out or
// shown here, so the new active page appears only with a later relayout or activation.
int RemoveTabPage(TabRecord* control, TabRecord* page) {
    if (control == nullptr || page == nullptr) return 1;
    TabControlState& s = *control->state;
    bool active_removed = false;
    if (!RemoveTabRecord(s, page, &active_removed)) return 1;
    WindowRecord* object = control->object;
    SetProp(object, kPropTabCount, s.count);
    if (active_removed && s.explicit_order) RenumberPages(s);
    SetProp(object, kPropActiveTab, s.active);
    if (page->object != nullptr && page->object->control_data == page) {
        page->object->control_data = nullptr;
    }
    delete page;
    return 0;
}

void DestroyTabControl(WindowRecord* object) {
    TabRecord* tab = TabRecordOf(object);
    if (tab == nullptr) return;
    if (!tab->is_control) {
        // A record the control does not list was not freed by the call, so it is freed here.
        if (RemoveTabPage(tab->control, tab) != 0) {
            object->control_data = nullptr;
            delete tab;
        }
        return;
    }
    TabControlState* s = tab->state;
    // Each page object loses its pointer before its record is freed. A page destroyed after its
    // control then finds no record and returns at once instead of freeing it twice.
    for (TabRecord* page : s->items) {
        if (page->object != nullptr && page->object->control_data == page) {
            page->object->control_data = nullptr;
        }
        delete page;
    }
    object->control_data = nullptr;
    delete s;
    delete tab;
}

// Null text gives an empty caption. Widths stay as last measured until the next
// RelayoutTabControl.
void SetTabCaption(TabRecord* tab, const char* text) {
    if (tab != nullptr) tab->caption = text != nullptr ? text : "";
}

// At 96 dpi 48 twips are 3.2 pixels, so the reserve is about 11: a row ending at x = 199 starts to
// scroll once its last tab reaches past about 188.
int32_t TabRowReserve() {
    return TwipsToPixelsX(kScaleModeTwips, kReserveTwips) + kReserveExtra;
}

int RelayoutTabControl(WindowRecord* control, const TabRect* area, TabFontMeasurer* measurer) {
    TabRecord* tab = TabRecordOf(control);
    if (tab == nullptr || !tab->is_control) return 1;
    // With a measurer passed in, this one gets null, stays invalid and takes no presentation
    // space.
    TabFontMeasurer own(measurer == nullptr ? control : nullptr);
    TabFontMeasurer& m = measurer != nullptr ? *measurer : own;
    if (!m.valid()) return 1;
    TabControlState& s = *tab->state;
    MeasureAllTabs(s, m);
    // Leaves the active index alone while there are no tabs, so the initial index survives until
    // pages come.
    if (s.count == 0) return 0;
    const TabPageRect page =
        LayoutTabControl(s, m, area != nullptr ? *area : WindowArea(control), TabRowReserve());
    // Layout may have reset an index outside the tabs to 0, so the property is written again.
    SetProp(control, kPropActiveTab, s.active);
    PlacePages(control, s, page);
    return 0;
}

// The index is stored unchecked: one outside the tabs hides every page and makes ActiveTabPage
// return null.
void ActivateTab(WindowRecord* control, int32_t index) {
    TabControlState* s = TabStateOf(control);
    if (s == nullptr) return;
    s->active = index;
    SetProp(control, kPropActiveTab, index);
    InvalidateTabStrip(control);
    // Paints the strip now, before the page windows are switched.
    if (control->client_handle != 0) winsys::UpdateWindow(control->client_handle);
    ShowActivePageOnly(control, *s);
}

void RaiseTabChangeEvents(WindowRecord* control, bool after, int32_t index) {
    if (control == nullptr || control->design_mode) return;
    Interpreter* in = ControlInterpreter();
    if (in == nullptr) return;
    // Saved because a macro may close the control, after which the pointer is dead. The second
    // event can do so too, so callers must look the object up again before using it.
    const int32_t id = control->id;
    const CallArgument args[2] = {{kArgInt, after ? kChangeAfter : kChangeBefore, nullptr},
                                  {kArgInt, index, nullptr}};
    CallEventCommand(*in, id, kOnChange2, true, 2, args);
    if (ObjectIfAlive(id) == nullptr) return;  // the event closed the control
    CallEventCommand(*in, id, kOnChange, true, 2, args);
}

void FocusIntoPage(WindowRecord* page) {
    if (page == nullptr) return;
    WindowRecord* target = FindFirstFocusObject(page, false);
    if (target == nullptr) return;
    if (target->object_type == kTypeCombo) {
        const int32_t text = target->combo_parts[kComboTextPart];
        // The lookup may find no record, hence the null test below; a combo box without a valid
        // text part takes the focus itself.
        if (IsWindowIdValid(text)) target = WindowRecordByHandle(text);
    }
    if (target != nullptr && target->client_handle != 0) winsys::SetFocus(target->client_handle);
}

WindowRecord* ActiveTabPage(const WindowRecord* control) {
    const TabControlState* s = TabStateOf(control);
    if (s == nullptr || s->active < 0 || s->active >= s->count) return nullptr;
    return s->items[size_t(s->active)]->object;
}

void InvalidateTabStrip(WindowRecord* control) {
    const TabControlState* s = TabStateOf(control);
    if (s == nullptr || control->client_handle == 0) return;
    // The area's edges are inclusive. Rows covering 0..199 by 0..19 above the page give {0, 0,
    // 201, 22}; below the page the 2 extra pixels go on top instead.
    TopDownRect r{s->area.left, s->area.top, s->area.right + 2, s->area.bottom + 1};
    if (s->orientation == kTabOrientationBottom) {
        r.top -= 2;
    } else {
        r.bottom += 2;
    }
    InvalidateWindowRect(control->client_handle, &r);
}

// A context passed in is borrowed: it is not released, and the last selected font stays in it.
// Otherwise one is taken from the control's window, or from the desktop when there is none yet.
// valid_ is set last, so any early return leaves the measurer invalid.
TabFontMeasurer::TabFontMeasurer(const WindowRecord* control, PaintContext* c) {
    if (control == nullptr) return;
    normal_ = GetObjectFontIndex(control);
    if (normal_ < 0) return;
    FontKey key;
    BuildObjectFontKey(control, &key);
    key.style |= kFontStyleBold;
    bold_ = FindOrAddFont(key);
    // Without a bold font both weights measure with the normal one.
    if (bold_ < 0) bold_ = normal_;
    if (c == nullptr) {
        own_ = new PaintContext;
        const winsys::Hwnd hwnd = control->client_handle != 0 ? winsys::Hwnd(control->client_handle)
                                                          : winsys::kDesktop;
        if (GetCachedPS(own_, hwnd) == 0) return;
        c = own_;
    }
    c_ = c;
    valid_ = true;
}

TabFontMeasurer::~TabFontMeasurer() {
    if (own_ != nullptr) {
        // valid_ tells whether the space was really obtained; after a failed GetCachedPS only the
        // object is deleted.
        if (valid_) ReleasePS(own_);
        delete own_;
    }
}

void TabFontMeasurer::Select(bool bold) {
    const int32_t index = bold ? bold_ : normal_;
    // Skips reselecting the current font. The start value -2 matches no index, so the first call
    // always selects. Code that selects another font into a shared context bypasses this memory,
    // and later measurements would use that font.
    if (!valid_ || selected_ == index) return;
    const winsys::FontAttrs* attrs = GetFontAttrs(index);
    if (attrs == nullptr) return;
    const winsys::FontAttrs copy = *attrs;  // the table's buffer is static
    SelectLogicalFont(c_, copy, bold ? kBoldFontId : kNormalFontId);
    selected_ = index;
}

int32_t TabFontMeasurer::TextWidth(std::string_view text, bool bold) {
    if (!valid_ || text.empty()) return 0;
    Select(bold);
    return GetTextWidth(c_, text.data(), int32_t(text.size()));
}

int32_t TabFontMeasurer::CharHeight(bool bold) {
    if (!valid_) return 0;
    Select(bold);
    return GetCharHeight(c_);
}

// Returns the whole picture's size, zero for picture 0; MeasureTab takes half the width as the
// tab's picture cell, so 32 pixels give a cell of 16.
void TabFontMeasurer::PictureSize(int32_t picture, int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (picture != 0) GetPictureSize(picture, width, height);
}

}  // namespace desktop
