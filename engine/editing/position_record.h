// PositionRecord: one place in a buffer. Views of windows, detached views, a buffer's home
// position, selection ends and bookmark marks are all position records, kept in the position
// handle table; the record's first word is its own handle.
//
// Kinds, told apart by the links:
//   window view     window ring links set (a real ring), window id >= 0, in the buffer ring
//   detached view   in the buffer ring, window ring holding only itself, window id -1
//   home position   window_next == HomePositionMarker(), window id -1, in the buffer ring
//   selection end   in the buffer ring while shown, never in a window ring
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct BufferRecord;

struct PositionRecord {
    int32_t id;  // own handle in the position table

    // The line position kept by text storage.
    int32_t block;        // block index of the line's first piece
    int32_t line_offset;  // byte offset of the line in that block's text
    int32_t line_index;   // 0, -1, -2, ...
    int64_t block_base;   // buffer byte offset of the block's first byte (past 2 GiB too)

    // The six display words, copied whole between a view and its buffer's home position
    // (CopyDisplayWords); they stay adjacent and in this order.
    int32_t column;        // cursor column, 0-based, tabs expanded
    int32_t cursor_row;    // screen row of the cursor in the window
    int32_t left_edge;     // horizontal scroll offset in pixels
    int32_t hex_display;   // used by hex display
    int32_t display_word;  // used by the display
    int32_t row_hint;      // -1 unset; a fixed cursor row requested by the macros

    int32_t line_number;  // -1 = not known yet
    BufferRecord* buffer;
    uint8_t column_follows_text;  // 1 for views and character-selection ends
    uint8_t selection_type;       // 0 none
    uint8_t selection_flags;
    uint8_t mark_kind;  // 0 for views and plain positions

    // Window ring of views; HomePositionMarker() in window_next marks a home position.
    PositionRecord* window_next;
    PositionRecord* window_prev;
    // The buffer's ring of positions; null when not linked.
    PositionRecord* buffer_next;
    PositionRecord* buffer_prev;

    int32_t window_id;  // the window this view belongs to; -1 none
    uint32_t refresh_flags;
    int32_t hex_top;
    int32_t hex_word;
    uint8_t hex_digit;  // cursor on the low hex digit
    uint8_t hex_flag;

    // The window's top while it does not follow the cursor (after scrolling by scroll bar or
    // command): the top line as a point (the offset of the nearest line at or above it with
    // text, and the empty lines after that line; hex views: the top byte offset, no empty
    // lines) and the left column or pixel. detached_left is -1 while the top follows the
    // cursor; the point stays as last stored.
    int64_t top_point_offset;
    int32_t top_point_down;
    int32_t detached_left;
    // Hex views while the top follows the cursor: the first visible column; and the pane the
    // cursor is in (1 the digits, 0 the characters).
    int32_t hex_left;
    uint8_t hex_pane;
};

inline constexpr int kDisplayWordCount = 6;

// The value stored in window_next of a buffer's home position. It is a distinct address that
// no real record has, so it never compares equal to a view.
PositionRecord* HomePositionMarker();

inline bool IsHomePosition(const PositionRecord* p) {
    return p->window_next == HomePositionMarker();
}

// A view of a window: in a real window ring and owned by a window.
inline bool IsAttachedToWindow(const PositionRecord* p) {
    return p->window_next != nullptr && !IsHomePosition(p) && p->window_id >= 0;
}

inline void CopyDisplayWords(PositionRecord* dst, const PositionRecord* src) {
    dst->column = src->column;
    dst->cursor_row = src->cursor_row;
    dst->left_edge = src->left_edge;
    dst->hex_display = src->hex_display;
    dst->display_word = src->display_word;
    dst->row_hint = src->row_hint;
}

}  // namespace engine
