#include "winsys/controls/builtin_classes.h"

#include <memory>
#include <string>
#include <string_view>

#include "winsys/base/constants.h"
#include "winsys/controls/button.h"
#include "winsys/controls/font_dialog.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/menu.h"
#include "winsys/controls/message_box.h"
#include "winsys/controls/scroll_bar.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

// The built-in classes with their procedures and window-word sizes; the front end sizes its
// own words past the largest of button, static and scroll bar. Each control keeps a pointer
// to its state in its first words.
struct BuiltinClass {
    std::string_view name;
    WindowProc proc;
    uint32_t style;
    uint32_t wordBytes;
};
const BuiltinClass kBuiltinClasses[] = {
    {kFrameClass, FrameProc, CS_MOVENOTIFY | CS_CLIPSIBLINGS | CS_SAVEBITS, 8},
    {kButtonClass, ButtonProc, CS_PUBLIC | CS_SYNCPAINT, 8},
    {kMenuClass, MenuProc, CS_PUBLIC | CS_SAVEBITS, 8},
    {kStaticClass, StaticProc, CS_PUBLIC | CS_SIZEREDRAW | CS_SYNCPAINT, 8},
    {kScrollBarClass, ScrollBarProc, CS_PUBLIC | CS_SYNCPAINT, 16},
    {kTitleBarClass, TitleBarProc, CS_PUBLIC | CS_SIZEREDRAW, 8},
    {kMessageBoxClientClass, MessageBoxClientProc, CS_SIZEREDRAW, 8},
    {kFontDialogClientClass, FontDialogClientProc, CS_SIZEREDRAW, 8},
};

}  // namespace

void RegisterBuiltinClasses() {
    for (const BuiltinClass& b : kBuiltinClasses) {
        auto c = std::make_unique<WindowClass>();
        c->name = std::string(b.name);
        c->proc = b.proc;
        c->style = b.style;
        c->wordBytes = b.wordBytes;
        S().classes[c->name] = std::move(c);
    }
}

}  // namespace winsys
