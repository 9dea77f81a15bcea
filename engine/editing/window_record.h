// WindowRecord: a window or a form/control object, kept in the window handle table; a window
// id is its handle and the record's first word. Window id 0 is never given out: API calls use
// 0 for "the current window".
//
// Only the fields these records' users need today are present in the object state and the
// window display state; the object model and the display add theirs as they are built.
#pragma once

#include <cstdint>

#include "common/object_types.h"
#include "engine/storage/engine_namespace.h"

namespace desktop { struct LabelSegment; }

namespace engine {

struct PositionRecord;
struct EditScreen;

inline constexpr uint32_t kWindowHidden = 0x1;  // window flags (prop 101)
inline constexpr uint32_t kWindowCreateEventsSent = 0x2;
inline constexpr uint32_t kWindowResizeEventsSent = 0x80;
inline constexpr int kPropertyWords = 30;
inline constexpr int kAttachedFormSlots = 5;  // slots 1 to 4 used

// Read-only mode of a window (prop 237).
inline constexpr uint8_t kReadOnlyFollowDefault = 0;
inline constexpr uint8_t kReadOnlyOn = 1;
inline constexpr uint8_t kReadOnlyOff = 2;

struct WindowRecord {
    int32_t id;
    int32_t object_type;
    uint32_t frame_handle;       // prop 171
    uint32_t client_handle;      // prop 170
    WindowRecord* sibling_next;  // ring of objects with the same parent
    WindowRecord* sibling_prev;
    WindowRecord* parent;          // MDI editor windows: the MDI frame object
    WindowRecord* first_child;     // one member of the children's ring
    WindowRecord* view_ring_next;  // ring of windows that have shown a view; null = not in it
    WindowRecord* view_ring_prev;
    PositionRecord* current_view;  // null when the window shows no buffer
    void* hook;
    uint32_t property_words[kPropertyWords];

    // Object state.
    WindowRecord* template_object;
    WindowRecord* form;
    WindowRecord* text_box;
    WindowRecord* host_mdi_frame;  // set for MDI editor windows
    uint8_t modal_level;           // 0: not modal; n: the n-th modal form from the bottom
    bool* modal_loop_done;         // while the form's modal loop runs: that loop's finish flag
    uint8_t editor_control;  // 1 for editor controls
    uint8_t design_mode;
    uint8_t modified;  // changed by a macro while in design mode (prop 74)
    uint8_t created_flags[2];  // both 1 at creation

    // Window display state.
    int32_t text_rows;
    int32_t text_columns;
    int32_t left_margin_pixels;  // default option 9 converted to pixels
    uint8_t layout_flag;         // default option 15
    int32_t pending_scroll;  // lines the text scrolled under a fixed cursor row, for the display
    int32_t scroll_row;      // the cursor row that scroll kept

    uint32_t window_flags;   // kWindowHidden (prop 101)
    int16_t window_number;   // prop 85
    int32_t value_cells[2];  // props 152, 153
    void* control_data;
    uint8_t repaint_byte;  // prop 179, at least 1
    // The hooks a host or an extension library set on the window (NXCALLBACKSET types 0-5:
    // status line, got focus, lost focus, command-line operations table, message-line set and
    // get); null when not set.
    void* callback_hooks[6];
    int32_t user_data;         // NXWINSETDATA, NXWINQDATA
    int32_t setting_words[2];  // props 227, 228
    uint8_t setting_byte_236;
    uint8_t read_only_mode;  // kReadOnlyFollowDefault, kReadOnlyOn, kReadOnlyOff (prop 237)

    // Host-window state (desktop/frontend/host_windows.h). The remembered rectangle (window values
    // 133-136: x, y, width, height) and the group key of the window; for the MDI frame object
    // also its active child and the window ids of the button bars docked on sides 1-4.
    int32_t saved_rect[4];
    int32_t group_key;
    WindowRecord* active_child;
    int32_t docked_bars[4];

    // Window-object tree state (desktop/frontend/windows/window_tree.h).
    uint8_t design_visit;     // walks enter this object in design mode; 1 for a new object
    uint8_t repaint_pending;  // set when the whole client was invalidated; the paint clears it
    // The window's text cursor is kept hidden: the refresh neither places it nor marks the
    // inactive cursor's cell (0 for every window the editor makes).
    uint8_t cursor_hidden;

    // Object-model state of forms and controls (desktop/objects). The three ids of a combo box's
    // parts: its picture button, its list and its text box; in a part, the first holds the id
    // of the combo box that owns it (0 when the object is not a combo box or a part). The
    // names index of the template a form was made from or last saved to (0 = none), the id of
    // the object whose window owns a form's frame, the attached-form slot of an embedded form
    // (0 = not embedded), the window state letter ('N', 'I', 'M'; 0 before the first size),
    // and the extension library's host of a window it hosts (null = none).
    int32_t combo_parts[3];
    uint16_t template_index;
    int32_t owner_id;
    uint8_t embedded_slot;
    char window_state;
    uint8_t object_flags;  // kObjectFlag* bits
    void* api_host;
    uint8_t default_highlight;  // the default-button highlight is shown (prop 71)
    // The control of a form that last had the focus (0 = none; may name an object that is gone,
    // so it is looked up before use), and the redraw switch (prop 165) kept inverted so that a
    // new record redraws: non-zero while property changes must not repaint the object.
    int32_t last_focus_id;
    uint8_t redraw_off;
    // A form's object-name table (desktop/objects/object_name_table.h): a block of the string
    // space, 0 until the first lookup by name builds it.
    int32_t name_table;
    // The forms embedded in an MDI editor window, by slot (0 = empty; slots 1 to 4 are used,
    // slot 2 is also prop 160). An embedded form's embedded_slot names its slot here.
    int32_t attached_forms[kAttachedFormSlots];
    int32_t menu;               // the menu record shown as the window's menu bar (0 = none)
    // The text segments of a label, in order (desktop/controls/labels/label_segments.h); null when
    // it has none. Owned by the label: freed with its window.
    desktop::LabelSegment* label_segments;
    uint8_t design_selected;    // selected in the form editor (prop 73)
    int32_t combo_last_input;   // combo box: id of the part that last had input
    // Set while the object is being laid out again after a size or font change, so that the
    // re-layout it causes (a move, a WM_SIZE) does not start another one.
    uint8_t layout_guard;
    // What the window answers a click that only activated it (prop 201; 0: the window's own
    // answer, which for an editor window leaves the cursor where it was).
    uint8_t mouse_activation;

    // The row images and geometry of a window that shows rows (display/screen/edit_screen.h);
    // null until the display sets the window up. Owned by the display.
    EditScreen* edit_screen;
};

// Bits of WindowRecord::object_flags. Bits 2 and 3 are read by the view layout: with bit 2
// set, bit 3 is copied into the screen record.
inline constexpr uint8_t kObjectFlagCreateEventsSent = 0x2;
inline constexpr uint8_t kObjectFlagLayoutCopy = 0x4;
inline constexpr uint8_t kObjectFlagLayoutValue = 0x8;
inline constexpr uint8_t kObjectFlagHostOwned = 0x40;  // a window a host program owns
inline constexpr uint8_t kObjectFlagResizeEventsSent = 0x80;

inline bool IsWindowHidden(const WindowRecord* w) {
    return (w->window_flags & kWindowHidden) != 0;
}

// An MDI editor window of a host frame (it carries the host MDI frame link).
inline bool IsHostMdiChild(const WindowRecord* w) {
    return w->host_mdi_frame != nullptr;
}

}  // namespace engine
