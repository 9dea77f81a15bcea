#include "desktop/frontend/status/host_message_line.h"

#include <cstring>

#include "desktop/frontend/callback_registry.h"

namespace desktop {

namespace {

// The host message line's own state: `menu_help` is the menu-help flag passed with every text,
// 1 except while the help text of a menu item is on the message line.
struct HostMessageLine {
    uint8_t menu_help = 1;
};
HostMessageLine g_host_message_line;

}  // namespace

int NXGETMESSAGELINE(char* buffer, int size, int* length) {
    const CurrentHostHooks& hooks = CurrentHooks();
    if (hooks.get_message_line != nullptr) {
        return hooks.get_message_line(hooks.get_owner, buffer, size, length);
    }
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (length != nullptr) *length = 0;
    return 0;
}

void GetMessageLineLstr(WindowRecord*, LstrWork* out) {
    out->len = 0;
    const CurrentHostHooks& hooks = CurrentHooks();
    if (hooks.get_message_line == nullptr) return;
    // One byte more than the text may take, so that the hook's terminator always fits.
    char text[kLstrWorkSize + 1] = {};
    hooks.get_message_line(hooks.get_owner, text, int32_t(sizeof text), nullptr);
    out->assign(std::string_view(text, strnlen(text, kLstrWorkSize)));
}

void SetHostMessageLine(WindowRecord*, const lstr* text) {
    char copy[kHostMessageLineMax + 1];
    const int32_t n = text->len < kHostMessageLineMax ? text->len : kHostMessageLineMax;
    std::memcpy(copy, text->text(), size_t(n));
    copy[n] = '\0';
    const CurrentHostHooks& hooks = CurrentHooks();
    if (hooks.set_message_line != nullptr)
        hooks.set_message_line(hooks.set_owner, copy, g_host_message_line.menu_help);
}

uint8_t MenuHelpFlag() {
    return g_host_message_line.menu_help;
}

void SetMenuHelpFlag(uint8_t flag) {
    g_host_message_line.menu_help = flag;
}

}  // namespace desktop
