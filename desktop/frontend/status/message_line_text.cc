/*
 * Keeps one process-wide message text and asks the status-line window to repaint it. A write cuts
 * the text before comparing it, so an overlong text written twice still counts as unchanged;
 * storing a text also clears the stale mark. Without a window the text is only kept.
 */
#include "desktop/frontend/status/message_line_text.h"

#include <algorithm>
#include <cstring>

#include "winsys/core/window.h"

namespace desktop {

MessageLineText& TheMessageLine() {
    static MessageLineText line;
    return line;
}

int32_t SetMessageLineText(std::string_view text, bool paint_now) {
    MessageLineText& m = TheMessageLine();
    text = text.substr(0, std::min(text.size(), kMessageLineMax));
    if (!m.stale && text == m.text) return 0;
    m.text.assign(text);
    m.stale = false;
    ++m.paints;
    if (m.window != 0) {
        winsys::InvalidateRect(m.window, nullptr, false);
        if (paint_now) winsys::UpdateWindow(m.window);
    }
    return 0;
}

int32_t GetMessageLineText(char* buffer, int32_t size, int32_t* length) {
    const MessageLineText& m = TheMessageLine();
    if (buffer != nullptr && size > 0) {
        const size_t n = std::min(m.text.size(), size_t(size));
        std::memcpy(buffer, m.text.data(), n);
        // With 5 bytes kept and a size of 5 no terminator is written, while *length still gets 6.
        if (n < size_t(size)) buffer[n] = '\0';
    }
    if (length != nullptr) *length = int32_t(m.text.size()) + 1;
    return 0;
}

}  // namespace desktop
