#include "engine/editing/refresh_flags.h"

namespace engine {

namespace {

// The engine-wide refresh word (see the header): marking a buffer or a view sets the same bits
// here.
struct EngineRefresh {
    uint32_t flags = 0;
};
EngineRefresh g_refresh;

}  // namespace

uint32_t GlobalRefreshFlags() {
    return g_refresh.flags;
}
void SetGlobalRefreshBits(uint32_t bits) {
    g_refresh.flags |= bits;
}
void ClearGlobalRefreshBits(uint32_t bits) {
    g_refresh.flags &= ~bits;
}

BufferRecord* MarkBufferRefresh(BufferRecord* buffer, uint32_t bits) {
    g_refresh.flags |= bits;
    buffer->refresh_flags |= bits;
    return buffer;
}

PositionRecord* MarkViewRefresh(PositionRecord* view, uint32_t bits) {
    g_refresh.flags |= bits;
    view->refresh_flags |= bits;
    if (view->buffer) view->buffer->refresh_flags |= bits;
    return view;
}

}  // namespace engine
