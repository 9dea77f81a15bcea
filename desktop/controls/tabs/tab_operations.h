// The operations behind the tab control's properties (208 to 224 and 238): each checks the value,
// changes the records and lays the control out again. They answer 0 on success (SetActiveTab
// and MoveTabPage the index used, ValidateTabIndex the index to store) and -1 when the value is
// refused, changing nothing; the property rows report the refusal and repaint afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

int32_t SetActiveTab(WindowRecord* control, int32_t index);           // 208
int32_t SetTabOrientation(WindowRecord* control, int32_t value);      // 209
int32_t SetTabsPerRow(WindowRecord* control, int32_t value);          // 210
int32_t SetTabStyle(WindowRecord* control, int32_t value);            // 211
int32_t SetTabCount(WindowRecord* control, int32_t count);            // 212
int32_t MoveTabPage(WindowRecord* page, int32_t index);               // 213
int32_t SetActiveTabCaption(WindowRecord* control, std::string_view text);  // 214
int32_t SetTabPicture(WindowRecord* object, int32_t picture);         // 215
int32_t SetActiveTabEnabled(WindowRecord* control, int32_t value);    // 218
int32_t SetNoCaptions(WindowRecord* control, int32_t value);          // 219
// `code` 'X' for the horizontal margin (222), anything else the vertical one (223).
int32_t SetTabMargins(WindowRecord* control, char code, int32_t value);
int32_t ValidateTabIndex(WindowRecord* control, int32_t value);       // 224
int32_t SetTabGrip(WindowRecord* control, int32_t value);             // 238

// A page's own tab enabled or disabled (a hidden page when it is the active one outside design
// mode); on the control, SetActiveTabEnabled.
int32_t SetPageTabEnabled(WindowRecord* object, int32_t value);
// The operation of a property row on a control or page (see tab_properties.h); -1 refuses.
int32_t ApplyTabProperty(WindowRecord* object, int32_t property, int32_t value);
// A page's tab takes its caption; a control's active tab does.
void SetTabObjectCaption(WindowRecord* object, std::string_view text);

// Lays the control out again and repaints it.
void RelayoutAndRepaintTabControl(WindowRecord* control);
// Repaints the control and, with tabs, the active page's whole subtree.
void RepaintTabControl(WindowRecord* control);

// Installs the built-ins and the property rows of tab controls.
void InstallTabControls();

}  // namespace desktop
