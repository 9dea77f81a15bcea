#include "ext/nxvcs/difference/fast_compare.h"

#include <algorithm>

#include "api/nxapi.h"
#include "ext/nxvcs/editor_text.h"

namespace nxvcs {
namespace {

// Bytes compared per step; the pieces of one side are copied out before the other side's
// cursor is restored, since restoring may move the first side's block.
constexpr size_t kStep = 4096;

}  // namespace

bool FastComparer::PlaceAt(int32_t view, int32_t offset, std::vector<uint8_t>& saved) {
    MakeViewCurrent(view);
    if (NXGOTOPOINT(0, offset, 0, -1) != 0) return false;
    // The read cursor starts on the cursor's line; it is placed at the offset within it.
    NXBEGINLINE(0);
    const int32_t line_start = NXQOFFSET(0);
    NXPOSINIT(std::max(offset - line_start, 0));
    if (saved.empty()) saved.resize(static_cast<size_t>(std::max(NXPOSSAVE(nullptr), 1)));
    NXPOSSAVE(saved.data());
    return true;
}

void FastComparer::Peek(std::vector<uint8_t>& saved, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    NXPOSRESTORE(saved.data());
    const uint8_t* current = nullptr;
    const uint8_t* line_end = nullptr;
    const uint8_t* block_end = nullptr;
    NXPOSGETPOINTERS(&current, &line_end, &block_end);
    if (current == nullptr || block_end == nullptr || block_end < current) return;
    out.assign(current, current + std::min(limit, static_cast<size_t>(block_end - current)));
}

bool FastComparer::Advance(std::vector<uint8_t>& saved, size_t count) {
    NXPOSRESTORE(saved.data());
    const uint8_t* current = nullptr;
    const uint8_t* line_end = nullptr;
    NXPOSGETPOINTERS(&current, &line_end, nullptr);
    if (current == nullptr) return false;
    const int rc = NXPOSRELPGOTO(current + count);
    NXPOSSAVE(saved.data());
    return rc == 0;
}

int FastComparer::Compare(int32_t view_a, int32_t offset_a, int32_t view_b, int32_t offset_b) {
    CurrentViewScope keep_view;
    // The buffer sizes give the ends; equal remaining lengths mean both ends come together.
    MakeViewCurrent(view_a);
    const int64_t end_a = NXPROPGETI(0, kPropBufferSize);
    MakeViewCurrent(view_b);
    const int64_t end_b = NXPROPGETI(0, kPropBufferSize);
    if (offset_a < 0 || offset_b < 0 || offset_a > end_a || offset_b > end_b) return 1;
    if (end_a - offset_a != end_b - offset_b) return 1;
    if (end_a - offset_a == 0) return 0;
    if (!PlaceAt(view_a, offset_a, cursor_a_) || !PlaceAt(view_b, offset_b, cursor_b_)) return 1;

    std::vector<uint8_t> piece_a, piece_b;
    int64_t remaining = end_a - offset_a;
    // A step passes at least one byte, or moves a cursor standing at its block's end into the
    // next block; steps that pass nothing are counted so a stuck cursor cannot loop for ever.
    int idle_steps = 0;
    while (remaining > 0 && idle_steps < 3) {
        Peek(cursor_a_, kStep, piece_a);
        Peek(cursor_b_, piece_a.empty() ? kStep : piece_a.size(), piece_b);
        const size_t common = std::min(piece_a.size(), piece_b.size());
        if (!std::equal(piece_a.begin(), piece_a.begin() + common, piece_b.begin())) return 1;
        const bool a_on = Advance(cursor_a_, common);
        const bool b_on = Advance(cursor_b_, common);
        remaining -= static_cast<int64_t>(common);
        idle_steps = common == 0 ? idle_steps + 1 : 0;
        if (!a_on || !b_on) break;
    }
    return 0;
}

}  // namespace nxvcs
