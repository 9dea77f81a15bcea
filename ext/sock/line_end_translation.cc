/*
 * Rewrites line ends piece by piece, holding back a CR until the next byte or Finish settles it,
 * so a caller that leaves out Finish loses a CR at the very end.
 */
#include "ext/sock/line_end_translation.h"

namespace nxsock {

LineEndTranslation::LineEndTranslation(int flags)
    : translate_(flags != 0), line_end_((flags & 1) == 0 && (flags & 2) != 0 ? "\n" : "\r\n") {}

void LineEndTranslation::Feed(const char* bytes, size_t size, std::string* out) {
    if (!translate_) {
        out->append(bytes, size);
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (pending_cr_) {
            pending_cr_ = false;
            if (c == '\n') {
                out->append(line_end_);
                continue;
            }
            // The byte after the CR still goes through the tests below: with LF chosen, CR CR LF
            // becomes CR LF.
            out->push_back('\r');
        }
        if (c == '\r')
            pending_cr_ = true;
        else if (c == '\n')
            out->append(line_end_);
        else
            out->push_back(c);
    }
}

void LineEndTranslation::Finish(std::string* out) {
    if (pending_cr_) out->push_back('\r');
    pending_cr_ = false;
}

}  // namespace nxsock
