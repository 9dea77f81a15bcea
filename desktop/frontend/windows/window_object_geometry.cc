// Geometry, fonts and scroll bars of window objects.
#include "desktop/frontend/windows/window_object_geometry.h"

#include <cstring>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// System metrics (Windows numbering).
constexpr int kCyCaption = 4, kCxBorder = 5, kCyBorder = 6, kCxDlgFrame = 7, kCyDlgFrame = 8;
constexpr int kCxFrame = 32, kCyFrame = 33;
constexpr int32_t kMeasuringFontId = 1;
constexpr int32_t kFallbackLineHeight = 12;

// Before the object model installs its host objects have no properties of their own.
class NeutralGeometryHost final : public ObjectGeometryHost {
  public:
    int32_t GetIntProperty(WindowRecord* object, int32_t number) override { return 0; }
    void SetIntProperty(WindowRecord* object, int32_t number, int32_t value) override {}
    void SetStringProperty(WindowRecord* object, int32_t number, std::string_view value) override {}
    bool UsesTwips(WindowRecord* object) override { return false; }
    bool ObjectFontKey(WindowRecord* object, FontKey* key) override { return false; }
    WindowRecord* ComboBoxOf(WindowRecord* object) override { return nullptr; }
    // Redrawing counts as enabled without an installed host, so NotifyFontChanged still sends its
    // message then.
    bool RedrawEnabled(WindowRecord* object) override { return true; }
    bool QueryDockRect(int32_t window_id, int32_t side, int32_t* x, int32_t* y, int32_t* width,
                       int32_t* height) override {
        return false;
    }
};

// What the object geometry reaches: the host installed (null: the neutral one answers).
struct InstalledGeometryHost {
    NeutralGeometryHost neutral;
    ObjectGeometryHost* host = nullptr;
};
InstalledGeometryHost g_geometry_host;

// Hands out the pointer by reference, so that SetObjectGeometryHost can write through it and
// GeometryHost can test it.
ObjectGeometryHost*& Installed() {
    return g_geometry_host.host;
}

// Looked up anew at the point of use, so a host installed or removed later takes effect at the
// next call. Don't keep the reference across a change of host.
ObjectGeometryHost& GeometryHost() {
    return Installed() ? *Installed() : g_geometry_host.neutral;
}

// The kept measuring space between an 'I' and a 'T' call, with the font it replaced: `held`
// is set only from the 'I' call to the 'T' call; one space for the program.
struct MeasuringSpace {
    PaintContext context;
    winsys::FontAttrs previous{};
    bool held = false;
};
MeasuringSpace g_measuring_space;

MeasuringSpace& MeasuringPS() {
    return g_measuring_space;
}

// Converts to twips only for objects that use them: with 15 twips per pixel, 40 pixels become 600.
// Otherwise the pixels pass through unchanged.
int32_t ToUnitsX(WindowRecord* object, int32_t pixels) {
    return GeometryHost().UsesTwips(object) ? pixels * g_screen_metrics.twipsPerPixelX : pixels;
}
int32_t ToUnitsY(WindowRecord* object, int32_t pixels) {
    return GeometryHost().UsesTwips(object) ? pixels * g_screen_metrics.twipsPerPixelY : pixels;
}

// Takes a space for the object's client (the screen without a frame) with the object's font
// selected; false when there is no space. *realised is false when the font could not be made
// (the space is held all the same).
bool OpenObjectSpace(WindowRecord* object, PaintContext* c, winsys::FontAttrs* previous,
                     bool* realised) {
    // An object without a frame is measured on the desktop's space, so its text can be measured
    // before its windows exist.
    const winsys::Hwnd window =
        object && object->frame_handle ? object->client_handle : winsys::kDesktop;
    if (!GetWindowPS(c, window)) return false;
    *realised = false;
    FontKey key;
    // From here on the space is held, so the early exits return true and leave *realised false.
    // The caller must still call CloseObjectSpace, which then skips putting a font back.
    if (!GeometryHost().ObjectFontKey(object, &key)) return true;
    const int32_t index = FindOrAddFont(key);
    const winsys::FontAttrs* attrs = index >= 0 ? GetFontAttrs(index) : nullptr;
    if (!attrs) return true;
    *previous = SelectLogicalFont(c, *attrs, kMeasuringFontId);
    *realised = true;
    return true;
}

void CloseObjectSpace(PaintContext* c, const winsys::FontAttrs& previous, bool realised) {
    // The replaced font goes back before the release, while the context still has its space.
    if (realised) SelectLogicalFont(c, previous, kMeasuringFontId);
    ReleasePS(c);
}

winsys::Hwnd FrameOf(WindowRecord* object) {
    return object ? winsys::Hwnd(object->frame_handle) : 0;
}

}  // namespace

// Only the pointer is stored and nothing here deletes it, so the host must stay alive until
// another one, or null for the neutral host, is installed.
void SetObjectGeometryHost(ObjectGeometryHost* host) {
    Installed() = host;
}

// The kept-space sequence is 'I', then 'C' calls, then 'T'. 'C' and 'T' ignore the object, because
// the space and font were fixed by 'I'. Other letters open a space, measure and close it within
// the call, leaving the kept one alone.
int32_t MeasureObjectText(WindowRecord* object, std::string_view text, char letter) {
    MeasuringSpace& kept = MeasuringPS();
    if (letter == 'C') {
        // A 'C' without a preceding 'I' measures as 0 rather than opening a space.
        if (!kept.held) return 0;
        return GetTextWidth(&kept.context, text.data(), int32_t(text.size()));
    }
    if (letter == 'T') {
        if (kept.held) CloseObjectSpace(&kept.context, kept.previous, true);
        // Resetting the record clears `held`, so a repeated 'T' releases nothing twice.
        kept = MeasuringSpace{};
        return 0;
    }
    PaintContext c;
    winsys::FontAttrs previous{};
    bool realised = false;
    // On this path an 'I' leaves an earlier kept space as it was, since nothing has been replaced
    // yet.
    if (!OpenObjectSpace(object, &c, &previous, &realised)) return kMeasureNoSpace;
    if (letter == 'I') {
        // A second 'I' without a 'T' first gives back the old space, which would otherwise be lost
        // when the record is overwritten.
        if (kept.held) CloseObjectSpace(&kept.context, kept.previous, true);
        kept.context = c;
        // The copied `state` may point into the local `c`, which dies on return; it is then
        // redirected to the copy's own state. A pointer to anything else stays valid and is kept.
        if (kept.context.state == &c.own) kept.context.state = &kept.context.own;
        kept.previous = previous;
        kept.held = true;
        return 0;
    }
    const int32_t width = realised ? GetTextWidth(&c, text.data(), int32_t(text.size())) : 0;
    CloseObjectSpace(&c, previous, realised);
    return letter == 'M' ? ToUnitsX(object, width) : width;
}

int32_t GetObjectLineHeight(WindowRecord* object) {
    PaintContext c;
    winsys::FontAttrs previous{};
    bool realised = false;
    // The fallback is in pixels and is converted like a measured height: at 15 twips per pixel, 12
    // becomes 180.
    int32_t height = kFallbackLineHeight;
    if (OpenObjectSpace(object, &c, &previous, &realised)) {
        if (realised) {
            TextMetricsRecord metrics;
            QueryTextMetrics(&c, &metrics);
            // External leading is added so that the result is the distance from one line to the
            // next, not just the height of the characters.
            height = metrics.height + metrics.externalLeading;
        }
        CloseObjectSpace(&c, previous, realised);
    }
    return ToUnitsY(object, height);
}

// With a caption of 20, border 1, sizing frame 4 and dialog frame 3, the extents are 2 by 21 for
// single, 8 by 28 for sizeable and 6 by 26 for double.
void FrameExtentPixels(int32_t border_style, int32_t* x, int32_t* y) {
    switch (border_style) {
    case kBorderSingle:
        *x = 2 * QuerySystemMetric(kCxBorder);
        *y = QuerySystemMetric(kCyBorder) + QuerySystemMetric(kCyCaption);
        return;
    case kBorderSizeable:
        *x = 2 * QuerySystemMetric(kCxFrame);
        *y = 2 * QuerySystemMetric(kCyFrame) + QuerySystemMetric(kCyCaption);
        return;
    case kBorderDouble:
        *x = 2 * QuerySystemMetric(kCxDlgFrame);
        *y = 2 * QuerySystemMetric(kCyDlgFrame) + QuerySystemMetric(kCyCaption);
        return;
    default:  // none, and the values above 3 that the four bits of the property can hold
        *x = 0;
        *y = 0;
        return;
    }
}

bool BorderSizePixels(int32_t border_style, int32_t* x, int32_t* y) {
    // A sizeable border is turned away together with unknown values, with both outputs zeroed.
    // GetObjectBorderSize can then return at once, as zero needs no conversion.
    if (border_style != kBorderNone && border_style != kBorderSingle &&
        border_style != kBorderDouble) {
        *x = 0;
        *y = 0;
        return false;
    }
    int32_t fx = 0, fy = 0;
    // The result is the sizeable extent less this style's. With the metrics 20, 1, 4 and 3 from
    // above, single gives 6 by 7, double 2 by 2 and no border the full 8 by 28.
    FrameExtentPixels(border_style, &fx, &fy);
    *x = 2 * QuerySystemMetric(kCxFrame) - fx;
    *y = 2 * QuerySystemMetric(kCyFrame) + QuerySystemMetric(kCyCaption) - fy;
    return true;
}

void GetObjectFrameExtent(WindowRecord* object, int32_t* x, int32_t* y) {
    // The pixel extents are written to the caller's variables first and then converted in place, x
    // and y by their own factors.
    FrameExtentPixels(GeometryHost().GetIntProperty(object, kPropBorderStyle), x, y);
    *x = ToUnitsX(object, *x);
    *y = ToUnitsY(object, *y);
}

void GetObjectBorderSize(WindowRecord* object, int32_t* x, int32_t* y) {
    if (!BorderSizePixels(GeometryHost().GetIntProperty(object, kPropBorderStyle), x, y)) return;
    *x = ToUnitsX(object, *x);
    *y = ToUnitsY(object, *y);
}

void SetObjectFontProps(const FontKey& key, WindowRecord* object) {
    ObjectGeometryHost& host = GeometryHost();
    // The length is bounded by the array, so a face name that fills it without a terminating zero
    // is read no further than its end.
    host.SetStringProperty(object, kPropFontFace, std::string_view(key.face, strnlen(key.face, sizeof key.face)));
    host.SetIntProperty(object, kPropFontSize, key.size);
    // The flags are written as 0 as well as 1, so attributes of the former font don't linger. A
    // style of 0x9, for example, sets bold and underline and clears italic, strike-out and printer
    // font.
    host.SetIntProperty(object, kPropFontBold, (key.style & 0x1) ? 1 : 0);
    host.SetIntProperty(object, kPropFontItalic, (key.style & 0x2) ? 1 : 0);
    host.SetIntProperty(object, kPropFontStrikeOut, (key.style & 0x4) ? 1 : 0);
    host.SetIntProperty(object, kPropFontUnderline, (key.style & 0x8) ? 1 : 0);
    host.SetIntProperty(object, kPropPrinterFont, (key.style & 0x200) ? 1 : 0);
}

void NotifyFontChanged(WindowRecord* object) {
    if (!FrameOf(object)) return;
    if (object->object_type != kTypeCombo) {
        // A part of a combo box passes the notice on to the whole combo, whose redraw setting and
        // client window then decide. The frame test above applies to the object originally passed.
        if (WindowRecord* combo = GeometryHost().ComboBoxOf(object)) object = combo;
    }
    if (GeometryHost().RedrawEnabled(object) && object->client_handle)
        winsys::SendMsg(object->client_handle, 0x1000 + 48, 0, 0);
}

void SetObjectScrollPos(WindowRecord* object, int32_t position, char letter) {
    const winsys::Hwnd frame = FrameOf(object);
    if (!frame) return;
    if (GetScrollBarPos(frame, letter) != position) SetScrollBarPos(frame, position, letter);
}

int32_t GetObjectScrollMax(WindowRecord* object, char letter) {
    int32_t first = 0, last = 0;
    // `last` stays 0 for an object without a frame, which is then the answer.
    if (const winsys::Hwnd frame = FrameOf(object)) GetScrollBarRange(frame, &first, &last, letter);
    return last;
}

void InvalidateChildWindows(WindowRecord* object) {
    if (!object || !object->first_child) return;
    WindowRecord* child = object->first_child;
    // The first child is both the start and the stopping mark, so the test comes after the step.
    // The walk ends on a ring of siblings as well as on a list closed by null.
    do {
        if (child->client_handle) InvalidateWindowRect(child->client_handle, nullptr);
        child = child->sibling_next;
    } while (child && child != object->first_child);
}

void QuerySystemFontHook(int32_t, std::string* face, int32_t* size, int32_t* style) {
    face->clear();
    *size = 80;
    *style = 0;
}

// The id comes back unchanged and the other arguments are ignored.
int32_t SetSystemFontHook(int32_t font_id, std::string_view, int32_t, int32_t) {
    return font_id;
}

}  // namespace desktop
