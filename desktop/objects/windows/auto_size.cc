/*
 * Works out how large an object must be for its content and stores the result in its width and
 * height properties. AutoSizeObject reads the stored size as pixels, ComputeAutoSize picks a rule
 * by object type and changes one or both numbers, and StoreObjectSize converts them back to the
 * object's scale mode. Labels and combos store their size in their own layout step and are then
 * read back. Text heights come from ViewLineHeight, with the font's own measure as the fallback
 * when it returns 0. Label text is measured through hooks, which must be installed first; without
 * them a label keeps its size.
 */
#include "desktop/objects/windows/auto_size.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/display/screen/screen_host.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "winsys/base/constants.h"
#include "winsys/core/font.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Spacing used when the font measure gives none; at 15 twips per pixel it is a little under 5
// pixels.
constexpr int32_t kLeadingTwips = 70;
// In pixels. It replaces a height that came out as zero or less and is not a general minimum.
constexpr int32_t kSmallestEntry = 16;
// Unlike the value above, this is a true minimum, for an entry whose parent is a combo.
constexpr int32_t kSmallestComboEntry = 20;
constexpr int32_t kLabelFaceMax = 32;
// A cell count outside 1 to 200 is treated as one cell.
constexpr int32_t kMaxCells = 200;

// Image styles.
constexpr int32_t kImageVerticalBar = 7;
constexpr int32_t kImageHorizontalBar = 8;
constexpr int32_t kImageVerticalLine = 9;
constexpr int32_t kImageHorizontalLine = 10;
constexpr int32_t kImageCaptioned = 4;
constexpr int32_t kImageCaptionedAlt = 13;

// The label renderer's hooks (installed once at start by the controls layer).
LabelSizeHooks& Hooks() {
    // Built on first use, so it is ready even if another file's static setup calls it early.
    static LabelSizeHooks hooks;
    return hooks;
}

// Any value but 0 counts as set, so this also serves properties with several values, such as the
// border style.
bool Flag(const WindowRecord* object, int32_t property) {
    return Property(object, property) != 0;
}

// The mode the object's own position and size are stored in. Reading and storing a size must both
// use it, or the size would change on each pass.
int32_t ScaleMode(const WindowRecord* object) {
    return GetObjectScaleMode(object, 'S');
}

// The type is tested first because a nonzero first entry marks a part only on objects that are not
// combos themselves.
bool IsComboPart(const WindowRecord* object) {
    return object->object_type != kTypeCombo && object->combo_parts[0] != 0;
}

bool InsideCombo(const WindowRecord* object) {
    return object->parent != nullptr && object->parent->object_type == kTypeCombo;
}

// 2 x (border height + 1) for an object with a border (property 16), else 0.
int32_t EntryBorder(const WindowRecord* object) {
    // Counts both the upper and the lower border: a border height of 1 gives 2 * (1 + 1) = 4
    // pixels.
    return Flag(object, kPropBorderStyle) ? 2 * (QuerySystemMetric(kMetricBorderHeight) + 1) : 0;
}

// Bit 0 of the property asks for the bar. Otherwise the frame is searched for a bar window, which
// finds one that exists without the bit; an object without a frame is not searched.
bool HasHorizontalScrollBar(const WindowRecord* object) {
    if (Property(object, kPropScrollBars) & 1) return true;
    return object->frame_handle != 0 &&
           winsys::WindowFromId(winsys::Hwnd(object->frame_handle), winsys::FID_HORZSCROLL) != 0;
}

// The window the display measures lines on: the MDI frame object's client (the program's
// main frame when the record has none); 0 when there is none.
winsys::Hwnd ReferenceWindow() {
    const WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr) return 0;
    // A client handle may be left over from a closed window, so it is checked before use.
    if (frame->client_handle != 0 && winsys::IsWindow(winsys::Hwnd(frame->client_handle))) {
        return winsys::Hwnd(frame->client_handle);
    }
    return MainFrameWindow();
}

// On failure the sizes are not written, so callers start them at 0. Picture number 0 means no
// picture.
bool PictureSize(int32_t picture, int32_t* width, int32_t* height) {
    PictureImage image;
    if (picture == 0 || !FindPictureImage(picture, &image)) return false;
    *width = image.width;
    *height = image.height;
    return true;
}

// Trims the height to whole lines. With a height of 100, a border of 4 and lines of 15, (100 - 4)
// / 15 gives 6 lines and 6 * 15 + 4 = 94. At least one line is kept, however small the object is.
void ComputeListSize(WindowRecord* object, int32_t* h) {
    int32_t extra = EntryBorder(object);
    if (HasHorizontalScrollBar(object)) extra += QuerySystemMetric(kMetricHScrollHeight);
    int32_t line = ViewLineHeight(object, true);
    // Without a display or a reference window the font measure is used. The lower limit of 1 keeps
    // the division below from dividing by zero.
    if (line <= 0) {
        ObjectFontMeasure measure;
        MeasureObjectFont(object, &measure);
        line = std::max(1, measure.line_extent);
    }
    const int32_t lines = std::max(1, (*h - extra) / line);
    *h = line * lines + extra;
    // The two pixels are added after the rounding. In the example 94 becomes 96, and a second pass
    // finds 6 lines again and stays at 96.
    if (Property(object, kPropListStyle) != kViewStyleEditor) *h += 2;
}

// The caption of an image measured on one line in its font on the parent's window.
bool MeasureImageCaption(const WindowRecord* object, std::string_view caption, int32_t* width,
                         int32_t* height) {
    // An image has no window of its own, so its parent's client window is used, or the desktop if
    // there is none.
    const winsys::Hwnd window = object->parent != nullptr && object->parent->client_handle != 0
                                ? winsys::Hwnd(object->parent->client_handle)
                                : winsys::kDesktop;
    PaintContext c;
    if (!GetWindowPS(&c, window)) return false;
    const winsys::FontAttrs* attrs = GetObjectFont(object);
    winsys::FontAttrs previous;
    // The font in use before is kept and put back before the context is released.
    if (attrs != nullptr) previous = SelectLogicalFont(&c, *attrs, 1);
    const std::string text(ConvertMnemonics(caption.data(), int32_t(caption.size())));
    // The rectangle is far larger than any caption, so its width does not force a line break.
    // DT_QUERYEXTENT draws nothing and shrinks the rectangle to the text.
    TopDownRect r{0, 0, 0x7FFF, 0x7FFF};
    DrawWrappedText(&c, text.data(), int32_t(text.size()), &r, winsys::DT_QUERYEXTENT);
    if (attrs != nullptr) SelectLogicalFont(&c, previous, 1);
    ReleasePS(&c);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return true;
}

// Images of styles 4 and 13 (with property 61): a caption with its margins, or the picture.
bool CaptionedImageSize(const WindowRecord* object, int32_t* w, int32_t* h) {
    int32_t picture_width = 0, picture_height = 0;
    const bool has_picture =
        PictureSize(Property(object, kPropPicture), &picture_width, &picture_height);
    const std::string caption(GetPropertyString(object, kPropCaption));
    // Without a caption the picture alone decides, with 3 pixels added each way; with neither
    // there is nothing to fit and the size is left alone.
    if (caption.empty()) {
        if (!has_picture) return false;
        *w = picture_width + 3;
        *h = picture_height + 3;
        return true;
    }
    int32_t text_width = 0, text_height = 0;
    // Margins are whole pixels per side plus 4 in all. At 15 twips per pixel, text of 40 by 14
    // gives 40 + 2 * 6 + 4 = 56 wide and 14 + 2 * 2 + 4 = 22 high.
    if (!MeasureImageCaption(object, caption, &text_width, &text_height)) return false;
    *w = text_width + 2 * (100 / TwipsPerPixelX()) + 4;
    *h = text_height + 2 * (30 / TwipsPerPixelY()) + 4;
    // A picture beside a caption can only raise the height; its width is not added.
    if (has_picture && picture_height >= *h) *h = picture_height;
    return true;
}

// Pictures and the other images: the bitmap (one cell of it) inside the border.
bool PictureObjectSize(const WindowRecord* object, int32_t* w, int32_t* h) {
    // A stretched picture takes the object's size, so it cannot also determine it.
    if (!Flag(object, kPropPicture) || !Flag(object, kPropAutoSize) ||
        Flag(object, kPropStretch) || IsComboPart(object)) {
        return false;
    }
    int32_t picture_width = 0, picture_height = 0;
    if (!PictureSize(Property(object, kPropPicture), &picture_width, &picture_height)) {
        return false;
    }
    int32_t cells = Property(object, kPropCellCount);
    // Also keeps 0 from reaching the division below.
    if (cells < 1 || cells > kMaxCells) cells = 1;
    // A picture object of style 1 is sized to the whole bitmap, whatever its cell count says.
    if (object->object_type == kTypePicture && Property(object, kPropStyle) == 1) cells = 1;
    int32_t border_x = 0, border_y = 0;
    // An image's border is always 1 pixel, other objects use the system's. A strip 96 wide with 4
    // cells in a bordered image gives 96 / 4 + 2 = 26.
    if (Flag(object, kPropBorderStyle)) {
        const bool image = object->object_type == kTypeImage;
        border_x = image ? 1 : QuerySystemMetric(kMetricBorderWidth);
        border_y = image ? 1 : QuerySystemMetric(kMetricBorderHeight);
    }
    *w = picture_width / cells + 2 * border_x;
    *h = picture_height + 2 * border_y;
    return true;
}

// Tells which of the two sizes is written back. A side that is not named keeps its stored value
// untouched, without a trip through pixels and back.
enum class Store { kNone, kBoth, kWidth, kHeight };

// Bars and lines get a fixed thickness even when the auto size property is off; their length stays
// as it was. The other styles that can be resized here need the property.
Store ImageRule(const WindowRecord* object, int32_t* w, int32_t* h) {
    switch (Property(object, kPropStyle)) {
        // Integer division first: at 15 twips per pixel 50 / 15 is 3, so the bar is 6 pixels wide.
        case kImageVerticalBar: *w = 50 / TwipsPerPixelX() + 3; return Store::kWidth;
        case kImageHorizontalBar: *h = 50 / TwipsPerPixelY() + 3; return Store::kHeight;
        case kImageVerticalLine: *w = 3; return Store::kWidth;
        case kImageHorizontalLine: *h = 3; return Store::kHeight;
        case 11:
        case 12: return Store::kNone;
        case kImageCaptioned:
        case kImageCaptionedAlt:
            if (!Flag(object, kPropAutoSize)) return Store::kNone;
            return CaptionedImageSize(object, w, h) ? Store::kBoth : Store::kNone;
        default: return PictureObjectSize(object, w, h) ? Store::kBoth : Store::kNone;
    }
}

void ReadSize(const WindowRecord* object, int32_t* w, int32_t* h) {
    const int32_t mode = ScaleMode(object);
    *w = TwipsToPixelsX(mode, Property(object, kPropWidth));
    *h = TwipsToPixelsY(mode, Property(object, kPropHeight));
}

}  // namespace

// Replaces the whole set, so a hook left null in the new one is off and not inherited. The
// previous set is returned so that a caller can put it back.
LabelSizeHooks InstallLabelSizeHooks(const LabelSizeHooks& hooks) {
    const LabelSizeHooks previous = Hooks();
    Hooks() = hooks;
    return previous;
}

// Returns 0 when no line can be measured, that is without a screen host, a reference window or a
// paint context. Callers must treat 0 as unknown and use their own fallback.
int32_t ViewLineHeight(const WindowRecord* object, bool with_bold_font) {
    ScreenHost* host = CurrentScreenHost();
    const winsys::Hwnd window = ReferenceWindow();
    if (host == nullptr || window == 0) return 0;
    // From here on the context is open; a new early return before ClosePaintContext would leak it.
    const int32_t context = host->OpenPaintContext(uint32_t(window));
    if (context == 0) return 0;
    GeometryInputs in;
    in.text_margin = object->left_margin_pixels;
    // A negative index means the object has no font of its own; index 0 is used in its place.
    in.font = std::max(0, GetObjectFontIndex(object));
    if (with_bold_font) in.row_font = std::max(0, GetEditorControlBoldFontIndex(object));
    in.list_picture = Property(object, kPropPicture);
    in.design_size = Property(object, kPropDesignSize);
    in.indent_step = Property(object, kPropIndentStep);
    in.spacing = Property(object, kPropRowSpacing);
    in.list_mode = Property(object, kPropListStyle) != kViewStyleEditor ? 1 : 0;
    const bool column_stops = object->edit_screen != nullptr &&
                              object->edit_screen->column_stops != nullptr;
    // Column stops count only when the bold font was asked for as well, so a list and a command
    // line with the same font can get different heights.
    const int32_t height = ComputeLineHeight(context, in, with_bold_font && column_stops);
    host->ClosePaintContext(context);
    return height;
}

// A null pointer leaves that side as stored. The values are pixels and are converted to the
// object's scale mode, the reverse of ReadSize.
void StoreObjectSize(WindowRecord* object, const int32_t* w, const int32_t* h) {
    const int32_t mode = ScaleMode(object);
    if (w != nullptr) {
        SetPropertyField(object->property_words, kPropWidth, uint32_t(PixelsToTwipsX(mode, *w)));
    }
    if (h != nullptr) {
        SetPropertyField(object->property_words, kPropHeight, uint32_t(PixelsToTwipsY(mode, *h)));
    }
}

// Adds spacing, border and one line: 5 + 4 + 16 gives 25 pixels. The width plays no part, and
// nothing is stored here.
int32_t CommandLineAutoHeight(const WindowRecord* object, int32_t* line_height) {
    ObjectFontMeasure measure;
    MeasureObjectFont(object, &measure);
    int32_t extent = measure.line_extent;
    int32_t spacing = measure.spacing;
    if (spacing == 0) spacing = TwipsToPixelsY(kScaleModeTwips, kLeadingTwips);
    const int32_t border = EntryBorder(object);
    const int32_t display_line = ViewLineHeight(object, false);
    // The display's line height wins over the font's own measure, so that the entry fits the line
    // as it is really drawn.
    if (display_line > 0) extent = display_line;
    int32_t height = spacing + border + extent;
    if (height <= 0) height = kSmallestEntry;
    if (InsideCombo(object)) height = std::max(height, kSmallestComboEntry);
    // The line alone, without spacing and border.
    if (line_height != nullptr) *line_height = extent;
    return height;
}

// Object 0 stands for the current window. Both results are optional, and on an invalid handle
// neither is written.
int NXGUICMDLINEAUTORESIZE(int object, int* height, int* line_height) {
    const WindowRecord* record = object == 0 ? CurrentWindow() : GetWindowRecord(object);
    if (record == nullptr) return kErrInvalidObjectHandle;
    int32_t line = 0;
    const int32_t h = CommandLineAutoHeight(record, &line);
    if (height != nullptr) *height = h;
    if (line_height != nullptr) *line_height = line;
    return 0;
}

void RegisterAutoSizeApiSlot() {
    AddApiSlotFiller([](ApiTableEntry* table) {
        NX_PUT(table, NXGUICMDLINEAUTORESIZE, &NXGUICMDLINEAUTORESIZE);
    });
}

// Stores the new size itself. A label made of segments is handed to the layout hook instead, and
// its caption is not measured here.
void LabelAutoSize(WindowRecord* label) {
    const LabelSizeHooks& hooks = Hooks();
    if (hooks.has_segments != nullptr && hooks.has_segments(label)) {
        if (hooks.layout_segments != nullptr) hooks.layout_segments(label);
        return;
    }
    const std::string caption(GetPropertyString(label, kPropCaption));
    // With no text, no measuring hook or no font, the stored size stays; an empty caption does not
    // shrink the label to nothing.
    if (caption.empty() || hooks.measure == nullptr || GetObjectFontIndex(label) < 0) return;
    int32_t border_x = 0, border_y = 0;
    if (Flag(label, kPropBorderStyle)) {
        // At 15 twips per pixel a single border adds 2 * (3 + 1) = 8 to the width and 2 * (1 + 1)
        // = 4 to the height; another border adds 10 and 6.
        const int32_t c = Property(label, kPropBorderStyle) == kBorderSingle ? 1 : 2;
        border_x = 2 * (45 / TwipsPerPixelX() + c);
        border_y = 2 * (24 / TwipsPerPixelY() + c);
    }
    int32_t w = 0, h = 0;
    ReadSize(label, &w, &h);
    FontKey key;
    BuildObjectFontKey(label, &key);
    const std::string face(GetPropertyString(label, kPropFontFace).substr(0, kLabelFaceMax));
    LabelTextRequest request;
    request.label = label;
    request.caption = caption;
    request.alignment = Property(label, kPropAlignment);
    request.word_break = Flag(label, kPropWordBreak);
    request.face = face;
    request.size_tenths = FontRequestSize(int32_t(Property(label, kPropFontSize)));
    request.style = key.style;
    // The text gets the present width less the border, held at 0 for a label narrower than its
    // border. The border is added again to the measured result.
    request.width = std::max(0, w - border_x);
    int32_t text_width = 0, text_height = 0;
    if (!hooks.measure(request, &text_width, &text_height)) return;
    const int32_t new_w = text_width + border_x;
    const int32_t new_h = text_height + border_y;
    StoreObjectSize(label, &new_w, &new_h);
}

// With no picture the width stays 0 and the result is just the 4 pixels of edge.
int32_t PictureButtonWidth(const WindowRecord* picture_object, int32_t picture) {
    int32_t width = 0, height = 0;
    PictureSize(picture, &width, &height);
    (void)picture_object;
    return width + 4;
}

// On entry w and h must hold the present size in pixels, because several rules change only one of
// them and the list rule starts from the present height. When no rule applies, the object and both
// numbers are left as they were.
void ComputeAutoSize(WindowRecord* object, int32_t* w, int32_t* h, bool refresh) {
    (void)refresh;  // the design-mode selection frame is the design layer's to redraw
    Store store = Store::kNone;
    const bool auto_size = Flag(object, kPropAutoSize);
    switch (object->object_type) {
        case kTypeTextBox:
            if (!auto_size) return;
            *h = CommandLineAutoHeight(object, nullptr);
            // Only the height was computed; the width goes back as it came in.
            store = Store::kBoth;
            break;
        case kTypeLabel: {
            const LabelSizeHooks& hooks = Hooks();
            const bool segments = hooks.has_segments != nullptr && hooks.has_segments(object);
            // A label with segments is laid out even when its auto size property is off.
            if (!auto_size && !segments) return;
            LabelAutoSize(object);
            // LabelAutoSize has already stored the size, so the caller's numbers are refreshed
            // from the properties and nothing is stored twice.
            ReadSize(object, w, h);
            return;
        }
        case kTypeList:
        case kTypeEditorControl:
            if (!auto_size) return;
            ComputeListSize(object, h);
            store = Store::kBoth;
            break;
        // A scroll bar gets only its thickness from the system; its length belongs to the user.
        case kTypeHScroll:
            if (!auto_size) return;
            *h = QuerySystemMetric(kMetricHScrollHeight);
            store = Store::kHeight;
            break;
        case kTypeVScroll:
            if (!auto_size) return;
            *w = QuerySystemMetric(kMetricVScrollWidth);
            store = Store::kWidth;
            break;
        case kTypeCombo:
            // A combo is laid out whatever its auto size property says, and its size is read only
            // after that.
            LayoutComboParts(object);
            ReadSize(object, w, h);
            return;
        case kTypeImage: store = ImageRule(object, w, h); break;
        case kTypePicture: store = PictureObjectSize(object, w, h) ? Store::kBoth : Store::kNone; break;
        default: return;
    }
    switch (store) {
        case Store::kNone: return;
        case Store::kBoth: StoreObjectSize(object, w, h); return;
        case Store::kWidth: StoreObjectSize(object, w, nullptr); return;
        case Store::kHeight: StoreObjectSize(object, nullptr, h); return;
    }
}

// For callers that need just the stored result: the pixel values are dropped after the call.
void AutoSizeObject(WindowRecord* object, bool refresh) {
    int32_t w = 0, h = 0;
    ReadSize(object, &w, &h);
    ComputeAutoSize(object, &w, &h, refresh);
}

}  // namespace desktop
