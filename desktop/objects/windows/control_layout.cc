/*
 * Keeps controls, combo box parts and editor views laid out in step with their properties.
 * Rectangles are stored in each object's scale mode, converted to pixels for the arithmetic and
 * converted back when stored; storing them does not move a window, which takes a separate step.
 * Combo boxes derive the places of their text, button and list from their own rectangle and font.
 * Views go from window to record, through fonts and natural size, to the screen geometry and a
 * cursor check, with layout_guard stopping nested passes. The front end reaches this code through
 * the hooks installed at the end.
 */
#include "desktop/objects/windows/control_layout.h"

#include <algorithm>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/frame_hosts.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Indexes into a combo box's combo_parts, which holds window ids; 0 marks a part that does not
// exist.
constexpr int32_t kComboButton = 0;
constexpr int32_t kComboList = 1;
constexpr int32_t kComboText = 2;
// Style 1 keeps its list in view below the text and hides the button; in the other two styles the
// list starts hidden and ShowComboList opens it.
constexpr int32_t kStyleSimple = 1;
constexpr int32_t kStyleDropDownList = 2;
constexpr int32_t kGuideColumnOption = 3;

void SetProperty(WindowRecord* object, int32_t property, int32_t value) {
    SetPropertyField(object->property_words, property, uint32_t(value));
}

// Null also when the id no longer leads to a record, so callers check each part before using it.
WindowRecord* Part(const WindowRecord* combo, int32_t which) {
    const int32_t id = combo->combo_parts[which];
    return id != 0 ? GetWindowRecord(id) : nullptr;
}

struct PixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

PixelRect ReadRect(const WindowRecord* object) {
    const int32_t mode = GetObjectScaleMode(object, 'S');
    return {TwipsToPixelsX(mode, Property(object, kPropLeft)),
            TwipsToPixelsY(mode, Property(object, kPropTop)),
            TwipsToPixelsX(mode, Property(object, kPropWidth)),
            TwipsToPixelsY(mode, Property(object, kPropHeight))};
}

// The list's height: whole lines of its own line height.
int32_t ListPartHeight(WindowRecord* combo, WindowRecord* list, int32_t style, int32_t text_h,
                       int32_t combo_h, int32_t* new_combo_h) {
    int32_t line = 0;
    CommandLineAutoHeight(list, &line);
    // The line height is a divisor below; this keeps a zero from reaching the division.
    line = std::max(1, line);
    if (style == kStyleSimple) {
        if (Property(combo, kPropAutoSize) == 0) return combo_h - (text_h + 2);
        const int32_t lines = std::max(1, (combo_h - (text_h + 2) - 4) / line);
        const int32_t height = line * lines + 4;
        *new_combo_h = height + text_h + 2;
        return height;
    }
    const int32_t pixels_per_inch = 1440 / TwipsPerPixelX();
    const int32_t lines = std::max(1, (pixels_per_inch - 4) / line);
    return line * lines + 4;
}

// The view's screen set up again from the object's properties (controls with a view).
void SetUpControlScreen(WindowRecord* object) {
    EditScreen* screen = object->edit_screen;
    const bool editor_view = Property(object, kPropListStyle) == kViewStyleEditor;
    // Read before the geometry setup, so that a plain list can get its scroll position back
    // afterwards.
    const int32_t left_column = screen->left_column;
    GeometryInputs in;
    in.text_margin = object->left_margin_pixels;
    // The lookups answer -1 for no font, but the geometry inputs take 0 in that case, here and for
    // the bold row font.
    in.font = std::max(0, GetObjectFontIndex(object));
    in.row_font = std::max(0, GetEditorControlBoldFontIndex(object));
    in.list_picture = Property(object, kPropPicture);
    in.design_size = Property(object, kPropDesignSize);
    in.indent_step = Property(object, kPropIndentStep);
    in.spacing = Property(object, kPropRowSpacing);
    in.list_mode = editor_view ? 0 : 1;
    // On failure the object keeps its earlier text_rows and text_columns.
    if (SetupEditScreenGeometry(screen, in) != kGeometryOk) return;
    // A plain list keeps its sideways scroll; editor views start at the left edge.
    screen->left_column = editor_view ? 0 : left_column;
    if (editor_view) screen->guide_column = QueryDefaultOption(kGuideColumnOption);
    object->text_rows = screen->visible_rows;
    object->text_columns = screen->visible_columns;
}

}  // namespace

void StoreObjectRect(WindowRecord* object, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t mode = GetObjectScaleMode(object, 'S');
    SetProperty(object, kPropLeft, PixelsToTwipsX(mode, x));
    SetProperty(object, kPropTop, PixelsToTwipsY(mode, y));
    SetProperty(object, kPropWidth, PixelsToTwipsX(mode, w));
    SetProperty(object, kPropHeight, PixelsToTwipsY(mode, h));
}

void LayoutComboParts(WindowRecord* combo) {
    const int32_t style = Property(combo, kPropStyle);
    if (style < 0 || style > kStyleDropDownList) return;
    WindowRecord* text = Part(combo, kComboText);
    WindowRecord* list = Part(combo, kComboList);
    if (text == nullptr || list == nullptr) return;
    // The fonts must be copied before anything is measured: the text height and the list's line
    // height below come from the parts' own font properties.
    CopyComboFont(text, combo);
    CopyComboFont(list, combo);
    const PixelRect c = ReadRect(combo);
    const int32_t text_h = CommandLineAutoHeight(text, nullptr);
    int32_t combo_h = c.h;
    int32_t button_w = 0;
    if (style != kStyleSimple) {
        // Outside the simple style the stored height is replaced by the text height plus 4, so a
        // taller combo box shrinks to its entry line.
        combo_h = text_h + 4;
        if (WindowRecord* button = Part(combo, kComboButton)) {
            button_w = PictureButtonWidth(button, Property(button, kPropPicture));
            StoreObjectRect(button, c.w - button_w, 0, button_w, text_h + 4);
        }
    }
    const int32_t text_w = style == kStyleSimple ? c.w - 4 : c.w - button_w - 2;
    StoreObjectRect(text, 2, 2, std::max(2, text_w), std::max(2, text_h));
    // The list is sized from the original height c.h, while combo_h only receives a result; in the
    // drop-down styles it keeps the value set above.
    int32_t list_h = ListPartHeight(combo, list, style, text_h, c.h, &combo_h);
    int32_t list_x = 0, list_y = text_h + 2;
    // Text and button are placed relative to the combo box, but a drop-down list is offset by the
    // combo box's own position. With the combo box at 10, 50, width 120, text height 20 and button
    // width 18, the button starts at x 102, the text is 100 wide and the list goes to 10, 72.
    if (style != kStyleSimple) {
        list_x += c.x;
        list_y += c.y;
    }
    StoreObjectRect(list, list_x, list_y, std::max(2, c.w), list_h);
    const int32_t mode = GetObjectScaleMode(combo, 'S');
    SetProperty(combo, kPropWidth, PixelsToTwipsX(mode, c.w));
    SetProperty(combo, kPropHeight, PixelsToTwipsY(mode, combo_h));
}

void ApplyComboStyle(WindowRecord* combo) {
    const int32_t style = Property(combo, kPropStyle);
    if (WindowRecord* button = Part(combo, kComboButton)) {
        SetProperty(button, kPropVisible, style != kStyleSimple ? 1 : 0);
    }
    if (WindowRecord* list = Part(combo, kComboList)) {
        SetProperty(list, kPropVisible, style == kStyleSimple ? 1 : 0);
    }
    LayoutComboParts(combo);
}

void ShowComboList(WindowRecord* list, bool show) {
    // A call that changes nothing ends here, so an open list is not placed again.
    if ((Property(list, kPropVisible) != 0) == show) return;
    // In the list's own record, entry 0 of combo_parts holds the id of the combo box, not of a
    // button.
    WindowRecord* combo = list->combo_parts[0] != 0 ? GetWindowRecord(list->combo_parts[0]) : nullptr;
    if (combo != nullptr && Property(combo, kPropStyle) == kStyleDropDownList &&
        combo->client_handle != 0) {
        InvalidateWindowRect(winsys::Hwnd(combo->client_handle), nullptr);
    }
    const winsys::Hwnd frame =
        winsys::Hwnd(list->frame_handle != 0 ? list->frame_handle : list->client_handle);
    if (!show) {
        SetProperty(list, kPropVisible, 0);
        if (frame != 0) winsys::ShowWindow(frame, false);
        return;
    }
    WindowRecord* text = combo != nullptr ? Part(combo, kComboText) : nullptr;
    TopDownRect anchor;
    // Without a text part to anchor to, the list stays hidden and its visible property stays 0.
    if (text == nullptr || !GetObjectRect(text, &anchor, false, nullptr)) return;
    const PixelRect size = ReadRect(list);
    int32_t screen_w = 0, screen_h = 0;
    GetScreenSize(&screen_w, &screen_h);
    TopDownPoint place{anchor.left, anchor.bottom - 2};
    // A list that would pass the bottom of the screen opens above the text. With the text from 700
    // to 720, a list of 84 and a screen of 768, 718 + 84 is 802, so the top becomes 616. A list
    // that ends exactly at the screen edge stays below.
    if (place.y + size.h > screen_h) place.y = anchor.top - size.h;
    TopDownPoint in_parent = place;
    const winsys::Hwnd parent =
        frame != 0 ? winsys::QueryWindow(frame, winsys::Relation::kParent) : 0;
    // The place is in screen coordinates, but the window is positioned within its parent, so any
    // parent other than the desktop needs the point mapped.
    if (parent != 0 && parent != winsys::kDesktop) {
        MapPointsTopDown(winsys::kDesktop, parent, &in_parent, 1);
    }
    if (frame != 0) SetWindowRectInParent(frame, in_parent.x, in_parent.y, size.w, size.h, 0);
    SetProperty(list, kPropVisible, 1);
    const int32_t mode = GetObjectScaleMode(list, 'S');
    // The properties take the screen position, not the mapped in_parent point.
    SetProperty(list, kPropLeft, PixelsToTwipsX(mode, place.x));
    SetProperty(list, kPropTop, PixelsToTwipsY(mode, place.y));
    if (frame != 0) winsys::ShowWindow(frame, true);
}

void LayoutObjectView(WindowRecord* object) {
    if (object->current_view == nullptr || object->edit_screen == nullptr) return;
    if (EditorPaintTarget(object) != nullptr) {
        // Editor windows keep their screen in the front end's table, in the editor's font.
        ResizeEditorScreen(object);
    } else {
        SetUpControlScreen(object);
    }
    // Comes last because the row check has to see the screen size just set.
    CheckWindowCursorRow(object);
}

void LayoutEditorViewWindow(winsys::Hwnd window) {
    WindowRecord* object = WindowObjectFromHwnd(window);
    if (object == nullptr || object->current_view == nullptr || object->layout_guard) return;
    // Resizing the frame below can lead back here through the relayout hook; the guard makes such
    // a nested call return at once. Each path on which the object survives must clear it, or the
    // view would never be laid out again.
    object->layout_guard = 1;
    if (Property(object, kPropListStyle) == kViewStyleEditor || object->object_type == kTypeMdiEditor) {
        FontKey key;
        // An MDI editor takes the shared editor font; other editor views take the font from their
        // own properties.
        if (object->object_type == kTypeMdiEditor) {
            key = EditorFontKey();
        } else {
            BuildObjectFontKey(object, &key);
        }
        if (object->edit_screen != nullptr) SetupEditorWindowFonts(object, key);
    }
    if (object->object_type == kTypeList || object->object_type == kTypeEditorControl) {
        // Read before ComputeAutoSize, which may store a new height in the properties; the
        // comparison below needs the old one.
        const PixelRect before = ReadRect(object);
        int32_t w = before.w, h = before.h;
        ComputeAutoSize(object, &w, &h, true);
        if (h != before.h && object->frame_handle != 0) {
            // Id and modified flag are saved before the resize. Afterwards the pointer is only
            // compared with the record found under the id, and not dereferenced until they match;
            // the saved flag then undoes any change the resize made to it.
            const int32_t id = object->id;
            const uint8_t modified = object->modified;
            InvalidateWindowRect(winsys::Hwnd(object->client_handle), nullptr);
            TopDownRect r;
            if (GetWindowRectInParent(winsys::Hwnd(object->frame_handle), &r)) {
                SetWindowRectInParent(winsys::Hwnd(object->frame_handle), r.left, r.top,
                                      r.right - r.left, h, 1);
            }
            // The size notices may have run macros that closed the object.
            object = GetWindowRecord(id) == object ? object : nullptr;
            if (object != nullptr) {
                object->modified = modified;
                object->repaint_pending = 0;
                object->layout_guard = 0;
            }
            return;
        }
    }
    LayoutObjectView(object);
    object->layout_guard = 0;
}

// Carries the stored rectangle over to the frame window; an object without a frame keeps its
// properties and nothing moves.
void MoveObjectWindow(WindowRecord* object) {
    if (object->frame_handle == 0) return;
    const PixelRect r = ReadRect(object);
    SetWindowRectInParent(winsys::Hwnd(object->frame_handle), r.x, r.y, r.w, r.h, 1);
}

namespace {

bool HandlesOwnPointer(const WindowRecord* window) {
    return Property(window, kPropPointer) != 0;
}

int32_t EntryHeight(const WindowRecord* object) {
    return CommandLineAutoHeight(object, nullptr);
}

// A field window that belongs to no object gives -1, the same answer as an object without a font.
int32_t FieldFont(winsys::Hwnd field) {
    const WindowRecord* object = WindowObjectFromHwnd(field);
    return object != nullptr ? GetObjectFontIndex(object) : -1;
}

}  // namespace

// Connects the front end to this layer through function pointers: resizing, view relayout, pointer
// handling, entry height and the input field's font. It also registers the API slot for the
// automatic entry height.
void InstallControlLayout() {
    ObjectWindowHooks hooks;
    hooks.handle_resize = &HandleObjectResize;
    hooks.relayout_view = &LayoutEditorViewWindow;
    hooks.own_pointer = &HandlesOwnPointer;
    hooks.entry_height = &EntryHeight;
    SetObjectWindowHooks(hooks);
    SetInputFieldFontSource(&FieldFont);
    RegisterAutoSizeApiSlot();
}

}  // namespace desktop
