/*
 * Answers the engine's start-up calls by passing them to the window system, the front end's tables
 * and the engine's color and scrolling settings. Messages are printed before the display flag is
 * tested, so a headless start still leaves their text behind. Notices queued during the start wait
 * in a list that RunStartNotices empties. Text that arrives as a string_view is copied into a
 * std::string wherever the called function takes a zero-terminated string.
 */
#include "desktop/frontend/frontend_start_host.h"

#include <cstdio>
#include <string>

#include "common/lstr.h"
#include "desktop/frontend/engine_handover.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/single_instance.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/coloring/ini_reader.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/messages/message_line.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

int32_t FrontEndStartHost::ForwardCommandLine(std::string_view line) {
    return ForwardToRunningInstance(kProductTitle, line);
}

void FrontEndStartHost::ShowErrorMessage(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    // The precision bounds the output to the counted length, so the bytes need no terminating zero
    // here. The box takes a plain C string, which is why a std::string copy follows.
    std::fprintf(stderr, "nx: %.*s\n", int(text.len), text.bytes);
    if (!on_display_) return;
    const std::string shown(text.view());
    ShowMessageText(shown.c_str(), nullptr);
}

void FrontEndStartHost::ShowNotice(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "nx: %.*s\n", int(text.size()), text.data());
    if (!on_display_) return;
    const std::string shown(text), title(caption);
    ShowMessageText(shown.c_str(), title.c_str());
}

bool FrontEndStartHost::AskYesNo(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "nx: %.*s\n", int(text.size()), text.data());
    if (!on_display_) return false;
    const std::string shown(text), title(caption);
    // Yes and No (4), the question symbol (0x20), task-modal (0x2000); Yes answers 6.
    return NXMESSAGEBOX(shown.c_str(), title.c_str(), int(kBoxTaskModal | 0x24)) == 6;
}

void FrontEndStartHost::RunStartNotices() {
    // The list is moved out before the first call because a notice may queue another through
    // TellOnceShown. That one lands in the emptied member, not in the vector being walked, whose
    // iterators a push_back could invalidate, and it waits for the next RunStartNotices.
    std::vector<std::function<void()>> notices = std::move(notices_);
    notices_.clear();
    for (const std::function<void()>& tell : notices) tell();
}

void FrontEndStartHost::ExitEditor(int32_t code) {
    RequestProgramExit(code);
}

void FrontEndStartHost::GetScreenSize(int32_t* width, int32_t* height) {
    if (!winsys::IsInitialized()) {  // headless: no screen
        *width = 0;
        *height = 0;
        return;
    }
    *width = winsys::QuerySysValue(winsys::SV_CXSCREEN);
    *height = winsys::QuerySysValue(winsys::SV_CYSCREEN);
}

void FrontEndStartHost::AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                                           std::string_view face2, int32_t size2) {
    const std::string source(face1), target(face2);
    // The namespace must be spelled out: inside the member the bare name finds the member itself,
    // which would accept these C strings as string_views and call itself without end.
    desktop::AddFontTranslation(table, source.c_str(), size1, target.c_str(), size2);
}

std::vector<std::string> FrontEndStartHost::IniSectionLines(std::string_view ini,
                                                            std::string_view section) {
    std::vector<std::string> lines;
    const std::string name(section);
    // A negative start means the section was not found. The caller gets an empty list then, just
    // as it does for a section without lines.
    const int32_t start = IniFindSection(ini.data(), uint32_t(ini.size()), name.c_str());
    if (start < 0) return lines;
    uint32_t position = uint32_t(start);
    char line[1024];
    // The reader moves position on through the text, and the first nonzero answer ends the loop.
    // The line buffer is reused, so each line is copied into the list before the next read.
    while (IniNextRawLine(ini.data(), uint32_t(ini.size()), &position, line, sizeof line) == 0)
        lines.emplace_back(line);
    return lines;
}

bool FrontEndStartHost::AppHasFocus() {
    return MainFrame().program_active;
}

void FrontEndStartHost::SetLexerColorMap(int32_t slot, int32_t color) {
    // Qualified for the same reason as the font translation call: the bare name would be this
    // member again.
    engine::SetLexerColorMap(slot, color);
}

void FrontEndStartHost::SetEmbeddedColorMap(int32_t slot, int32_t color) {
    engine::SetEmbeddedColorMap(slot, color);
}

void FrontEndStartHost::EnableWindowScrolling() {
    engine::EnableWindowScrolling();
}

std::string FrontEndStartHost::ServerName() {
    return MainFrame().unique_title;
}

}  // namespace desktop
