#include "engine/macro/macro_host.h"

#include "common/lstr.h"
#include "engine/editing/message_line.h"
#include "engine/editing/user_interface.h"

namespace {

void ToLstr(std::string_view text, LstrWork* out) {
    out->assign(text);
}

}  // namespace

void EditingMacroHost::ShowErrorBox(std::string_view, std::string_view, int32_t status) {
    Ui().ShowErrorMessage(status);
}

void EditingMacroHost::SetMessageLine(std::string_view text) {
    LstrWork line;
    ToLstr(text, &line);
    ::SetMessageLine(line.get());
}

void EditingMacroHost::DebugWindowPrint(std::string_view text) {
    LstrWork line;
    ToLstr(text, &line);
    Ui().DebugWindowPrint(line.get());
}
