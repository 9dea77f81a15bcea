#include "ext/nxvcs/user_messages.h"

#include <cstdarg>
#include <cstdio>

#include "api/nxapi.h"
#include "common/command_words.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr int kAnswerYes = 6;

int RunWithText(const char* command, const std::string& text) {
    const std::string line = std::string(command) + " " + QuoteCommandWord(text);
    return NXEXECUTE(0, line.c_str(), "");
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

void ShowMessageBox(const std::string& text) {
    RunWithText("cmd_message_box", text);
}

void ShowMessageLine(const std::string& text) {
    // "say" shows the whole rest of its line as it stands: nothing in it can become another
    // word, option or command, so it travels unquoted.
    NXEXECUTE(0, ("say " + text).c_str(), "");
}

bool AskYesNo(const std::string& text) {
    return RunWithText("cmd_message_box_ync", text) == kAnswerYes;
}

int AskWithButtons(const std::string& parts) {
    return RunWithText("cmd_message_box_var", parts);
}

}  // namespace nxvcs
