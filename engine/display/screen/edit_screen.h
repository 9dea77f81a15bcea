// The screen record of a window that shows rows (`EditScreen`) and the image of one row
// (`ScreenLine`).
//
// A refresh builds a new image of each row that may have changed; the painter compares it with
// the previous image, paints only the differences and copies the new images over the previous
// ones. Both image arrays hold `row_count` rows (the rows that fit plus the partly visible last
// one) and are replaced together whenever the geometry is set up again (text_geometry.h).
//
// Previous images may be "unknown" (a paint covered them): x == kUnknownRowX, picture and row
// flag -1 or -2, margin color -1. An unknown field never equals a built one, so the next
// comparison repaints the row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kLineNumberWidthMax = 10;  // characters of the line-number column
inline constexpr int32_t kUnknownRowX = 0x7fffffff;
inline constexpr int32_t kColumnStopCount = 201;  // stops 0..200

// Color indexes written into row images (the painter's color pool holds the colors).
inline constexpr uint8_t kColorSelection = 1;
inline constexpr uint8_t kColorText = 2;
inline constexpr uint8_t kColorCurrentLineText = 3;
inline constexpr uint8_t kColorCurrentLineSelection = 4;
inline constexpr uint8_t kColorCursorCell = 8;
inline constexpr uint8_t kColorListMarked = 10;
inline constexpr uint8_t kColorModifiedLine = 13;
inline constexpr uint8_t kColorInsertedLine = 14;
inline constexpr uint8_t kColorLineNumber = 18;
inline constexpr uint8_t kColorString = 20;
inline constexpr uint8_t kColorComment = 21;
inline constexpr uint8_t kColorImaginaryLine = 27;
// Text of an embedded language uses each color's alternate, this much higher.
inline constexpr uint8_t kEmbeddedColorOffset = 35;

// The image of one displayed row.
struct ScreenLine {
    int32_t picture;  // margin picture (editor views), 0 none; -1/-2 unknown
    int32_t count;    // characters in the image (after horizontal scrolling, <= capacity)
    int32_t x;        // pixel x of the first character (may lie left of the text margin)
    uint8_t tail_color;   // color of the area right of the last character
    uint8_t* text;        // capacity bytes
    uint8_t* colors;      // capacity bytes, one color index per character
    int32_t picture_index;  // picture of a picture-list row (list views), 0 none
    int32_t indent_x;       // pixel x of that picture
    int32_t picture_left;   // horizontal scroll in pixels when built
    int32_t row_flag;       // 1 flagged (cursor row / selected list row); -1/-2 unknown
    char line_number[kLineNumberWidthMax];  // the line-number column, blank-padded
    int32_t margin_color;   // 0 until set; -1 unknown
    // 1 when the row's line is shown as UTF-8 (pixel_columns.h): each valid sequence is one
    // character at its first byte. Decided from the whole line, so a row cut short by its
    // capacity or the horizontal scroll keeps its line's coding.
    uint8_t utf8;
    // The cursor line's band (a color index, 0 none): characters on the plain text's
    // background are drawn on this color's background instead, so that the line stands out
    // while every character keeps its own color; characters with a background of their own
    // (selected, found) keep it.
    int32_t band_color;
};

// A row buffer holds `capacity` characters of a line shown byte by byte, and the bytes of as
// many characters of a line shown as UTF-8: such a character takes up to four bytes (a letter
// and its combining mark as many), so a UTF-8 row fills the window's width as a byte row does
// instead of ending where its bytes would.
inline constexpr int32_t kRowBytesPerCharacter = 4;

// The extra fonts of an editor window for the color entries' font indexes, built by the front
// end's editor-window font set-up and owned by the screen record from then on; the geometry
// reads its flags and keeps its increments as long as a row.
inline constexpr uint32_t kFontSetEqualWidths = 0x1;  // plain "i" and "W" equally wide
inline constexpr uint32_t kFontSetHeightsDiffer = 0x2;  // largest height in the high 16 bits
struct FontSet {
    int32_t fonts[4] = {};  // font-table indexes: plain, bold, italic, underlined
    uint32_t flags = 0;
    int32_t italic_x_offset = 0;
    int32_t default_increment = 0;
    std::vector<int32_t> increments;  // per-character increments, at least capacity entries
    int32_t has_font_index2 = 0;      // the painter's note for the row being compared
};

// Frees a row array made by AllocScreenLines (screen_line_image.h).
struct ScreenLinesDeleter {
    void operator()(ScreenLine* rows) const;
};
using ScreenLineArray = std::unique_ptr<ScreenLine, ScreenLinesDeleter>;

// Row frames.
inline constexpr int32_t kRowFramesNone = 0;
inline constexpr int32_t kRowFramesFlat = 1;
inline constexpr int32_t kRowFrames3D = 3;

// Column-stop flags (bit 0x1: no column lines; the higher bits are the header's).
inline constexpr int32_t kNoColumnLines = 0x1;

// The sizes of list pictures, scaled to the font (list views with pictures).
struct ListPictureSizes {
    int32_t width = 0;            // the whole picture strip
    int32_t half_width = 0;       // one cell of it
    int32_t text_y_offset = 0;    // text inside a row
    int32_t picture_y_offset = 0;
    int32_t indent_step = 0;      // pixels per indent level
    int32_t cell_width = 0;       // scaled cell width
    int32_t height = 0;           // scaled picture height
};

// One column of a list view's header: its caption, whether it is drawn pressed, and its width
// in pixels. The controls own the list; the painter draws it and makes the rows' column stops
// follow its widths.
struct ColumnHeader {
    const char* caption = "";
    bool pressed = false;
    int32_t width = 0;
};
struct ColumnHeaderList {
    const ColumnHeader* columns = nullptr;
    int32_t count = 0;
};

// One per window that shows rows. Geometry fields are set by SetupEditScreenGeometry; the row
// images by the row builder.
struct EditScreen {
    ScreenLineArray new_rows;
    ScreenLineArray previous_rows;
    int32_t line_number_gap = 0;      // x where the line-number text starts
    int32_t line_number_width = 0;    // characters, 0..10
    int32_t line_number_pixels = 0;   // line_number_width * character_width
    int32_t painted_line_number_width = 0;  // 0 forces the numbers to be repainted
    int32_t columns_plus_one = 0;
    int32_t row_count = 0;            // visible_rows + 1
    int32_t visible_rows = 0;
    int32_t visible_columns = 0;      // at least 2
    int32_t height = 0, width = 0;    // client size in pixels
    int32_t font_height = 0;
    int32_t font_ascent = 0;          // of the text font: places the margin picture
    int32_t line_height = 0;          // pixel pitch of the rows
    int32_t character_width = 0;      // average width of the text font
    uint32_t window = 0;              // the client window
    int32_t paint_context = 0;        // the host's presentation space of the window; 0 none
    std::unique_ptr<std::array<int32_t, 256>> width_table;
    // Widths of the characters beyond ISO-8859-1 shown so far, by code point (pixel_columns.h);
    // emptied with every set-up of the geometry, since the font may have changed.
    std::unique_ptr<std::unordered_map<char32_t, int32_t>> char_widths;
    int32_t scroll_amount = 0;
    int32_t scroll_anchor = 0;
    int32_t cursor_y_offset = 0;
    int32_t cursor_x = 0, cursor_y = 0;
    int32_t default_margin_color = 0;
    int32_t picture_column_x = 0;
    int32_t picture_width = 0, picture_height = 0;
    int32_t picture_y_offset = 0;
    int32_t picture_shrink = 0;
    int32_t setup_text_margin = 0;
    int32_t text_margin = 0;          // set-up margin + picture column + line-number column
    int32_t top = 0;
    int32_t capacity = 0;             // characters per row buffer (bytes: RowBufferBytes)
    int32_t focus_row = -1;
    int32_t painted_focus_row = -1;
    ListPictureSizes list_picture;
    uint8_t fixed_pitch = 0;
    uint8_t overhang = 0;
    uint8_t cursor_hide_count = 0;
    std::unique_ptr<std::array<uint16_t, kColumnStopCount>> column_stops;
    int32_t column_flags = 0;
    uint8_t border_style = 0;
    std::vector<int32_t> kerning_pairs;
    int32_t left_column = 0;
    int32_t painted_left_column = 0;
    int32_t row_frames = kRowFramesNone;
    int32_t frame_offset = 0;
    int32_t row_height_without_frames = 0;
    std::unique_ptr<std::array<uint8_t, 256>> glyph_table;
    std::unique_ptr<FontSet> font_set;  // made by the front end's font set-up; none: plain
    const ColumnHeaderList* column_headers = nullptr;  // list views: the header, or none
    int32_t list_mode = 0;
    int32_t guide_column = 0;

    // The text cursor (text_cursor.h).
    uint8_t cursor_exists = 0;
    int32_t default_cursor_width = 0;  // 0 until first used
    // The list picture (property 57) and the margin picture as given to the set-up.
    int32_t list_picture_number = 0;
    int32_t margin_picture = 0;
    // Widest of the lines the last row build showed (columns or pixels): the horizontal
    // scroll bar's measure.
    int32_t widest_line = 0;
    // Where the cursor stood when the top was last detached from it or moved by a scroll: the
    // view and the cursor's line and column. A detached top whose view's cursor stands elsewhere
    // at the next refresh has seen the cursor moved since, and follows it again (window_top.h
    // FollowMovedCursor). No view: nothing known, the top stays where it was put.
    struct ScrolledCursor {
        const void* view = nullptr;
        int64_t block_base = 0;
        int32_t block = 0;
        int32_t line_offset = 0;
        int32_t line_index = 0;
        int32_t column = 0;
    } scrolled_cursor;

    // Scroll bars (scroll_bars.h). The window system sets the tracking flag while the user drags
    // a thumb (nothing updates the bars meanwhile); the factors and ranges are those last handed
    // to the bars, for mapping a thumb position back.
    uint8_t scroll_tracking = 0;
    uint8_t vertical_line_mode = 0;
    int32_t vertical_factor = 1;
    int32_t vertical_range = 0;
    int32_t horizontal_factor = 1;
    int32_t horizontal_range = 0;

    // Hex views (hex_view.h): groups of four bytes per row (a window property); whether the
    // line-number column is the hex offset column, put there by the refresh.
    int32_t hex_groups = 4;
    uint8_t hex_offset_column = 0;

    // The buffer (its id) and its line-number digits the line-number column was last sized
    // from; -1 digits when the column has not been sized from a text buffer since the window
    // last showed hex (refresh_cycle.cc).
    int32_t line_number_sized_buffer = 0;
    int32_t line_number_sized_digits = -1;

    // The color set the window paints with (a window property: 0 the base colors, 1 their
    // alternates; color_sets.h).
    uint8_t color_set = 0;
};

}  // namespace engine
