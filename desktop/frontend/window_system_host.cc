/*
 * Carries the engine's window requests over to the winsys layer and the front end's own helpers.
 * The handle comes from the object's record: the frame for activation, order, state and position,
 * the client for keys, coordinates and bubble help. The class keeps no data of its own; the state
 * it shares is the front end's input record, which SendKeyToWindow swaps for the length of one
 * dispatch. InstallFrontEndWindowSystem hands the single instance to the engine, which then calls
 * in through the base class.
 */
#include "desktop/frontend/window_system_host.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/fonts/font_chooser.h"
#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/help/help_dispatcher.h"
#include "desktop/frontend/host_callbacks.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/window_record.h"
#include "engine/macro/modules/default_fonts.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMenuFont = -1;
// Numbers from here up to -2 have nothing to apply in the front end; see ApplyDefaultFont.
constexpr int32_t kFirstMacroOnlyFont = -4;
constexpr int32_t kKeyShift = 9;
constexpr int32_t kKeyCtrl = 10;
constexpr uint32_t kKeyDownBit = 0x80000000u;
// Show codes of the window-state built-in.
constexpr int32_t kShowMinimised = 2;
constexpr int32_t kShowMaximised = 3;

// Static, because the engine is given its address and uses it until the services are installed
// anew.
FrontEndWindowSystem g_window_system;

// The outer window of an object; an object without a frame is represented by its client. 0 for a
// null record or one with no window yet, which callers test for.
winsys::Hwnd FrameOf(const WindowRecord* w) {
    if (w == nullptr) return 0;
    return winsys::Hwnd(w->frame_handle != 0 ? w->frame_handle : w->client_handle);
}

// The reverse preference of FrameOf: the inner window first, the frame only as a substitute.
winsys::Hwnd ClientOf(const WindowRecord* w) {
    if (w == nullptr) return 0;
    return winsys::Hwnd(w->client_handle != 0 ? w->client_handle : w->frame_handle);
}

winsys::Hwnd MainMenuWindow() {
    const winsys::Hwnd frame = MainFrameWindow();
    return frame != 0 ? winsys::WindowFromId(frame, winsys::FID_MENU) : 0;
}

}  // namespace

// Works on a fixed buffer because the translation routines rewrite the name in place. The buffer
// starts zeroed and takes at most kFaceNameBytes - 1 bytes, so a longer face is cut and still ends
// in a zero.
std::string RealisedDefaultFace(const std::string& face, int32_t* size) {
    char buffer[kFaceNameBytes] = {};
    std::strncpy(buffer, face.c_str(), kFaceNameBytes - 1);
    // A name translated here is final and leaves the size alone; only other names go through the
    // substitution.
    if (!TranslateFontFaceName(buffer)) {
        // The substitution counts in tenths: 12 points go in as 120, and 125 coming back is stored
        // as 12. A cell size is passed as 0 and stays unchanged whatever comes back.
        int32_t tenths = IsCellSize(*size) ? 0 : *size * 10;
        TranslateFontBySubstitution(0, buffer, &tenths);
        if (!IsCellSize(*size) && tenths > 0) *size = tenths / 10;
    }
    return buffer;
}

// Three cases by number: -1 sets the menu's font, -2 to -4 do nothing, and the others, such as 0,
// refresh the status and command line fonts. That refresh does not use the font passed in.
void FrontEndWindowSystem::ApplyDefaultFont(int32_t number, const FontChoice& font) {
    if (number == kMenuFont) {
        const winsys::Hwnd menu = MainMenuWindow();
        // A cell size cannot be turned into the tenths of a point set below, so the menu keeps its
        // font.
        if (menu == 0 || font.face.empty() || IsCellSize(font.size)) return;
        int32_t size = font.size;
        const std::string face = RealisedDefaultFace(font.face, &size);
        SetFontPresParam(menu, face.c_str(), size * 10);
        return;
    }
    if (number <= kMenuFont && number >= kFirstMacroOnlyFont) return;
    NXGUIUPDATESTATUSFONT();
    ResetCommandLineFont();
}

// Fills in face and size only; style and third keep the caller's values. On false the whole choice
// is unchanged. Tenths are cut, not rounded: 105 becomes 10.
bool FrontEndWindowSystem::QueryMenuFont(FontChoice* font) {
    const winsys::Hwnd menu = MainMenuWindow();
    if (menu == 0) return false;
    char face[kFaceNameBytes] = {};
    int32_t tenths = 0;
    if (QueryFontPresParam(menu, face, &tenths, nullptr) == 0) return false;
    font->face = face;
    font->size = tenths / 10;
    return true;
}

int32_t FrontEndWindowSystem::ShowFontDialog(uint32_t flags, FontChoice* font) {
    // The dialog edits copies, so that a nonzero status leaves the caller's choice untouched.
    LstrBuf<kDefaultFontFaceMax + 1> face;
    face.assign(font->face);
    int32_t size = font->size;
    uint32_t style = uint32_t(font->style);
    uint32_t char_set = uint32_t(font->third);
    const int32_t status =
        ChooseFont(flags, face.get(), kDefaultFontFaceMax + 1, &size, &style, &char_set, 0);
    if (status != 0) return status;
    font->face.assign(face.view());
    // Cell sizes are kept as they come; other sizes are brought back to whole points, 120 to 12.
    font->size = IsCellSize(size) ? size : size / 10;
    font->style = int32_t(style);
    font->third = int32_t(char_set);
    return 0;
}

int32_t FrontEndWindowSystem::ActivateObjectWindow(WindowRecord* object) {
    const winsys::Hwnd frame = FrameOf(object);
    // A missing window, a handle that is no longer valid and a refused activation all give the
    // same error.
    if (frame == 0 || !winsys::IsWindow(frame) || ActivateFrame(frame) == 0) {
        return kErrSystemCallFailed;
    }
    return 0;
}

void FrontEndWindowSystem::SetFrameZOrder(WindowRecord* object, bool bottom) {
    if (const winsys::Hwnd frame = FrameOf(object)) {
        SetWindowZOrder(frame, bottom ? winsys::HWND_BOTTOM : winsys::HWND_TOP);
    }
}

void FrontEndWindowSystem::PlaceWindowBehind(WindowRecord* object, WindowRecord* behind,
                                             bool bottom) {
    const winsys::Hwnd window = FrameOf(object);
    if (window == 0) return;
    winsys::Hwnd after = bottom ? winsys::HWND_BOTTOM : winsys::HWND_TOP;
    // A given `behind` overrides `bottom`. If it has no window, nothing is moved, rather than
    // falling back to the top or bottom.
    if (behind != nullptr) {
        after = FrameOf(behind);
        if (after == 0) return;
    }
    SetWindowZOrder(window, after);
}

void FrontEndWindowSystem::SetSysMenuItemText(WindowRecord* object, int32_t item,
                                              std::string_view text) {
    // The qualifier is needed: without it the name would find this method, which would call itself
    // without end.
    desktop::SetSysMenuItemText(object, item, text);
}

int32_t FrontEndWindowSystem::CallHostWindowCallback(WindowRecord* object, int32_t value) {
    const auto layout = CurrentHostCallbacks().LayoutDockedWindows;
    return layout != nullptr ? layout(object->id, value) : 0;
}

void FrontEndWindowSystem::SendKeyToWindow(WindowRecord* object, int32_t key) {
    const winsys::Hwnd client = ClientOf(object);
    if (client == 0) return;
    InputState& input = FrontEndInput();
    // The dispatcher takes the key from input.last, so the made-up event is put there and the
    // earlier one restored afterwards. Otherwise code still handling the earlier event would go on
    // with the wrong key.
    const LastEvent saved = input.last;
    input.last = LastEvent{key, 0, 0, 0};
    DispatchInputEvent(client);
    input.last = saved;
}

int32_t FrontEndWindowSystem::WindowState(WindowRecord* object) {
    const winsys::Hwnd frame = FrameOf(object);
    // Visibility is tested first, so an invisible window counts as hidden even when it is
    // minimised. An object without a window is hidden as well.
    if (frame == 0 || !winsys::IsWindowVisible(frame)) return kWindowStateHidden;
    switch (QueryWindowState(frame)) {
        case 'I':
            return kShowMinimised;
        case 'M':
            return kShowMaximised;
        default:
            return kWindowStateRestored;
    }
}

void FrontEndWindowSystem::SetWindowState(WindowRecord* object, int32_t state) {
    if (const winsys::Hwnd frame = FrameOf(object)) ShowWindowByCode(frame, state);
}

bool FrontEndWindowSystem::TopWindowRect(WindowRecord* object, ScreenRect* out) {
    TopDownRect r;
    const winsys::Hwnd frame = FrameOf(object);
    // The edges become a position and a size: left 100 and right 500 give x 100 and width 400. On
    // failure `out` is not written.
    if (frame == 0 || !GetTopLevelScreenRect(frame, &r)) return false;
    *out = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return true;
}

void FrontEndWindowSystem::MapPoint(WindowRecord* from, WindowRecord* to, int32_t* x, int32_t* y) {
    TopDownPoint p{*x, *y};
    // A null record stands for the desktop, while a record without a window gives 0 and leaves x
    // and y as they were.
    const winsys::Hwnd a = from != nullptr ? ClientOf(from) : winsys::kDesktop;
    const winsys::Hwnd b = to != nullptr ? ClientOf(to) : winsys::kDesktop;
    if (a == 0 || b == 0 || !MapPointsTopDown(a, b, &p, 1)) return;
    *x = p.x;
    *y = p.y;
}

int32_t FrontEndWindowSystem::ActivateWindowByTitle(std::string_view title,
                                                    std::string_view window_class) {
    // Copies, because the call below needs zero-terminated strings, which a string_view does not
    // promise. An empty class is passed as null.
    const std::string t(title), c(window_class);
    return ActivateTopWindowOrError(c.empty() ? nullptr : c.c_str(), t.c_str());
}

int32_t FrontEndWindowSystem::SystemMetric(int32_t index) {
    return QuerySystemMetric(index);
}

bool FrontEndWindowSystem::IsKeyDown(HeldKey key) {
    // Any key other than kCtrl is looked up as Shift.
    return (GetKeyStateCompat(key == HeldKey::kCtrl ? kKeyCtrl : kKeyShift) & kKeyDownBit) != 0;
}

WindowRecord* FrontEndWindowSystem::FocusObject() {
    // The focus may sit in a child without a record of its own, so the search climbs the parents
    // until one belongs to an object. Reaching the desktop means that none does.
    for (winsys::Hwnd w = QueryFocus(); w != 0 && w != winsys::kDesktop; w = winsys::GetParent(w)) {
        if (WindowRecord* object = WindowObjectFromHwnd(w)) return object;
    }
    return nullptr;
}

void FrontEndWindowSystem::SendFocusChangeEvents() {
    // Qualified for the same reason as in SetSysMenuItemText.
    desktop::SendFocusChangeEvents();
}

// One turn of a nested loop, for messages of any window; false tells the caller to leave its loop.
bool FrontEndWindowSystem::RunMessageLoopStep() {
    winsys::QueueMessage m;
    if (!GetMessageWithHook(&m, 0, 0, 0)) {
        // The quit belongs to the main loop, which asks the macros whether to leave.
        winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
        return false;
    }
    winsys::DispatchMsg(m);
    return true;
}

int32_t FrontEndWindowSystem::ShowBubbleHelp(char option, WindowRecord* object, int32_t x,
                                             int32_t y, std::string_view text,
                                             std::string_view face, int32_t size, int32_t style,
                                             uint32_t text_color, uint32_t back_color) {
    // Only the client counts as owner here, without a fallback to the frame. With owner 0 no
    // bubble is shown, but a close request still works, because closing comes before the owner
    // check.
    const winsys::Hwnd owner = object != nullptr ? winsys::Hwnd(object->client_handle) : 0;
    // The colors pass as they are: a value with the top bit set is "the default" there.
    return desktop::ShowBubbleHelp(option, owner, x, y, text, face, size, style, int32_t(text_color),
                            int32_t(back_color), nullptr, 0);
}

int32_t FrontEndWindowSystem::ShowHelpBook(std::string_view book, std::string_view topic,
                                           int32_t) {
    // The flags are ignored; the request goes out as kHelpKey whatever they say.
    return ShowHelp(book, topic, kHelpKey);
}

void InstallFrontEndWindowSystem(bool on) {
    InstallWindowSystemServices(on ? &g_window_system : nullptr);
}

}  // namespace desktop
