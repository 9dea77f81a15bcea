/*
 * Translates the program's flag word into a window-system style, shows the box and returns its
 * answer unchanged. A call with an owner goes straight to the system box. A call without one first
 * notes the focus and the enabled top-level windows, disables those windows and picks an owner for
 * the box. After the answer the steps are undone, with the focus last because it is only given to
 * a window that is enabled again.
 */
#include "desktop/frontend/windows/message_boxes.h"

#include <vector>

#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_state.h"
#include "winsys/controls/message_box.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The low 4 bits index the table; 6, 7 and values above 12 give a plain OK box. For example, 0x124
// becomes Yes/No (4) with the question symbol (0x20) and the second button as default (0x100).
uint32_t BoxStyle(uint32_t flags) {
    static constexpr uint32_t kButtons[] = {winsys::MB_OK,
                                            winsys::MB_OKCANCEL,
                                            winsys::MB_ABORTRETRYIGNORE,
                                            winsys::MB_YESNOCANCEL,
                                            winsys::MB_YESNO,
                                            winsys::MB_RETRYCANCEL,
                                            winsys::MB_OK,
                                            winsys::MB_OK,
                                            winsys::MB_SAVEDISCARDCANCEL,
                                            winsys::MB_SAVEALLDISCARDCANCEL,
                                            winsys::MB_YESNOALLCANCEL,
                                            winsys::MB_OVERWRITESAVEASCANCEL,
                                            winsys::MB_SAVESAVEASCANCEL};
    uint32_t b = flags & 0xF;
    uint32_t style = b < std::size(kButtons) ? kButtons[b] : winsys::MB_OK;
    switch (flags & 0xF0) {
        case 0x10:
            style |= winsys::MB_ICONHAND;
            break;
        case 0x20:
            style |= winsys::MB_ICONQUESTION;
            break;
        case 0x30:
            style |= winsys::MB_ICONEXCLAMATION;
            break;
        case 0x40:
            style |= winsys::MB_ICONASTERISK;
            break;
        default:
            break;
    }
    if (flags & 0x100) style |= winsys::MB_DEFBUTTON2;
    if (flags & 0x200) style |= winsys::MB_DEFBUTTON3;
    if (flags & 0x1000) style |= winsys::MB_SYSTEMMODAL;
    return style | winsys::MB_MOVEABLE;
}

}  // namespace

uint16_t ShowMessageBox(winsys::Hwnd owner, const char* text, const char* caption, uint32_t flags) {
    uint32_t style = BoxStyle(flags);
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    if (owner) return winsys::MessageBox(winsys::kDesktop, owner, t, c, 0, style);
    winsys::Hwnd focus = winsys::QueryFocus();
    // Holds just the windows that were enabled on entry, so one that was already disabled stays so
    // afterwards.
    std::vector<winsys::Hwnd> disabled;
    for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext))
        if (winsys::IsWindowEnabled(w)) disabled.push_back(w);
    for (winsys::Hwnd w : disabled) winsys::EnableWindow(w, false);
    // The box is centred on its owner: the editor's main window while it is on the screen, so
    // that the question appears where the user works; else the program's own frame.
    const winsys::Hwnd main = MainFrameWindow();
    winsys::Hwnd boxOwner = main && winsys::IsWindowVisible(main) ? main : ApplicationWindow();
    if (!boxOwner && !disabled.empty()) boxOwner = disabled.front();
    // The loop above has usually just disabled this window too, so it is enabled again for as long
    // as it owns the box.
    if (boxOwner) winsys::EnableWindow(boxOwner, true);
    uint16_t answer = winsys::MessageBox(winsys::kDesktop, boxOwner, t, c, 0, style);
    // Back to disabled first: the loop below then enables the owner only if it was enabled on
    // entry.
    if (boxOwner) winsys::EnableWindow(boxOwner, false);
    // A window may have been destroyed while the box was up, hence the test before each handle is
    // used again.
    for (winsys::Hwnd w : disabled)
        if (winsys::IsWindow(w)) winsys::EnableWindow(w, true);
    if (winsys::IsWindow(focus) && winsys::IsWindowEnabled(focus)) winsys::SetFocus(focus);
    return answer;
}

}  // namespace desktop
