/*
 * Forwards the command line's text, selection and host operations to one process-wide control
 * pointer and answers with a neutral value while that pointer is null. Each call reads the pointer
 * anew, so a newly installed control takes effect with the next call. Nothing here deletes a
 * control: the installer gets the previous pointer back and can put it in again later.
 */
#include "engine/macro/commands/command_line_control.h"

namespace engine {

namespace {

CommandLineControl* g_control = nullptr;  // installed by the front end
constexpr size_t kHostTextBytes = 1024;

}  // namespace

CommandLineControl* InstallCommandLineControl(CommandLineControl* control) {
    CommandLineControl* previous = g_control;
    g_control = control;
    return previous;
}

std::string GetCmdLineText() {
    return g_control != nullptr ? g_control->Text() : std::string();
}

void SetCmdLineText(std::string_view text, int32_t start, int32_t end) {
    if (g_control != nullptr) g_control->SetText(text, start, end);
}

std::string GetCmdLineText(const WindowRecord* field) {
    return g_control != nullptr ? g_control->FieldText(field) : std::string();
}

void SetCmdLineText(const WindowRecord* field, std::string_view text, int32_t start,
                    int32_t end) {
    if (g_control == nullptr) return;
    // A start of 0 or less becomes -1, -1, which is no selection. Start 4 with end -1 becomes 4,
    // 4, while an end of 0 is passed on as it is.
    if (start <= 0) {
        g_control->SetFieldText(field, text, -1, -1);
    } else {
        g_control->SetFieldText(field, text, start, end < 0 ? start : end);
    }
}

int32_t GetCmdLineSelection(const WindowRecord* field, int32_t* start, int32_t* end) {
    *start = *end = 1;
    // The control overwrites the defaults of 1, and the result is read back afterwards, so it
    // agrees with *start.
    if (g_control != nullptr) g_control->FieldSelection(field, start, end);
    return *start;
}

void SetCmdLineSelection(const WindowRecord* field, int32_t start, int32_t end) {
    if (g_control != nullptr) g_control->SelectInField(field, start, end);
}

std::string GetCmdLineTextInto(const WindowRecord* field) {
    if (g_control == nullptr) return {};
    std::string text = g_control->HostText(field);
    if (text.size() > kHostTextBytes) text.resize(kHostTextBytes);
    return text;
}

int32_t SetCmdLinePrompt(const WindowRecord* field, std::string_view text) {
    return g_control != nullptr ? g_control->SetHostText(field, text) : 0;
}

int32_t GetCmdLineHostWindow() {
    return g_control != nullptr ? g_control->HostWindow() : 0;
}

}  // namespace engine
