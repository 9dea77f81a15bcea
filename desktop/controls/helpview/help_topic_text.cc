#include "desktop/controls/helpview/help_topic_text.h"

#include <cstdint>

namespace desktop {

namespace {

bool EndsWord(uint8_t c) {
    return c == ' ' || c == 9 || c == 10 || c == 0 || c == 1;
}

// Reads the digits at `pos`; answers the position after the number and its ending byte.
int32_t ReadNumber(const char* text, int32_t length, int32_t pos, int32_t* number) {
    int64_t n = 0;
    while (pos < length && text[pos] >= '0' && text[pos] <= '9') {
        n = n * 10 + (text[pos] - '0');
        if (n > INT32_MAX) n = INT32_MAX;
        ++pos;
    }
    *number = int32_t(n);
    if (pos < length && text[pos] != 1 && text[pos] != 0) ++pos;
    return pos;
}

}  // namespace

HelpTextItem NextHelpTextItem(const char* text, int32_t length, int32_t pos) {
    HelpTextItem item;
    item.start = item.next = item.text_end = pos;
    if (pos < 0 || pos >= length || text[pos] == 0) return item;
    const uint8_t c = uint8_t(text[pos]);
    if (c == 9 || c == 10) {
        item.kind = c == 9 ? HelpItemKind::kTab : HelpItemKind::kNewline;
        item.next = pos + 1;
        return item;
    }
    if (c == 1) {
        if (pos + 1 >= length) return item;  // a code cut off by the end ends the text
        const uint8_t letter = uint8_t(text[pos + 1]);
        item.next = pos + 2;
        switch (letter) {
        case 0: item.kind = HelpItemKind::kLineBreak; return item;
        case 1: item.kind = HelpItemKind::kLiteral; return item;
        case 'b': item.kind = HelpItemKind::kPicture; break;
        case 'c': item.kind = HelpItemKind::kStyle; break;
        case 'l': item.kind = HelpItemKind::kLink; break;
        case 'p': item.kind = HelpItemKind::kFormat; break;
        default: item.kind = HelpItemKind::kSkipped; return item;
        }
        item.next = ReadNumber(text, length, pos + 2, &item.number);
        return item;
    }
    // A word: its text, then the spaces after it (a run of spaces alone is a word too).
    item.kind = HelpItemKind::kWord;
    int32_t p = pos;
    while (p < length && !EndsWord(uint8_t(text[p]))) ++p;
    item.text_end = p;
    while (p < length && text[p] == ' ') ++p;
    item.next = p;
    return item;
}

}  // namespace desktop
