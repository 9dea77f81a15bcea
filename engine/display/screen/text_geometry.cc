/*
 * Turns a window's fonts, pictures, border and client size into the pixel layout its rows are
 * drawn with, and keeps that layout in the EditScreen record. InitEditScreen opens the paint
 * context that the set-up measures fonts through, the set-up fills the record, and FreeEditScreen
 * gives everything back. The margin and column-stop functions then adjust the finished record in
 * place, without measuring fonts again, so they rely on the character width and line height stored
 * by the last set-up. ComputeLineHeight repeats only the height part and touches no record.
 * Failures come back as return values: kGeometryNoMemory, or a height of 0.
 */
#include "engine/display/screen/text_geometry.h"

#include <algorithm>
#include <new>

#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_cursor.h"

namespace engine {

namespace {

// The width in pixels the line-number column keeps besides its characters: 35 twips.
constexpr int32_t kLineNumberGapTwips = 35;
// Points are 20 twips.
constexpr int32_t kTwipsPerPoint = 20;
// The most characters a row buffer holds (far beyond any screen).
constexpr int64_t kCapacityMax = 1 << 20;

// Picture indexes above this name no picture.
constexpr int32_t kPictureIndexMax = 32000;

// Whether the painter may scroll windows (EnableWindowScrolling): off until the engine has
// started, then on until the program shuts down.
struct WindowScrolling {
    bool enabled = false;
};
// One switch for the whole process, not one per screen.
WindowScrolling g_window_scrolling;

// Truncates toward zero: 35 twips at 15 per pixel give 2 pixels. A zero or negative divisor hands
// the twips back unchanged instead of dividing by it.
int32_t TwipsToPixels(int32_t twips, int32_t twips_per_pixel) {
    return twips_per_pixel > 0 ? twips / twips_per_pixel : twips;
}

// Without a host the default ScreenTwips serve, so the line-number arithmetic still gets a value.
ScreenTwips HostTwips() {
    ScreenHost* host = CurrentScreenHost();
    return host != nullptr ? host->Twips() : ScreenTwips{};
}

// Adding half a point before dividing rounds to the nearest: 13 pixels at 15 twips are 195 twips,
// and 205 / 20 gives 10 points.
int32_t PixelsToPoints(int32_t pixels, const ScreenTwips& twips) {
    return (pixels * twips.exact_x + kTwipsPerPoint / 2) / kTwipsPerPoint;
}

// Scales a size given at the design point size to the font's point size.
int32_t ScaleToFont(int32_t value, int32_t point_size, int32_t design_size) {
    // The product is formed in 64 bits so that it cannot overflow before the division. The design
    // size must not be 0; both callers test for that first. A value of 16 designed at 8 points
    // becomes 24 for a 12-point font.
    return int32_t(int64_t(value) * point_size / design_size);
}

// The row font's point size as the design scaling measures it: the height less the internal
// leading minus 1.
int32_t RowFontPoints(const TextFontMetrics& row, const ScreenTwips& twips) {
    // A leading of 0 stays 0 rather than becoming -1. With height 16 and leading 3, 14 pixels are
    // measured, which at 15 twips per pixel is 11 points.
    const int32_t leading = row.internal_leading >= 1 ? row.internal_leading - 1 : 0;
    return PixelsToPoints(row.height - leading, twips);
}

// The fonts of a set-up: the text font and the font that decides the row height.
struct SetupFonts {
    TextFontMetrics font;
    TextFontMetrics row;
};

// Reads both fonts; false when the host cannot.
bool ReadFonts(ScreenHost* host, int32_t context, const GeometryInputs& in, SetupFonts* out) {
    // Either read failing fails the pair, and the output may then be half filled, so callers give
    // up or replace both fonts.
    if (!host->ReadFont(context, in.row_font != 0 ? in.row_font : in.font, &out->row)) return false;
    if (!host->ReadFont(context, in.font, &out->font)) return false;
    return true;
}

// One font serves both roles here, so a separate row font no longer counts once the fallback is
// taken.
bool ReadFallbackFonts(ScreenHost* host, int32_t context, SetupFonts* out) {
    if (!host->ReadFallbackFont(context, &out->font)) return false;
    out->row = out->font;
    return true;
}

// Tests the row height with spacing included, so the spacing can lift a tiny font over the limit;
// the average width is tested on its own.
bool Unusable(int32_t row_height, const TextFontMetrics& font) {
    return row_height < 2 || font.average_width < 2;
}

// Narrowest of the sample characters a proportional row is sized by; never 0.
int32_t NarrowestSample(const TextFontMetrics& font) {
    // Only ':', 'i' and 'l' are looked at, so this is an estimate and not the minimum of the whole
    // table. The floor of 1 matters because the capacity calculation divides by the result.
    int32_t narrowest = font.widths[':'];
    for (uint8_t c : {uint8_t('i'), uint8_t('l')}) {
        narrowest = std::min(narrowest, font.widths[c]);
    }
    return std::max(narrowest, 1);
}

// What a tab that reaches a row shows: itself while column stops split the columns at tabs
// (the painter needs it), else a blank. Tabs reach rows unexpanded only past the last column
// where tabs expand; there each is one column wide, a blank, never a stand-in glyph.
uint8_t TabGlyph(const EditScreen& screen) {
    return screen.column_stops ? uint8_t('\t') : uint8_t(' ');
}

// Reads the width table already stored in the screen, so that table must be in place first. The
// tab is set after the loop because its entry does not depend on its width.
void FillGlyphTable(EditScreen* screen) {
    std::array<uint8_t, 256>& glyphs = *screen->glyph_table;
    const std::array<int32_t, 256>& widths = *screen->width_table;
    for (int c = 0; c < 256; ++c) glyphs[c] = widths[c] != 0 ? uint8_t(c) : uint8_t('?');
    glyphs['\t'] = TabGlyph(*screen);
}

// Marks only the rows' attributes, not their text. The loop trusts row_count to match the length
// of previous_rows, so both must be stored before the call.
void MarkPreviousRowsUnknown(EditScreen* screen) {
    ScreenLine* rows = screen->previous_rows.get();
    for (int32_t i = 0; i < screen->row_count; ++i) {
        rows[i].x = kUnknownRowX;
        rows[i].picture = -1;
        rows[i].row_flag = -1;
        rows[i].margin_color = -1;
    }
}

// Never fewer than 2, even when the margin is wider than the window. A width of 640 with margin 24
// and 8-pixel characters gives 77 columns.
int32_t VisibleColumns(const EditScreen& screen) {
    if (screen.character_width <= 0) return 2;
    return std::max(2, (screen.width - screen.text_margin) / screen.character_width);
}

}  // namespace

// The order of the tests settles combined bits: a style of 0x12 gives 5, because 0x10 is asked
// before 0x2.
int32_t BorderInset(int32_t border) {
    if (border & 0x10) return 5;
    if (border & 0x20) return 3;
    if (border & (0x4 | 0x8)) return 2;
    if (border & 0x2) return 1;
    return 0;
}

int InitEditScreen(EditScreen* screen, uint32_t window, GeometryInputs inputs) {
    *screen = EditScreen{};
    // The assignment above overwrites the old paint context number without closing it, so a record
    // already in use must go through FreeEditScreen first. If the set-up below fails, the new
    // context stays in the record for FreeEditScreen to close.
    screen->window = window;
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr) return kGeometryNoMemory;
    screen->paint_context = host->OpenPaintContext(window);
    if (screen->paint_context == 0) return kGeometryNoMemory;
    inputs.capacity_hint = -1;
    return SetupEditScreenGeometry(screen, inputs);
}

// Takes the inputs by value because the first step normalises them. Results are gathered in
// locals, and the geometry fields are written only after the last error return.
int SetupEditScreenGeometry(EditScreen* screen, GeometryInputs in) {
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr) return kGeometryNoMemory;
    const ScreenTwips twips = host->Twips();
    const bool list = in.list_mode != 0;

    // 1. Margins, indents and spacing.
    if (list) {
        in.frame_option = false;
        in.margin_picture = 0;
        // The margin is in pixels and the step in twips, so it is multiplied here and divided back
        // below: 4 pixels at 15 twips become 60 twips and then 4 pixels again.
        if (in.indent_step == 0) in.indent_step = in.text_margin * twips.layout_x;
    }
    in.indent_step = std::max(in.indent_step, 0);
    in.spacing = std::max(in.spacing, 0);
    // The indent step now supplies the left distance, so keeping the text margin as well would
    // count it twice.
    if (list && in.indent_step > 0) in.text_margin = 0;
    int32_t indent_step = TwipsToPixels(in.indent_step, twips.layout_x);
    int32_t spacing = TwipsToPixels(in.spacing, twips.layout_y);

    // 2. The list picture: a strip of two cells (mask and image).
    int32_t picture_width = 0, picture_height = 0;
    if (in.list_picture != 0) GetPictureSize(in.list_picture, &picture_width, &picture_height);
    int32_t cell_width = picture_width / 2;

    // 3, 4. Fonts.
    SetupFonts fonts;
    if (!ReadFonts(host, screen->paint_context, in, &fonts)) return kGeometryNoMemory;
    auto apply_font_set = [&] {
        // The font set carries its own row height in the upper 16 bits of its flags. This is a
        // lambda because reading the fallback fonts overwrites the row height, and the override
        // has to be applied again.
        if (screen->font_set != nullptr && (screen->font_set->flags & kFontSetHeightsDiffer)) {
            fonts.row.height = int32_t(screen->font_set->flags >> 16);
        }
    };
    apply_font_set();

    // 5. Design scaling of the list picture and the spacings.
    if (in.list_picture != 0 && in.design_size > 0) {
        const int32_t points = RowFontPoints(fonts.row, twips);
        cell_width = ScaleToFont(cell_width, points, in.design_size);
        picture_height = ScaleToFont(picture_height, points, in.design_size);
        indent_step = ScaleToFont(indent_step, points, in.design_size);
        spacing = ScaleToFont(spacing, points, in.design_size);
    }

    // 6. Row height, with the fallback font for an unusable one.
    int32_t row_height = spacing + fonts.row.height;
    if (Unusable(row_height, fonts.font)) {
        if (!ReadFallbackFonts(host, screen->paint_context, &fonts)) return kGeometryNoMemory;
        apply_font_set();
        row_height = spacing + fonts.row.height;
    }
    // Leaves at least 2 spare pixels around the picture: a 16-pixel picture in a 15-pixel row
    // makes the row 18 high, with the text and the picture each 1 pixel down.
    if (in.list_picture != 0) row_height = std::max(row_height, picture_height + 2);
    // Both offsets centre within the height before any frame or column line is added, so they must
    // be computed ahead of step 7.
    const int32_t text_y_offset = (row_height - fonts.row.height) / 2;
    const int32_t picture_y_offset = (row_height - picture_height) / 2;

    // 7. Row frames and column lines.
    const int32_t row_height_without_frames = row_height;
    int32_t row_frames = kRowFramesNone;
    int32_t frame_offset = 0;
    // A list view had its frame option cleared above, so with column lines it takes the single
    // extra pixel. A flat frame adds no height, and it is also what an editor view with stops gets
    // when kNoColumnLines is set.
    if (screen->column_stops && !(screen->column_flags & kNoColumnLines)) {
        if (in.frame_option) {
            row_height += 3;
            frame_offset = 3;
            row_frames = kRowFrames3D;
        } else {
            row_height += 1;
        }
    } else if (in.frame_option && !list) {
        row_frames = kRowFramesFlat;
    }

    // 8. The margin picture: half its width, shrunk by 2 until it fits the row.
    int32_t margin_width = 0, margin_height = 0, shrink = 0;
    if (!list && in.margin_picture != 0) {
        GetPictureSize(in.margin_picture, &margin_width, &margin_height);
        margin_width /= 2;
        // Width and height lose the same 2 pixels each round. A picture 21 high with a half width
        // of 16 in a row of 16 goes through 19 and 17 to 15, ending 10 wide with a shrink of 3.
        while (margin_height > row_height) {
            margin_height = std::max(margin_height - 2, 0);
            margin_width = std::max(margin_width - 2, 0);
            ++shrink;
        }
    }
    // Puts the picture's bottom edge on the text's baseline; one taller than the ascent starts at
    // the top of the row instead.
    const int32_t margin_y_offset = std::max(0, frame_offset + fonts.font.ascent - margin_height);

    // 9. The client area inside the border.
    const ClientArea client = host->QueryClientArea(screen->window, list);
    const int32_t inset = BorderInset(in.border);
    const int32_t inner_left = inset, inner_top = inset;
    // Clamping keeps a window smaller than its own border at zero size, so no negative width
    // reaches the calculations below.
    const int32_t inner_right = std::max(inner_left, client.width - inset);
    const int32_t inner_bottom = std::max(inner_top, client.height - inset);
    // A visible list header replaces both the border inset and the extra top pixels; they are not
    // added to it.
    const int32_t top = list && client.header_height > 0 ? client.header_height : inner_top + in.top;
    int32_t text_margin = inner_left + in.text_margin;
    int32_t usable = inner_bottom - top;
    if (row_frames == kRowFrames3D) {
        usable -= frame_offset;
        text_margin += frame_offset;
    }
    const int32_t average = fonts.font.average_width;
    int32_t visible_rows = row_height > 0 ? std::max(usable, 0) / row_height : 0;
    int32_t visible_columns = average > 0 ? (inner_right - text_margin) / average : 0;

    // 10. Capacity.
    const int32_t inner_width = inner_right - inner_left;
    int64_t wanted;
    // Fixed pitch ignores the hint: 640 pixels at 8 each give 81 characters. A proportional font
    // whose narrowest sample is 3 wide gets 2 * (213 + 1) = 428.
    if (fonts.font.fixed_pitch) {
        wanted = inner_width / std::max(average, 1) + 1;
    } else if (in.capacity_hint <= 0) {
        wanted = 2 * (int64_t(inner_width) / NarrowestSample(fonts.font) + 1);
    } else {
        wanted = in.capacity_hint;
    }
    if (screen->column_stops) wanted = std::max<int64_t>(wanted * 2, 400);
    // Rows too long to hold are refused like any other shortage.
    if (wanted > kCapacityMax) return kGeometryNoMemory;
    int32_t capacity = int32_t(wanted);

    // 11. Limits.
    if (in.max_rows > 0) visible_rows = std::min(visible_rows, in.max_rows - 1);
    // A limit of 10 allows 9 visible rows, because one more is added for row_count. Only a limit
    // of exactly 1 permits no visible row; otherwise at least one is kept, however small the
    // window is.
    visible_rows = std::max(visible_rows, in.max_rows == 1 ? 0 : 1);
    visible_columns = std::max(visible_columns, 2);
    capacity = std::max(capacity, 2);

    // 12. Everything that can fail first, then replace.
    const int32_t row_count = visible_rows + 1;
    // Local owners hold the new arrays, so an error return frees them and the screen keeps its old
    // ones.
    ScreenLineArray new_rows(AllocScreenLines(row_count, capacity));
    ScreenLineArray previous_rows(AllocScreenLines(row_count, capacity));
    auto widths = std::unique_ptr<std::array<int32_t, 256>>(new (std::nothrow)
                                                                std::array<int32_t, 256>);
    auto char_widths = std::unique_ptr<std::unordered_map<char32_t, int32_t>>(
        new (std::nothrow) std::unordered_map<char32_t, int32_t>);
    if (!new_rows || !previous_rows || !widths || !char_widths) return kGeometryNoMemory;
    if (!screen->glyph_table) {
        screen->glyph_table.reset(new (std::nothrow) std::array<uint8_t, 256>);
        if (!screen->glyph_table) return kGeometryNoMemory;
    }
    // The increments only ever grow here, and added entries take the default increment. The array
    // must cover a full row buffer, hence the comparison with the capacity.
    if (screen->font_set != nullptr &&
        screen->font_set->increments.size() < size_t(capacity)) {
        try {
            screen->font_set->increments.resize(size_t(capacity),
                                                screen->font_set->default_increment);
        } catch (const std::bad_alloc&) {
            return kGeometryNoMemory;
        }
    }
    *widths = fonts.font.widths;
    // A tab shown as a blank is as wide as one (proportional rows measure by this table).
    if ((*widths)['\t'] == 0) (*widths)['\t'] = (*widths)[' '];
    screen->new_rows = std::move(new_rows);
    screen->previous_rows = std::move(previous_rows);
    screen->width_table = std::move(widths);
    // The new map is empty, which drops the character widths gathered for the previous font.
    screen->char_widths = std::move(char_widths);
    screen->fixed_pitch = fonts.font.fixed_pitch ? 1 : 0;
    // Must come after the width table has been moved in, since it reads the widths from the
    // screen.
    FillGlyphTable(screen);
    screen->kerning_pairs = fonts.font.kerning_pairs;

    // 13. Store.
    screen->line_number_width = 0;
    // The margin stored below contains no line-number column, so the counts return to 0 with it. A
    // later SetLineNumberWidth then adds the column without first subtracting one that is no
    // longer there.
    screen->line_number_pixels = 0;
    screen->painted_line_number_width = 0;
    screen->border_style = uint8_t(in.border);
    screen->visible_rows = visible_rows;
    screen->visible_columns = visible_columns;
    screen->row_count = row_count;
    screen->columns_plus_one = visible_columns + 1;
    screen->height = inner_bottom - inner_top;
    screen->width = inner_width;
    screen->font_height = fonts.font.height;
    screen->font_ascent = fonts.font.ascent;
    screen->line_height = row_height;
    screen->character_width = average;
    screen->capacity = capacity;
    screen->text_margin = text_margin;
    // Keeps the margin as computed here, while text_margin moves with the line-number column and
    // SetTextLeftMargin.
    screen->setup_text_margin = text_margin;
    screen->top = top;
    screen->focus_row = -1;
    screen->painted_focus_row = -1;
    // The first two values are the unscaled strip and cell widths; the indent step, cell width and
    // height at the end carry the design scaling.
    screen->list_picture = ListPictureSizes{picture_width,    picture_width / 2, text_y_offset,
                                            picture_y_offset, indent_step,       cell_width,
                                            picture_height};
    screen->overhang = fonts.font.overhang && fonts.font.italic ? 1 : 0;
    screen->row_frames = row_frames;
    screen->frame_offset = frame_offset;
    screen->row_height_without_frames = row_height_without_frames;
    screen->default_margin_color = in.margin_color;
    screen->margin_picture = in.margin_picture;
    screen->picture_width = margin_width;
    screen->picture_height = margin_height;
    screen->picture_shrink = shrink;
    screen->picture_y_offset = margin_y_offset;
    screen->picture_column_x = in.margin_picture != 0 ? 1 : 0;
    screen->list_picture_number = in.list_picture;
    screen->list_mode = in.list_mode;
    MarkPreviousRowsUnknown(screen);
    return kGeometryOk;
}

void FreeEditScreen(EditScreen* screen) {
    DestroyTextCursor(screen);
    ScreenHost* host = CurrentScreenHost();
    if (host != nullptr && screen->paint_context != 0) host->ClosePaintContext(screen->paint_context);
    // Zeroed so that a second call does not close the same context again.
    screen->paint_context = 0;
    screen->font_set.reset();
    screen->glyph_table.reset();
    screen->kerning_pairs.clear();
    screen->new_rows.reset();
    screen->previous_rows.reset();
    screen->width_table.reset();
    screen->char_widths.reset();
    screen->column_stops.reset();
    // Keeps the count in step with the freed arrays, so a loop over the rows visits none.
    screen->row_count = 0;
}

// A result of 0 means that there was no host or that the fonts could not be read.
int32_t ComputeLineHeight(int32_t context, GeometryInputs in, bool column_stops) {
    ScreenHost* host = CurrentScreenHost();
    if (host == nullptr) return 0;
    const ScreenTwips twips = host->Twips();
    int32_t spacing = TwipsToPixels(std::max(in.spacing, 0), twips.layout_y);
    int32_t picture_width = 0, picture_height = 0;
    if (in.list_picture != 0) GetPictureSize(in.list_picture, &picture_width, &picture_height);
    SetupFonts fonts;
    if (!ReadFonts(host, context, in, &fonts)) return 0;
    if (in.list_picture != 0 && in.design_size > 0) {
        const int32_t points = RowFontPoints(fonts.row, twips);
        picture_height = ScaleToFont(picture_height, points, in.design_size);
        spacing = ScaleToFont(spacing, points, in.design_size);
    }
    auto height_of = [&] { return fonts.row.height + fonts.row.external_leading + spacing; };
    int32_t row_height = height_of();
    // When the fallback cannot be read either, the first height stands; the set-up refuses in that
    // case.
    if (Unusable(row_height, fonts.font) && ReadFallbackFonts(host, context, &fonts)) {
        row_height = height_of();
    }
    if (in.list_picture != 0) row_height = std::max(row_height, picture_height + 2);
    // The conditional applies to the added amount: a 16-pixel row becomes 19 for a framed editor
    // view and 17 otherwise.
    if (column_stops) row_height += in.frame_option && in.list_mode == 0 ? 3 : 1;
    return row_height;
}

void GetPictureSize(int32_t picture, int32_t* width, int32_t* height) {
    *width = *height = 0;
    ScreenHost* host = CurrentScreenHost();
    // The zeros written above stand for a refused index, so callers can use the sizes without
    // checking.
    if (host == nullptr || picture <= 0 || picture > kPictureIndexMax) return;
    host->PictureSize(picture, width, height);
}

void EnableWindowScrolling() {
    g_window_scrolling.enabled = true;
}
void DisableWindowScrolling() {
    g_window_scrolling.enabled = false;
}
bool WindowScrollingEnabled() {
    return g_window_scrolling.enabled;
}

// ---- Margins.

void SetTextLeftMargin(EditScreen* screen, int32_t x) {
    // The position must include the line-number column when one is shown, because
    // SetLineNumberWidth later subtracts that column's width from it.
    screen->text_margin = x;
    screen->visible_columns = VisibleColumns(*screen);
    screen->columns_plus_one = screen->visible_columns + 1;
}

// Uses the picture's unshrunk half width plus 3 pixels: a strip 32 wide needs 19, and no picture
// still gives 3.
int32_t MarginPictureWidth(const EditScreen&, int32_t picture) {
    int32_t width = 0, height = 0;
    GetPictureSize(picture, &width, &height);
    return width / 2 + 3;
}

// Shrinks as the set-up does, but against the stored line height, and leaves the text margin to
// the caller. Picture 0 clears only the number, the shrink and the width; the old height and
// offset remain, so test the width or the number.
void SetMarginPicture(EditScreen* screen, int32_t picture) {
    screen->margin_picture = picture;
    screen->picture_shrink = 0;
    if (picture == 0) {
        screen->picture_width = 0;
        return;
    }
    int32_t width = 0, height = 0;
    GetPictureSize(picture, &width, &height);
    width /= 2;
    while (height > screen->line_height) {
        height = std::max(height - 2, 0);
        width = std::max(width - 2, 0);
        ++screen->picture_shrink;
    }
    screen->picture_width = width;
    screen->picture_height = height;
    screen->picture_y_offset = std::max(0, screen->frame_offset + screen->font_ascent - height);
}

// Five characters of 8 pixels plus the gap of 2 at 15 twips make 42. Zero characters still yield
// the gap, so callers must test for a hidden column themselves.
int32_t LineNumberColumnWidth(const EditScreen& screen) {
    return screen.character_width * screen.line_number_width +
           TwipsToPixels(kLineNumberGapTwips, HostTwips().exact_x);
}

void SetLineNumberWidth(EditScreen* screen, int32_t chars) {
    chars = std::clamp(chars, 0, kLineNumberWidthMax);
    if (chars == screen->line_number_width) return;
    // The margins are repainted whole at the next paint: the numbers are drawn afresh.
    screen->painted_line_number_width = 0;
    // The old column has to come off before the new count is stored, because LineNumberColumnWidth
    // reads the count from the screen. Going from 5 to 6 characters of 8 pixels takes 42 off a
    // margin of 60 and adds 50, giving 68.
    if (screen->line_number_width != 0) {
        const int32_t old = LineNumberColumnWidth(*screen);
        screen->text_margin -= old;
        screen->picture_column_x -= old;
    }
    screen->line_number_width = chars;
    if (chars != 0) {
        const int32_t added = LineNumberColumnWidth(*screen);
        screen->text_margin += added;
        screen->picture_column_x += added;
        screen->line_number_gap = TwipsToPixels(kLineNumberGapTwips, HostTwips().exact_x);
        screen->line_number_pixels = chars * screen->character_width;
    } else {
        screen->line_number_pixels = 0;
    }
    screen->visible_columns = VisibleColumns(*screen);
    screen->columns_plus_one = screen->visible_columns + 1;
}

// ---- Column stops.

void SetColumnStop(EditScreen* screen, int32_t index, int32_t value) {
    // Setting the flags does not create the stops. Neither flags nor stops change the row height
    // or capacity here; those follow at the next set-up.
    if (index == -1) {
        screen->column_flags = value;
        return;
    }
    if (index < 0 || index >= kColumnStopCount) return;
    if (!screen->column_stops) {
        // The braces zero the array, so a stop that was never set reads as 0. If the allocation
        // fails, the value is dropped silently.
        screen->column_stops.reset(new (std::nothrow) std::array<uint16_t, kColumnStopCount>{});
        if (!screen->column_stops) return;
        if (screen->glyph_table) (*screen->glyph_table)['\t'] = '\t';
    }
    (*screen->column_stops)[size_t(index)] = uint16_t(value);
}

// Despite its name this can change the screen: -2 frees the stops, and the reset must precede
// TabGlyph, which looks at whether they exist. The flags word survives that.
int32_t GetColumnStop(EditScreen* screen, int32_t index) {
    if (index == -1) return screen->column_flags;
    if (index == -2) {
        screen->column_stops.reset();
        if (screen->glyph_table) (*screen->glyph_table)['\t'] = TabGlyph(*screen);
        return 0;
    }
    // A 0 is ambiguous: it may be a stored stop, an index out of range or a screen without stops.
    if (index < 0 || index >= kColumnStopCount || !screen->column_stops) return 0;
    return (*screen->column_stops)[size_t(index)];
}

}  // namespace engine
