/*
 * Shows the window system's message box with a style built from a flag word. When the caller names
 * no owner, the enabled top-level windows are disabled while the box is up, and afterwards the
 * same ones are enabled again and the focus is put back.
 */
#include "pm/frontend/windows/message_boxes.h"

#include <vector>

#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/input.h"
#include "winsys/message_box.h"
#include "winsys/window.h"

namespace {

// The lowest four bits choose the buttons, the next four the icon, and higher bits the default
// button and modality. For example 0x124 gives Yes and No, the question icon and the second button
// as default.
uint32_t BoxStyle(uint32_t flags) {
    static constexpr uint32_t kButtons[] = {
        pm::MB_OK,          pm::MB_OKCANCEL, pm::MB_ABORTRETRYIGNORE,  pm::MB_YESNOCANCEL,
        pm::MB_YESNO,       pm::MB_RETRYCANCEL, pm::MB_OK,            pm::MB_OK,
        pm::MB_SAVEDISCARDCANCEL, pm::MB_SAVEALLDISCARDCANCEL, pm::MB_YESNOALLCANCEL,
        pm::MB_OVERWRITESAVEASCANCEL, pm::MB_SAVESAVEASCANCEL};
    uint32_t b = flags & 0xF;
    // The table has 13 entries, so the values 13 to 15 fall back to a plain OK box.
    uint32_t style = b < std::size(kButtons) ? kButtons[b] : pm::MB_OK;
    switch (flags & 0xF0) {
        case 0x10:
            style |= pm::MB_ICONHAND;
            break;
        case 0x20:
            style |= pm::MB_ICONQUESTION;
            break;
        case 0x30:
            style |= pm::MB_ICONEXCLAMATION;
            break;
        case 0x40:
            style |= pm::MB_ICONASTERISK;
            break;
        default:
            break;
    }
    if (flags & 0x100) style |= pm::MB_DEFBUTTON2;
    if (flags & 0x200) style |= pm::MB_DEFBUTTON3;
    if (flags & 0x1000) style |= pm::MB_SYSTEMMODAL;
    return style | pm::MB_MOVEABLE;
}

}  // namespace

uint16_t ShowMessageBox(pm::Hwnd owner, const char* text, const char* caption, uint32_t flags) {
    uint32_t style = BoxStyle(flags);
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    if (owner) return pm::MessageBox(pm::kDesktop, owner, t, c, 0, style);
    pm::Hwnd focus = pm::QueryFocus();
    std::vector<pm::Hwnd> disabled;
    // Only windows enabled now are noted; one that was already disabled must still be so after the
    // box. The list is complete before anything is disabled.
    for (pm::Hwnd w = pm::QueryWindow(pm::kDesktop, pm::Relation::kTop); w;
         w = pm::QueryWindow(w, pm::Relation::kNext))
        if (pm::IsWindowEnabled(w)) disabled.push_back(w);
    for (pm::Hwnd w : disabled) pm::EnableWindow(w, false);
    // The box is centred on its owner: the editor's main window while it is on the screen, so
    // that the question appears where the user works; else the program's own frame.
    const pm::Hwnd main = MainFrameWindow();
    pm::Hwnd boxOwner = main && pm::IsWindowVisible(main) ? main : ApplicationWindow();
    if (!boxOwner && !disabled.empty()) boxOwner = disabled.front();
    // The owner has to be enabled during the call, although the loop above may have just disabled
    // it. Afterwards it is disabled again, and the final loop enables it only if it was in the
    // list.
    if (boxOwner) pm::EnableWindow(boxOwner, true);
    uint16_t answer = pm::MessageBox(pm::kDesktop, boxOwner, t, c, 0, style);
    if (boxOwner) pm::EnableWindow(boxOwner, false);
    for (pm::Hwnd w : disabled)
        if (pm::IsWindow(w)) pm::EnableWindow(w, true);
    // Comes after the windows are enabled again, since a focus window that was still disabled
    // would fail this test. The window may also have been destroyed meanwhile.
    if (pm::IsWindow(focus) && pm::IsWindowEnabled(focus)) pm::SetFocus(focus);
    return answer;
}
