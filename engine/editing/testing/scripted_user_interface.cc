/*
 * Writes calls down as short lines in `log` and answers the questions from fields the test has
 * filled beforehand. The answer queues are read from the front, one entry for each question, and
 * an empty queue gives a fixed answer, so a test scripts just the questions it cares about. The
 * log line of a question goes in before its answer is taken, so the log shows questions in the
 * order they were put.
 */
#include "engine/editing/testing/scripted_user_interface.h"

#include "engine/editing/window_record.h"

namespace engine {

namespace {
// A null window is written as "all", so RefreshAllViews(nullptr, 0) logs "refresh-all all 0".
std::string Id(const WindowRecord* w) {
    return w ? std::to_string(w->id) : "all";
}
}  // namespace

void ScriptedUserInterface::DisplayMessageText(const lstr* text) {
    message_field.assign(text->view());
    log.push_back("message '" + message_field + "'");
}

void ScriptedUserInterface::GetMessageLineText(LstrWork* out) {
    out->assign(message_line_host_text);
}

void ScriptedUserInterface::ShowErrorMessage(int32_t status) {
    log.push_back("error " + std::to_string(status));
    // The error is already in the log when the callback runs, so calls the callback makes are
    // logged after it. The callback must end any recursion itself, as nothing here stops a nested
    // error box from calling it again.
    if (while_error_box) while_error_box(status);
}

bool ScriptedUserInterface::AskRetry(int32_t status) {
    log.push_back("retry? " + std::to_string(status));
    if (retry_answers.empty()) return false;
    const bool retry = retry_answers.front();
    retry_answers.pop_front();
    return retry;
}

int32_t ScriptedUserInterface::AskFileQuestion(std::string_view text, std::string_view caption,
                                               FileQuestion buttons) {
    log.push_back("ask " + std::string(text));
    if (file_answers.empty()) return 0;
    const int32_t answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

bool ScriptedUserInterface::DelayWithInput(int32_t hundredths, bool watch_input) {
    log.push_back("delay " + std::to_string(hundredths) + (watch_input ? " watch" : ""));
    if (key_during_delay.empty()) return false;
    const bool key = key_during_delay.front();
    key_during_delay.pop_front();
    // The scripted entry is used up even when `watch_input` is false. With {true, false} queued,
    // an unwatched wait returns false and takes the true, and a watched wait after it gets the
    // false.
    return watch_input && key;
}

void ScriptedUserInterface::DebugWindowPrint(const lstr* text) {
    log.push_back("debug '" + std::string(text->view()) + "'");
}

void ScriptedUserInterface::SetBreakPollCountdown(int32_t n) {
    log.push_back("break-poll " + std::to_string(n));
}

void ScriptedUserInterface::RefreshAllViews(WindowRecord* object, int32_t mode) {
    log.push_back("refresh-all " + Id(object) + " " + std::to_string(mode));
}

void ScriptedUserInterface::RepaintObject(WindowRecord* object) {
    log.push_back("repaint " + Id(object));
}

void ScriptedUserInterface::RepaintMainFrame() {
    log.push_back("repaint-frame");
}

void ScriptedUserInterface::ForceTopOfFileCheck() {
    log.push_back("top-of-file-check");
}

void ScriptedUserInterface::SetScrollBars(WindowRecord* child, bool vertical, bool horizontal) {
    // The flags are printed as numbers, so child 7 with just a vertical bar logs "scroll-bars 7 v1
    // h0".
    log.push_back("scroll-bars " + Id(child) + " v" + std::to_string(vertical) + " h" +
                  std::to_string(horizontal));
}

void ScriptedUserInterface::SetupEditorWindowFonts(WindowRecord* window) {
    log.push_back("fonts " + Id(window));
}

void ScriptedUserInterface::CreateTextCursor(int32_t width) {
    log.push_back("bar-cursor " + std::to_string(width));
}

void ScriptedUserInterface::SetBlockCursor(int32_t top, int32_t bottom, int32_t shape, bool blink) {
    log.push_back("block-cursor " + std::to_string(top) + " " + std::to_string(bottom) + " " +
                  std::to_string(shape) + (blink ? " blink" : ""));
}

}  // namespace engine
