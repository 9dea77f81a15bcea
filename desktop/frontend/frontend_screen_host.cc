/*
 * Gives the engine's screen code its measurements and text cursors: fonts, character widths,
 * picture sizes, client areas and twips per pixel. Measuring starts with OpenPaintContext, whose
 * result is passed to the reading methods as a plain integer and must end in ClosePaintContext.
 * Two pieces of state are shared across the file: the header-height function that the controls
 * install, and the window now being painted, which WindowPaintScope maintains and PaintInProgress
 * reads.
 */
#include "desktop/frontend/frontend_screen_host.h"

#include <cstring>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Installed by the controls (list windows with column headers).
ListHeaderHeightSource g_list_header_height = nullptr;

// The local id under which ReadFont binds the font it measures; the current font is put back
// afterwards.
constexpr int32_t kMeasuredFontId = 200;
constexpr char kEditorFace[] = "Courier";
constexpr int32_t kEditorPoints = 12;

// The window whose WM_PAINT is being handled (`window`; 0 when none is): a WindowPaintScope sets
// it for its life and puts back the one it found.
struct WindowBeingPainted {
    uint32_t window = 0;
};
WindowBeingPainted g_window_being_painted;

winsys::Hps Space(int32_t context) {
    // Going through uint32_t keeps a handle with its top bit set from being sign-extended:
    // 0x80000001 travels as a negative int32_t and comes back as 0x80000001, even if Hps is wider.
    return winsys::Hps(uint32_t(context));
}

bool ReadBound(winsys::Hps space, const winsys::FontAttrs& attrs, TextFontMetrics* out) {
    // Remembered before the measured font is selected, since the space belongs to the caller and
    // must come back with its own font.
    const int32_t current = winsys::QueryCharSet(space);
    if (winsys::CreateLogFont(space, kMeasuredFontId, attrs) == winsys::FONT_ERROR ||
        !winsys::SetCharSet(space, kMeasuredFontId))
        return false;
    // The result is held back so that the clean-up below runs whether or not the reading
    // succeeded.
    const bool read = ReadSpaceFont(space, out);
    // The earlier font is selected before the id is deleted, so the measured font is no longer in
    // use at that moment and the id is free for the next call.
    winsys::SetCharSet(space, current);
    winsys::DeleteSetId(space, kMeasuredFontId);
    return read;
}

}  // namespace

FontKey EditorFontKey() {
    FontKey key;
    std::strncpy(key.face, kEditorFace, sizeof key.face - 1);
    key.size = kEditorPoints;
    return key;
}

int32_t EditorFontIndex() {
    return FindOrAddFont(EditorFontKey());
}

ScreenTwips FrontEndScreenHost::Twips() {
    ScreenTwips twips;
    // Until the metrics are initialised the defaults of ScreenTwips stand. Afterwards any value
    // that is not positive is replaced by 15, the figure for 96 pixels per inch (1440 twips / 96),
    // so callers can divide by it.
    if (g_screen_metrics.initialised) {
        twips.layout_x = g_screen_metrics.layoutTwipsX > 0 ? g_screen_metrics.layoutTwipsX : 15;
        twips.layout_y = g_screen_metrics.layoutTwipsY > 0 ? g_screen_metrics.layoutTwipsY : 15;
        twips.exact_x = g_screen_metrics.twipsPerPixelX > 0 ? g_screen_metrics.twipsPerPixelX : 15;
    }
    return twips;
}

int32_t FrontEndScreenHost::OpenPaintContext(uint32_t window) {
    const winsys::Hwnd hwnd = winsys::Hwnd(window);
    if (hwnd == 0 || !winsys::IsWindow(hwnd)) return 0;
    const winsys::Hps space = winsys::CreateWindowPS(hwnd);
    // 0 is the one failure answer, and ClosePaintContext accepts it, so callers may close without
    // testing.
    if (space == 0) return 0;
    winsys::SetRgbMode(space, true);
    const winsys::FontAttrs* attrs = GetFontAttrs(EditorFontIndex());
    // A font that cannot be made is not a failure: the context is still returned, with the font
    // the new space started with.
    if (attrs != nullptr &&
        winsys::CreateLogFont(space, kEditorPlainFontId, *attrs) != winsys::FONT_ERROR)
        winsys::SetCharSet(space, kEditorPlainFontId);
    return int32_t(space);
}

void FrontEndScreenHost::ClosePaintContext(int32_t context) {
    if (context != 0) winsys::DestroyPS(Space(context));
}

bool FrontEndScreenHost::ReadFont(int32_t context, int32_t font, TextFontMetrics* out) {
    // Font 0 means the one already selected in the context, which can be read without binding
    // anything.
    if (font == 0) return ReadSpaceFont(Space(context), out);
    const winsys::FontAttrs* attrs = GetFontAttrs(font);
    // An index without attributes fails here, before the context is touched.
    return attrs != nullptr && ReadBound(Space(context), *attrs, out);
}

bool FrontEndScreenHost::ReadFallbackFont(int32_t context, TextFontMetrics* out) {
    winsys::FontAttrs attrs;
    attrs.face = std::string(winsys::kSystemProportional);
    attrs.match = winsys::kMatchSystemProportional;
    return ReadBound(Space(context), attrs, out);
}

int32_t FrontEndScreenHost::CharWidth(int32_t context, char32_t character) {
    // -1 marks a missing context, which keeps it apart from a character whose width is 0.
    return context != 0 ? winsys::QueryCharWidth(Space(context), character) : -1;
}

void FrontEndScreenHost::PictureSize(int32_t picture, int32_t* width, int32_t* height) {
    PictureImage image;
    FindPictureImage(picture, &image);
    *width = image.width;
    *height = image.height;
}

ClientArea FrontEndScreenHost::QueryClientArea(uint32_t window, bool list_headers) {
    ClientArea area;
    winsys::Rect r;
    if (window != 0 && winsys::QueryWindowRect(winsys::Hwnd(window), &r)) {
        area.width = r.right - r.left;
        // Window coordinates grow upwards here, so top is the larger value: bottom 0 and top 300
        // give a height of 300.
        area.height = r.top - r.bottom;
    }
    // The header height is reported beside the full height and is not subtracted from it.
    if (list_headers && window != 0 && g_list_header_height != nullptr) {
        area.header_height = g_list_header_height(window);
    }
    return area;
}

void SetListHeaderHeightSource(ListHeaderHeightSource source) {
    // Only one source is kept; a later call replaces it, and null turns header heights off.
    g_list_header_height = source;
}

bool FrontEndScreenHost::CreateCursor(uint32_t window, int32_t width, int32_t height,
                                      uint32_t style) {
    return CreateCursorForWindow(winsys::Hwnd(window), width, height, style);
}

void FrontEndScreenHost::MoveCursor(uint32_t window, int32_t x, int32_t y) {
    SetCursorPosTopDown(winsys::Hwnd(window), x, y);
}

void FrontEndScreenHost::ShowCursor(uint32_t window, bool show) {
    winsys::ShowCursor(winsys::Hwnd(window), show);
}

void FrontEndScreenHost::DestroyCursor(uint32_t window) {
    winsys::DestroyCursor(winsys::Hwnd(window));
}

bool FrontEndScreenHost::PaintInProgress(uint32_t window) {
    // The idle value is 0 too, so without the first test a query for window 0 would report
    // painting whenever none is going on.
    return window != 0 && window == g_window_being_painted.window;
}

WindowPaintScope::WindowPaintScope(uint32_t window) : outer_(g_window_being_painted.window) {
    // The constructor has already saved the outer window, so scopes can nest: with window 5 being
    // painted, a scope for 9 makes 9 current and its end brings 5 back.
    g_window_being_painted.window = window;
}

WindowPaintScope::~WindowPaintScope() {
    // This relies on scopes ending in the reverse order of their start, as local objects do.
    g_window_being_painted.window = outer_;
}

}  // namespace desktop
