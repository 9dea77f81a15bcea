/*
 * Turns the color properties of window objects into COLORREFs and writes the text and highlight
 * colors into the display's color slots. The per-object lookups read a property, settle the
 * numbers whose meaning depends on the object type, and leave the rest to the general mapping,
 * which draws on one cached table. The first lookup that needs the table fills it. The slots hold
 * copies of the colors, so after a change of scheme the table has to be loaded again before they
 * follow it.
 */
#include "desktop/objects/windows/object_colors.h"

#include "common/object_types.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Display color slots that follow the system colors.
constexpr int32_t kSlotListText = 7;
constexpr int32_t kSlotListSelectedText = 9;
constexpr int32_t kSlotListSelected = 10;
constexpr int32_t kSlotViewText = 11;
constexpr uint32_t kBlack = 0x000000;

struct CachedTable {
    SystemColorTable colors;
    // A separate flag is needed because a table of zeros is valid content: zero is the COLORREF of
    // black.
    bool loaded = false;
};

// The system color table of the design: one per process, user-interface thread only.
CachedTable& Cache() {
    static CachedTable cache;
    return cache;
}

// Without a window system the usual colors stand in (COLORREFs).
SystemColorTable StandInColors() {
    SystemColorTable t;
    // A COLORREF has blue in its high byte, so 0x800000 is a dark blue (red 0, green 0, blue
    // 0x80), not a dark red.
    t.highlight_background = 0x800000;
    t.highlight_foreground = 0xFFFFFF;
    t.window_text = kBlack;
    t.window = 0xFFFFFF;
    t.button_face = 0xC0C0C0;
    t.dialog_background = 0xC0C0C0;
    t.entry_field = 0xFFFFFF;
    t.static_text = kBlack;
    return t;
}

SystemColorTable ReadSystemColors() {
    if (!winsys::IsInitialized()) return StandInColors();
    SystemColorTable t;
    t.highlight_background = GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND);
    t.highlight_foreground = GetSysColorRef(winsys::SYSCLR_HILITEFOREGROUND);
    t.window_text = GetSysColorRef(winsys::SYSCLR_WINDOWTEXT);
    t.window = GetSysColorRef(winsys::SYSCLR_WINDOW);
    t.button_face = GetSysColorRef(winsys::SYSCLR_BUTTONMIDDLE);
    t.dialog_background = GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND);
    t.entry_field = GetSysColorRef(winsys::SYSCLR_ENTRYFIELD);
    t.static_text = GetSysColorRef(winsys::SYSCLR_WINDOWSTATICTEXT);
    return t;
}

void SetSlot(int32_t slot, uint32_t foreground, uint32_t background) {
    // A slot number outside the valid range is skipped without a report.
    if (!IsValidColorIndex(slot)) return;
    int32_t old_foreground = 0, old_background = 0, font = 0;
    // SetColorEntry writes the font together with the colors, so the entry is read first to hand
    // its font back unchanged.
    GetColorEntry(slot, &old_foreground, &old_background, &font);
    SetColorEntry(slot, int32_t(foreground), int32_t(background), font);
}

}  // namespace

// The reference stays valid for the life of the process, but LoadSystemColors changes what it
// refers to. Copy a color that must outlast a reload.
const SystemColorTable& GetSystemColorTable() {
    CachedTable& cache = Cache();
    if (!cache.loaded) {
        cache.colors = ReadSystemColors();
        cache.loaded = true;
    }
    return cache.colors;
}

void LoadSystemColors() {
    CachedTable& cache = Cache();
    cache.colors = ReadSystemColors();
    cache.loaded = true;
    const uint32_t text = MapObjectSystemColor(kSysColorWindowText);
    const uint32_t window = MapObjectSystemColor(kSysColorWindow);
    SetSlot(kSlotListText, text, window);
    SetSlot(kSlotViewText, text, window);
    const uint32_t selected_text = MapObjectSystemColor(kSysColorHighlightText);
    const uint32_t selected = MapObjectSystemColor(kSysColorHighlight);
    SetSlot(kSlotListSelectedText, selected_text, selected);
    SetSlot(kSlotListSelected, selected_text, selected);
}

uint32_t MapObjectSystemColor(uint32_t value) {
    switch (value) {
        case kSysColorWindow:
        case kSysColorAltWindow:
            // The background comes from the entry-field color; the table's own window entry is not
            // used here.
            return GetSystemColorTable().entry_field;
        case kSysColorWindowText:
        case kSysColorAltWindowText:
            return kBlack;
        case kSysColorHighlight:
            return GetSystemColorTable().highlight_background;
        case kSysColorHighlightText:
            return GetSystemColorTable().highlight_foreground;
        case kSysColorButtonFace:
            return GetSystemColorTable().button_face;
        case kSysColorGreyText:
            return kGreyTextColor;
        default:
            return value;
    }
}

uint32_t GetDialogColor(const WindowRecord* object, int32_t property) {
    const auto value = uint32_t(Property(object, property));
    if (value == kSysColorWindow) return GetSystemColorTable().dialog_background;
    if (value == kSysColorWindowText) return kBlack;
    return MapObjectSystemColor(value);
}

uint32_t GetLabelColor(const WindowRecord* object, int32_t property) {
    const auto value = uint32_t(Property(object, property));
    if (value == kSysColorWindow) return GetSystemColorTable().dialog_background;
    // Unlike the fixed black of dialogs, this text color follows the user's scheme.
    if (value == kSysColorWindowText) return GetSystemColorTable().static_text;
    return MapObjectSystemColor(value);
}

uint32_t GetObjectColor(const WindowRecord* object, int32_t property) {
    switch (object->object_type) {
        case kTypeForm:
        case kTypeCheckBox:
        case kTypeRadioButton:
        case kTypeFrame:
            return GetDialogColor(object, property);
        case kTypeLabel:
            return GetLabelColor(object, property);
        default:
            return MapObjectSystemColor(uint32_t(Property(object, property)));
    }
}

}  // namespace desktop
