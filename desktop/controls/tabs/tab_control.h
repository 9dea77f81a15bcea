// A tab control object and its pages at run time: the records hung on the objects
// (WindowRecord::control_data of types 21 and 23), adding and removing pages as their windows come
// and go, measuring with the control's fonts, laying the control out and placing, showing and
// hiding the pages, activating a tab and announcing the change to macros.
//
// Properties kept in step: the control's 208 (active index) and 212 (count); a page's 213
// (order, while explicit order is on), 11 (shown) and 40, 41, 39, 36 (its rectangle).
#pragma once

#include <cstdint>

#include "common/property_numbers.h"
#include "desktop/controls/tabs/tab_layout.h"
#include "desktop/controls/tabs/tab_records.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The record of a tab control or page; null for other objects or before creation.
TabRecord* TabRecordOf(const WindowRecord* object);
// The state of the control the object belongs to; null when none.
TabControlState* TabStateOf(const WindowRecord* object);
// The tab control's object for a control or page; null when none.
WindowRecord* TabControlObjectOf(const WindowRecord* object);

// At WM_CREATE: the control's record and state from its properties; for a page, AddTabPage.
void CreateTabControlState(WindowRecord* object);
// Appends the page's tab, places it by its order and shows it when it is the active one.
void AddTabPage(WindowRecord* page);
// 1 when the page is not among the tabs; else 0 with its record freed.
int RemoveTabPage(TabRecord* control, TabRecord* page);
// At WM_DESTROY: a page removes itself; the control frees every record left and the state.
void DestroyTabControl(WindowRecord* object);

void SetTabCaption(TabRecord* tab, const char* text);

// Measures every tab with the control's fonts and lays the control out in its window (or in
// `area` when given), placing the pages. 1 (nothing done) when the control has no font.
class TabFontMeasurer;
int RelayoutTabControl(WindowRecord* control, const TabRect* area = nullptr,
                       TabFontMeasurer* measurer = nullptr);

// The room the one row keeps at its right end before it scrolls: 48 twips, plus 8 pixels.
int32_t TabRowReserve();

// Sets the active index (and property 208), repaints the strip at once and shows that page.
void ActivateTab(WindowRecord* control, int32_t index);
// The "before" (30) or "after" (31) change events with the index; nothing in design mode.
void RaiseTabChangeEvents(WindowRecord* control, bool after, int32_t index);
// The page's first focus object (a combo box's text part) takes the focus.
void FocusIntoPage(WindowRecord* page);
// The page of the active tab; null without tabs.
WindowRecord* ActiveTabPage(const WindowRecord* control);

// Invalidates the tab rows: the tab area, a pixel wider and 2 deeper toward the page.
void InvalidateTabStrip(WindowRecord* control);

// A measurer over a presentation space with the control's normal and bold fonts selected in
// turn; valid() is false when the control has no font.
class TabFontMeasurer : public TabMeasurer {
  public:
    explicit TabFontMeasurer(const WindowRecord* control, PaintContext* c = nullptr);
    ~TabFontMeasurer() override;
    bool valid() const { return valid_; }
    int32_t TextWidth(std::string_view text, bool bold) override;
    int32_t CharHeight(bool bold) override;
    void PictureSize(int32_t picture, int32_t* width, int32_t* height) override;
    // Selects the normal or bold font into the context.
    void Select(bool bold);

  private:
    PaintContext* c_ = nullptr;
    PaintContext* own_ = nullptr;
    bool valid_ = false;
    int32_t normal_ = -1, bold_ = -1;
    int32_t selected_ = -2;
};

}  // namespace desktop
