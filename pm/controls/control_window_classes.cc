/*
 * Registers the window classes of the form objects and links their procedures into chains. Classes
 * derived from a system class run CommonControlWindowProc first, which gets the next procedure as
 * an argument; that one leads through BaseDefWindowProc to the system class. The other classes are
 * registered with a procedure of their own. The help viewer's hook class works like the derived
 * ones, but its next procedure is found at registration and kept in a global, so the viewer class
 * must be registered before the hook.
 */
#include "pm/controls/control_window_classes.h"

#include "platform/pm/button.h"
#include "platform/pm/scroll_bar.h"
#include "platform/pm/window.h"
#include "pm/controls/combo_list_window.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/form_window_proc.h"
#include "pm/controls/help_viewer_window.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/window_classes.h"

namespace {

constexpr uint32_t kPrivateSpace = 0x80000000;
constexpr uint32_t kPrivateSpaceClipChildren = 0xA0000000;
constexpr uint32_t kPrivateSpaceSizeRedraw = 0x80000004;
constexpr uint32_t kSizeRedraw = pm::CS_SIZEREDRAW;
constexpr std::string_view kHelpViewerClass = "nx_hthelp";

// The window system's own classes as the last level: the private messages of the window layer
// are answered there (BaseDefWindowProc), everything else goes to the class.
pm::MResult ButtonNext(pm::Hwnd h, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return BaseDefWindowProc(&pm::ButtonProc, h, msg, mp1, mp2);
}
pm::MResult StaticNext(pm::Hwnd h, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return BaseDefWindowProc(&pm::StaticProc, h, msg, mp1, mp2);
}
pm::MResult ScrollBarNext(pm::Hwnd h, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return BaseDefWindowProc(&pm::ScrollBarProc, h, msg, mp1, mp2);
}

// The help viewer's procedure under nx_hthelp_hook (null until that class is registered).
pm::WindowProc g_help_viewer_proc = nullptr;

// Calls the viewer's procedure directly. While none is known, messages get default handling, so a
// hook window still works as a plain window.
pm::MResult HelpNext(pm::Hwnd h, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return g_help_viewer_proc != nullptr ? g_help_viewer_proc(h, msg, mp1, mp2)
                                         : DefaultWindowProc(h, msg, mp1, mp2);
}

// A base class the system does not know gives style 0.
uint32_t BaseClassStyle(std::string_view base) {
    pm::ClassInfo info;
    return pm::QueryClassInfo(base, &info) ? info.style : 0;
}

}  // namespace

pm::MResult ControlButtonProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&ButtonNext, hwnd, msg, mp1, mp2);
}

pm::MResult ControlFrameProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&StaticNext, hwnd, msg, mp1, mp2);
}

pm::MResult ControlScrollProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&ScrollBarNext, hwnd, msg, mp1, mp2);
}

pm::MResult HelpHookProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&HelpNext, hwnd, msg, mp1, mp2);
}

// Tries every class even after a refusal and returns how many were refused, so 0 means that all
// are there.
int RegisterObjectWindowClasses() {
    uint32_t word_offset = 0, word_bytes = 0;
    // All classes below get the same number of window word bytes, which the window layer works
    // out.
    ComputeWindowWordSizes(&word_offset, &word_bytes);
    int refused = 0;
    const auto own = [&](std::string_view name, pm::WindowProc proc, uint32_t style) {
        refused += RegisterWindowClass(name, proc, word_bytes, style) ? 0 : 1;
    };
    const auto derived = [&](std::string_view base, std::string_view name, pm::WindowProc proc,
                             uint32_t style) {
        refused += RegisterDerivedWindowClass(base, name, proc, word_bytes, style) ? 0 : 1;
    };
    // The size-redraw bit is taken out of the system style, so resizing a frame does not by itself
    // invalidate the whole window. The button and scroll bar classes keep their base style
    // unchanged.
    derived(pm::kStaticClass, "nx_frame", &ControlFrameProc,
            BaseClassStyle(pm::kStaticClass) & ~kSizeRedraw);
    derived(pm::kButtonClass, "nx_control", &ControlButtonProc, BaseClassStyle(pm::kButtonClass));
    derived(pm::kScrollBarClass, "nx_scroll", &ControlScrollProc,
            BaseClassStyle(pm::kScrollBarClass));
    own("nx_form", &FormWindowProc, kPrivateSpace);
    own("nx_editform", &FormWindowProc, kPrivateSpaceClipChildren);
    own("nx_combo", &ViewWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_picture", &ViewWindowProc, kPrivateSpace);
    own("nx_label", &ViewWindowProc, kSizeRedraw);
    own("nx_guage", &ViewWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_spin", &ViewWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_list", &ListWindowProc, kPrivateSpaceSizeRedraw);
    own("nx_sstab", &ViewWindowProc, kPrivateSpaceClipChildren);
    own("nx_tree", &ViewWindowProc, kPrivateSpaceSizeRedraw);
    own(kHelpViewerClass, &HelpViewerWindowProc, kHelpViewerClassStyle);
    own("nx_cblist", &ComboListWindowProc, kPrivateSpaceSizeRedraw);
    // The lookup comes after the viewer's own registration above, whose entry supplies the
    // procedure and the style.
    if (const WindowClassEntry* help = FindWindowClass(kHelpViewerClass)) {
        // Set before the hook class exists, so its first window already finds the viewer's
        // procedure.
        g_help_viewer_proc = help->realProc;
        derived(kHelpViewerClass, "nx_hthelp_hook", &HelpHookProc, help->classStyle);
    } else {
        // Without the viewer class the hook is registered on its own, and HelpNext falls back to
        // default handling.
        g_help_viewer_proc = nullptr;
        own("nx_hthelp_hook", &HelpHookProc, kPrivateSpaceSizeRedraw);
    }
    return refused;
}
