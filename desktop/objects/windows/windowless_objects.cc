/*
 * Draws images, objects with no window of their own, with the painting calls of a PaintContext.
 * PaintWindowlessChildren walks an object's children and hands the visible ones that meet the
 * painted area to PaintImage, which works out the rectangle and chooses between the parent's
 * context and one it takes itself. Draw then picks a painter by style and caption: bars and lines,
 * buttons, or plain pictures. Pictures and two special drawings come through the hooks in g_hooks,
 * which must be installed before painting for them to appear. Draw puts colors and background mode
 * back on leaving; pens, brushes and fonts are put back by the painter that selects them.
 */
#include "desktop/objects/windows/windowless_objects.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/font.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The values from 7 to 12 must stay contiguous: Draw sends that whole range to DrawBar with two
// comparisons.
constexpr int32_t kStyleFlatButton = 4;
constexpr int32_t kStyleVerticalSplitter = 7;
constexpr int32_t kStyleHorizontalSplitter = 8;
constexpr int32_t kStyleVerticalBar = 9;
constexpr int32_t kStyleHorizontalBar = 10;
constexpr int32_t kStyleVerticalLine = 11;
constexpr int32_t kStyleHorizontalLine = 12;
constexpr int32_t kStyleBitmapButton = 13;
// A splitter bar is this many twips wide, plus three pixels of edges.
constexpr int32_t kSplitterTwips = 50;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// One set for all images. Members may be null, so each is tested before its call.
WindowlessDrawHooks g_hooks;

// Filled by Colors() anew for each drawing, so a changed system color shows at the next paint.
struct ButtonColors {
    uint32_t light, middle, dark, shadow;
};

ButtonColors Colors() {
    return {GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT), GetSysColorRef(winsys::SYSCLR_BUTTONMIDDLE),
            GetSysColorRef(winsys::SYSCLR_BUTTONDARK),
            GetSysColorRef(winsys::SYSCLR_BUTTONDEFAULT)};
}

// Right and bottom are exclusive: left 4, right 5 is one column. Empty or inverted rectangles draw
// nothing, which lets the callers subtract edges from very small images without testing the result
// first.
void Fill(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom,
          uint32_t color) {
    if (left >= right || top >= bottom) return;
    BrushRecord brush;
    FillRectWithBrush(c, {left, top, right, bottom}, *MakeSolidBrush(&brush, color));
}

// The image's rectangle in its parent's client; false when it has none or it is empty.
bool ImageRect(WindowRecord* image, TopDownRect* r) {
    if (image->parent == nullptr || !GetObjectRect(image, r, true, image->parent)) return false;
    return r->left < r->right && r->top < r->bottom;
}

// Four strips across the bar: light, the middle part, dark, shadow.
void DrawSplitter(PaintContext* c, const TopDownRect& r, bool vertical, const ButtonColors& k) {
    // The thickness comes from this conversion and not from r, and the division drops the
    // remainder: at 15 twips per pixel, 50 / 15 gives 3, so the four strips take 1 + 3 + 1 + 1 = 6
    // pixels from the left or top edge.
    const int32_t middle =
        kSplitterTwips / (vertical ? TwipsPerPixelX() : TwipsPerPixelY());
    const int32_t widths[4] = {1, middle, 1, 1};
    const uint32_t colors[4] = {k.light, k.middle, k.dark, k.shadow};
    int32_t at = vertical ? r.left : r.top;
    for (int i = 0; i < 4; ++i) {
        if (vertical) {
            Fill(c, at, r.top, at + widths[i], r.bottom, colors[i]);
        } else {
            Fill(c, r.left, at, r.right, at + widths[i], colors[i]);
        }
        at += widths[i];
    }
}

// A dark and a light line in the middle of a field of the middle color.
void DrawEtchedLine(PaintContext* c, const TopDownRect& r, bool vertical,
                    const ButtonColors& k) {
    Fill(c, r.left, r.top, r.right, r.bottom, k.middle);
    if (vertical) {
        // For left 10 and right 16 the dark line is at 10 + 3 - 1 = 12 and the light one at 13.
        // With a width of 1 the formula gives 9, and the max moves it back to 10, so that the dark
        // line does not start outside the field.
        const int32_t x = std::max(r.left, r.left + (r.right - r.left) / 2 - 1);
        Fill(c, x, r.top, x + 1, r.bottom, k.dark);
        Fill(c, x + 1, r.top, x + 2, r.bottom, k.light);
    } else {
        const int32_t y = std::max(r.top, r.top + (r.bottom - r.top) / 2 - 1);
        Fill(c, r.left, y, r.right, y + 1, k.dark);
        Fill(c, r.left, y + 1, r.right, y + 2, k.light);
    }
}

// The dark edges come after the light ones and so take the shared top right and bottom left
// corners. In a bar of two pixels or less the middle part is empty and Fill drops it.
void DrawRaisedBar(PaintContext* c, const TopDownRect& r, const ButtonColors& k) {
    Fill(c, r.left, r.top, r.right, r.top + 1, k.light);
    Fill(c, r.left, r.top, r.left + 1, r.bottom, k.light);
    Fill(c, r.left, r.bottom - 1, r.right, r.bottom, k.dark);
    Fill(c, r.right - 1, r.top, r.right, r.bottom, k.dark);
    Fill(c, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, k.middle);
}

void DrawBar(PaintContext* c, int32_t style, const TopDownRect& r) {
    const ButtonColors k = Colors();
    // The painters below select no mode themselves; the one found here goes back after the switch.
    const int16_t mode = SetBackgroundMode(c, kBackgroundOpaque);
    switch (style) {
    case kStyleVerticalSplitter:
    case kStyleHorizontalSplitter:
        DrawSplitter(c, r, style == kStyleVerticalSplitter, k);
        break;
    case kStyleVerticalLine:
    case kStyleHorizontalLine:
        DrawEtchedLine(c, r, style == kStyleVerticalLine, k);
        break;
    // Styles 9 and 10 arrive here. A raised bar has the same four edges in both directions, so the
    // two need no distinction.
    default:
        DrawRaisedBar(c, r, k);
        break;
    }
    SetBackgroundMode(c, mode);
}

// The 3-D frame of a button image, the inside filled. Raised: light left and top edges, the
// shadow outside and a dark line inside the bottom and right ones; pressed the other way round.
void DrawButtonFrame(PaintContext* c, const TopDownRect& r, bool raised, const ButtonColors& k) {
    // rt and b are the last column and row inside the rectangle, not the exclusive ends: for right
    // 10, rt is 9 and a fill from rt to rt + 1 paints column 9.
    const int32_t l = r.left, t = r.top, rt = r.right - 1, b = r.bottom - 1;
    if (raised) {
        Fill(c, l, t, rt, t + 1, k.light);
        Fill(c, l, t, l + 1, b, k.light);
        Fill(c, l, b, rt + 1, b + 1, k.shadow);
        Fill(c, rt, t, rt + 1, b + 1, k.shadow);
        Fill(c, l + 1, b - 1, rt, b, k.dark);
        Fill(c, rt - 1, t + 1, rt, b, k.dark);
        Fill(c, l + 1, t + 1, rt - 1, b - 1, k.middle);
    } else {
        Fill(c, l, b, rt + 1, b + 1, k.light);
        Fill(c, rt, t, rt + 1, b + 1, k.light);
        Fill(c, l, t, rt, t + 1, k.shadow);
        Fill(c, l, t, l + 1, b, k.shadow);
        Fill(c, l + 1, t + 1, rt, t + 2, k.dark);
        Fill(c, l + 1, t + 1, l + 2, b, k.dark);
        // Pressed, the two dark lines lie at the left and top, so the inside starts two pixels in
        // there and ends directly at the light edge.
        Fill(c, l + 2, t + 2, rt, b, k.middle);
    }
}

struct Picture {
    winsys::Hbitmap bitmap = 0;
    int32_t width = 0, height = 0;
};

// Index 0 means the image has no picture. A hook that reports success with a zero bitmap counts as
// a failure too, so callers may use the bitmap whenever this is true.
bool LoadPicture(const WindowRecord* image, Picture* out) {
    const int32_t index = Property(image, kPropPicture);
    if (index == 0 || g_hooks.load_picture == nullptr) return false;
    return g_hooks.load_picture(index, &out->bitmap, &out->width, &out->height) && out->bitmap != 0;
}

// The image's font from the font cache; false when the cache cannot give it.
bool SelectImageFont(PaintContext* c, const WindowRecord* image) {
    FontKey key;
    BuildObjectFontKey(image, &key);
    const int32_t index = FindOrAddFont(key);
    const winsys::FontAttrs* attrs = index >= 0 ? GetFontAttrs(index) : nullptr;
    // On failure the context keeps the font it had, so the caller has nothing to put back.
    if (attrs == nullptr) return false;
    SelectLogicalFont(c, *attrs, 1);
    return true;
}

void DrawButtonImage(PaintContext* c, WindowRecord* image, const TopDownRect& r, int32_t style,
                     std::string_view caption) {
    const ButtonColors k = Colors();
    SetBackColorRef(c, k.middle);
    SetBackgroundMode(c, kBackgroundOpaque);
    const int32_t value = Property(image, kPropValue);
    bool pressed = value != 0;
    // A flat button has a frame at any value, a captioned button of another style only at a value
    // other than 0. Value 1 gives a pressed frame and moves the content by one pixel; value 2
    // gives a raised frame, and pressed is cleared so that the content stays in place. With a
    // caption and value 0 there is just a plain field.
    if (style == kStyleFlatButton || (value != 0 && !caption.empty())) {
        const bool raised = value == 0 || value == 2;
        DrawButtonFrame(c, r, raised, k);
        if (raised) pressed = false;
    } else if (!caption.empty()) {
        Fill(c, r.left, r.top, r.right, r.bottom, k.middle);
    }
    if (!caption.empty()) {
        // SavedColors does not cover the font, so it is kept here and selected again after the
        // text.
        const winsys::FontAttrs before = c->state->font;
        if (!SelectImageFont(c, image)) return;
        const int32_t height = GetCharHeight(c);
        const int32_t shift = pressed ? 1 : 0;
        // Centers one line of text: in a rectangle 20 high with characters 12 high the text starts
        // 4 pixels down, or 5 when pressed.
        const int32_t top = r.top + (r.bottom - r.top - height) / 2 + shift;
        TopDownRect text{r.left + 2 + shift, top, r.right - 2 + shift, top + height};
        SetTextColorRef(c, GetSysColorRef(winsys::SYSCLR_SHADOWTEXT));
        // The length passed on is measured on the converted text, not taken from the caption.
        const char* converted = ConvertMnemonics(caption.data(), int32_t(caption.size()));
        DrawWrappedText(c, converted, int32_t(std::string_view(converted).size()), &text,
                        winsys::DT_CENTER);
        SelectLogicalFont(c, before, 1);
        return;
    }
    Picture picture;
    if (!LoadPicture(image, &picture)) return;
    const bool greyed = Property(image, kPropEnabled) == 0;
    if (style == kStyleBitmapButton) {
        // Pressed is value 1 alone here; the local flag is not used, as it is also set for value 2
        // when no frame was drawn.
        if (g_hooks.draw_bitmap_button != nullptr)
            g_hooks.draw_bitmap_button(c, picture.bitmap, r, value == 1, greyed);
        return;
    }
    // The picture keeps its own size and starts one pixel inside the corner, two when pressed.
    const int32_t shift = pressed ? 1 : 0;
    const TopDownRect at{r.left + 1 + shift, r.top + 1 + shift,
                         r.left + 1 + shift + picture.width, r.top + 1 + shift + picture.height};
    BitBltRect(c, picture.bitmap, at.left, at.top, picture.width, picture.height, 0, 0,
               picture.width, picture.height, 0);
    // Comes after the picture, since the pattern goes over the same rectangle.
    if (greyed && g_hooks.draw_disabled_pattern != nullptr) g_hooks.draw_disabled_pattern(c, at);
}

// The border pen of a picture image and how far inside the border the picture starts.
std::pair<int32_t, int32_t> BorderPen(const WindowRecord* image) {
    const bool border = Property(image, kPropBorderStyle) != 0;
    // In design mode an image without a border still gets a dotted outline, and its picture moves
    // in by one pixel to leave the left and top dots visible. In run mode such an image has no pen
    // at all.
    if (image->design_mode) return border ? std::pair{kPenSolid, 0} : std::pair{kPenDot, 1};
    return {border ? kPenSolid : kPenNone, 0};
}

void DrawPictureImage(PaintContext* c, WindowRecord* image, const TopDownRect& r, bool in_parent) {
    const auto [pen_style, inset] = BorderPen(image);
    if (pen_style != kPenNone) {
        SetBackColorRef(c, kWhite);
        PenRecord pen;
        // The pen and brush found in the context are kept and selected again below, before a line
        // image returns.
        const PenRecord old_pen = SelectPenRecord(c, *MakePen(&pen, pen_style, 1, kBlack));
        BrushRecord hollow;
        const BrushRecord old_brush = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
        // An image one pixel high or wide is drawn as a line instead of a rectangle. This holds
        // only when there is a pen: without one, such an image goes on to its picture.
        const bool line = r.bottom - r.top == 1 || r.right - r.left == 1;
        if (r.bottom - r.top == 1) {
            const TopDownPoint points[2] = {{r.left, r.top}, {r.right, r.top}};
            DrawPolyline(c, points, 2);
        } else if (r.right - r.left == 1) {
            const TopDownPoint points[2] = {{r.left, r.top}, {r.left, r.bottom}};
            DrawPolyline(c, points, 2);
        } else {
            DrawRectangle(c, r.left, r.top, r.right, r.bottom);
        }
        SelectPenRecord(c, old_pen);
        SelectBrushRecord(c, old_brush);
        if (line) return;  // a line image is nothing but its line
    }
    Picture picture;
    const bool loaded = LoadPicture(image, &picture);
    const bool stretch = Property(image, kPropStretch) != 0;
    // These start at the picture's corner and grow by its drawn size. Without a picture they stay
    // there, and the fills below treat the rectangle as uncovered.
    int32_t right = r.left + inset, bottom = r.top + inset;
    if (loaded) {
        const int32_t cells = GetPictureCellCount(image);
        // The value picks the cell and is held within the strip: with 4 cells in a picture 64
        // wide, value 6 becomes cell 3, copied from x = 3 * 16 = 48. A negative value gives cell
        // 0.
        const int32_t cell = cells > 1 ? std::clamp(Property(image, kPropValue), 0, cells - 1) : 0;
        const int32_t cell_width = picture.width / cells;
        // Stretched, the one cell is scaled to the rectangle less the inset on both sides;
        // otherwise it keeps its own size.
        const int32_t width = stretch ? r.right - r.left - 2 * inset : cell_width;
        const int32_t height = stretch ? r.bottom - r.top - 2 * inset : picture.height;
        BitBltRect(c, picture.bitmap, r.left + inset, r.top + inset, width, height,
                   cell * cell_width, 0, cell_width, picture.height, 0);
        right += width;
        bottom += height;
    }
    // A picture that failed to load never counts as filling, whatever the properties say, so the
    // background is still painted.
    const bool fills_itself = loaded && (Property(image, kPropAutoSize) != 0 || stretch);
    if (in_parent && !fills_itself) {
        // What the picture leaves of the rectangle shows the image's background.
        const uint32_t back = GetDialogColor(image, kPropBackground);
        // First the full width below the picture, then the part to its right. For a picture of 30
        // by 20 at the corner of a 100 by 50 image: rows 20 to 50 across, then columns 30 to 100
        // of rows 0 to 20.
        Fill(c, r.left, std::max(bottom, r.top), r.right, r.bottom, back);
        Fill(c, std::max(right, r.left), r.top, r.right, std::min(bottom, r.bottom), back);
    }
}

// The drawing state the parent's paint code had before an image was drawn into its space.
class SavedColors {
  public:
    explicit SavedColors(PaintContext* c)
        : c_(c),
          back_(c->state->backColor),
          text_(c->state->textColor),
          mode_(c->state->backgroundMode) {}
    // Being a destructor, this covers each return in Draw, and it runs before PaintImage releases
    // a space of its own.
    ~SavedColors() {
        SetBackColorRef(c_, back_);
        SetTextColorRef(c_, text_);
        SetBackgroundMode(c_, mode_);
    }
    // A copy would set the old colors a second time, at the end of its own life.
    SavedColors(const SavedColors&) = delete;
    SavedColors& operator=(const SavedColors&) = delete;

  private:
    // Not owned; the context must outlive this object.
    PaintContext* c_;
    uint32_t back_, text_;
    int16_t mode_;
};

void Draw(PaintContext* c, WindowRecord* image, const TopDownRect& r, bool in_parent) {
    SavedColors saved(c);
    const int32_t style = Property(image, kPropStyle);
    // Tested before the caption is read, so a caption on a bar or line has no effect.
    if (style >= kStyleVerticalSplitter && style <= kStyleHorizontalLine) {
        DrawBar(c, style, r);
        return;
    }
    const std::string_view caption = GetPropertyString(image, kPropCaption);
    // A caption makes a button of any remaining style; without one, only styles 4 and 13 are
    // buttons.
    if (!caption.empty() || style == kStyleFlatButton || style == kStyleBitmapButton) {
        DrawButtonImage(c, image, r, style, caption);
    } else {
        DrawPictureImage(c, image, r, in_parent);
    }
}

bool IsVisibleWindowless(const WindowRecord* child) {
    // A child with a frame handle has a window and is not drawn here.
    if (child->frame_handle != 0) return false;
    return child->design_mode ? child->design_visit != 0 : Property(child, kPropVisible) != 0;
}

}  // namespace

// Hands back the previous set, so a caller can install it again later.
WindowlessDrawHooks SetWindowlessDrawHooks(const WindowlessDrawHooks& hooks) {
    return std::exchange(g_hooks, hooks);
}

void PaintWindowlessChildren(PaintContext* c, WindowRecord* object, int32_t left, int32_t top,
                             int32_t right, int32_t bottom) {
    WindowRecord* first = object->first_child;
    if (first == nullptr) return;
    WindowRecord* child = first;
    do {
        TopDownRect r;
        // The order matters: r is filled by ImageRect and read only after it succeeded. The left
        // and top tests include equality, so an image ending at exactly 10 is still painted for an
        // area starting at 10, while one starting at the area's right edge is not.
        if (IsVisibleWindowless(child) && ImageRect(child, &r) && r.left < right &&
            r.right >= left && r.top < bottom && r.bottom >= top) {
            PaintImage(c, child);
        }
        // The walk ends at a null link or on coming back to the first child, so it handles a ring
        // of siblings as well as an open list.
        child = child->sibling_next;
    } while (child != nullptr && child != first);
}

void PaintImage(PaintContext* c, WindowRecord* image) {
    TopDownRect r;
    if (!ImageRect(image, &r)) return;
    if (c != nullptr) {
        Draw(c, image, r, true);
        // Must follow the drawing, or the image would be clipped away itself. As siblings share
        // the context, an image painted later does not cover this one where they overlap.
        ExcludeClipRectTopDown(c, r.left, r.top, r.right, r.bottom);
        return;
    }
    const winsys::Hwnd parent = winsys::Hwnd(image->parent->client_handle);
    // Without a live parent window there is nothing to draw on, and the image is skipped silently.
    if (parent == 0 || !winsys::IsWindow(parent)) return;
    PaintContext own;
    if (GetWindowPS(&own, parent) == 0) return;
    // With in_parent false a picture image does not fill the background around its picture. The
    // space is released only on this path, where GetWindowPS succeeded.
    Draw(&own, image, r, false);
    ReleasePS(&own);
}

}  // namespace desktop
