/*
 * Registers the window classes of forms and controls and supplies the procedure of the help
 * viewer's hook class. RegisterObjectWindowClasses either derives a class from a system class or
 * registers one with its own procedure, and counts the refusals. The hook class comes last because
 * it builds on the help viewer's class: HelpHookProc sends messages through the common control
 * procedure, which reaches the viewer through HelpNext and the procedure saved in
 * g_help_viewer_proc.
 */
#include "desktop/controls/control_window_classes.h"

#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/forms/form_window_proc.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/controls/labels/label_window.h"
#include "desktop/controls/lists/combo_list_window.h"
#include "desktop/controls/lists/combo_window.h"
#include "desktop/controls/pictures/picture_window.h"
#include "desktop/controls/simple/button_window.h"
#include "desktop/controls/simple/frame_window.h"
#include "desktop/controls/simple/gauge_window.h"
#include "desktop/controls/simple/scroll_window.h"
#include "desktop/controls/simple/spin_window.h"
#include "desktop/controls/tabs/tab_window.h"
#include "desktop/controls/tree/tree_window.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kPrivateSpace = 0x80000000;
constexpr uint32_t kPrivateSpaceClipChildren = 0xA0000000;
// kPrivateSpace together with CS_SIZEREDRAW (0x4), which repaints the whole window whenever its
// size changes.
constexpr uint32_t kPrivateSpaceSizeRedraw = 0x80000004;
constexpr uint32_t kSizeRedraw = winsys::CS_SIZEREDRAW;
constexpr std::string_view kHelpViewerClass = "nx_hthelp";

// The help viewer's procedure under nx_hthelp_hook (null until that class is registered).
winsys::WindowProc g_help_viewer_proc = nullptr;

// Stands as the `next` of the common procedure. The saved procedure is looked up at each message,
// and the default procedure takes over while none is saved.
winsys::MResult HelpNext(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    return g_help_viewer_proc != nullptr ? g_help_viewer_proc(h, msg, mp1, mp2)
                                         : DefaultWindowProc(h, msg, mp1, mp2);
}

// Gives 0 when the window system does not know the class, so a class derived from it then starts
// without style bits.
uint32_t BaseClassStyle(std::string_view base) {
    winsys::ClassInfo info;
    return winsys::QueryClassInfo(base, &info) ? info.style : 0;
}

}  // namespace

winsys::MResult HelpHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2) {
    return CommonControlWindowProc(&HelpNext, hwnd, msg, mp1, mp2);
}

int RegisterObjectWindowClasses() {
    // Every class gets the same number of window-word bytes, computed once before the first
    // registration.
    uint32_t word_offset = 0, word_bytes = 0;
    ComputeWindowWordSizes(&word_offset, &word_bytes);
    int refused = 0;
    // A refusal does not stop the rest: with two classes refused, the remaining ones are still
    // registered and the result is 2.
    const auto own = [&](std::string_view name, winsys::WindowProc proc, uint32_t style) {
        refused += RegisterWindowClass(name, proc, word_bytes, style) ? 0 : 1;
    };
    const auto derived = [&](std::string_view base, std::string_view name, winsys::WindowProc proc,
                             uint32_t style) {
        refused += RegisterDerivedWindowClass(base, name, proc, word_bytes, style) ? 0 : 1;
    };
    // Size redraw is taken out of the static control's style, so resizing a frame does not by
    // itself repaint all of it.
    derived(winsys::kStaticClass, "nx_frame", &FrameWindowProc,
            BaseClassStyle(winsys::kStaticClass) & ~kSizeRedraw);
    derived(winsys::kButtonClass, "nx_control", &ButtonWindowProc,
            BaseClassStyle(winsys::kButtonClass));
    derived(winsys::kScrollBarClass, "nx_scroll", &ScrollWindowProc,
            BaseClassStyle(winsys::kScrollBarClass));
    own("nx_form", &FormWindowProc, kPrivateSpace);
    own("nx_editform", &FormWindowProc, kPrivateSpaceClipChildren);
    own("nx_combo", &ComboWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_picture", &PictureWindowProc, kPrivateSpace);
    own("nx_label", &LabelWindowProc, kSizeRedraw);
    own("nx_guage", &GaugeWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_spin", &SpinWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_list", &ListWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_sstab", &TabWindowProc, kPrivateSpaceClipChildren);
    own("nx_tree", &TreeWindowProc, kPrivateSpaceSizeRedraw);
    own(kHelpViewerClass, &HelpViewerWindowProc, kHelpViewerClassStyle);
    own("nx_cblist", &ComboListWindowProc, kPrivateSpaceSizeRedraw);
    // Looked up only after the viewer class has been registered above. If that was refused, the
    // hook class is still registered, on the default procedure.
    if (const WindowClassEntry* help = FindWindowClass(kHelpViewerClass)) {
        // Saved before the hook class exists, so its windows find the viewer's procedure from
        // their first message. The other branch resets it, so that registering again leaves no old
        // pointer behind.
        g_help_viewer_proc = help->realProc;
        derived(kHelpViewerClass, "nx_hthelp_hook", &HelpHookProc, help->classStyle);
    } else {
        g_help_viewer_proc = nullptr;
        own("nx_hthelp_hook", &HelpHookProc, kPrivateSpaceSizeRedraw);
    }
    return refused;
}

}  // namespace desktop
