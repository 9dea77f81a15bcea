// The markup of label captions (captions come from form templates and macros): every piece read
// at every markup character stays inside the text, reaches at least one byte, and a tag's value
// lies inside the tag.
#include <vector>

#include "desktop/controls/labels/html_text_markup.h"
#include "fuzz/replay.h"

namespace desktop {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20)) return 0;
    // A copy of exactly the input's size, so that any read past it is caught.
    const std::vector<char> text(data, data + size);
    const int32_t length = int32_t(size);
    for (int32_t pos = 0; pos < length; ++pos) {
        if (text[size_t(pos)] != '&' && text[size_t(pos)] != kMarkupIntroducer) continue;
        const MarkupPiece p = ReadMarkupPiece(text.data(), length, pos);
        if (p.length < 1 || p.length > length - pos) __builtin_trap();
        if (p.kind == MarkupPiece::Kind::kTag) {
            if (p.tag < 0 || p.tag >= kTextTagCount) __builtin_trap();
            if (p.hasValue && (p.value.data() < text.data() + pos ||
                               p.value.data() + p.value.size() > text.data() + pos + p.length))
                __builtin_trap();
        }
        if ((p.kind == MarkupPiece::Kind::kText || p.kind == MarkupPiece::Kind::kMnemonic) &&
            (p.textLength < 1 || p.textLength > 2))
            __builtin_trap();
    }
    return 0;
}

}  // namespace desktop
