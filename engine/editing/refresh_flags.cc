#include "engine/editing/refresh_flags.h"

namespace {
uint32_t g_refresh_flags = 0;
}

uint32_t GlobalRefreshFlags() {
    return g_refresh_flags;
}
void SetGlobalRefreshBits(uint32_t bits) {
    g_refresh_flags |= bits;
}
void ClearGlobalRefreshBits(uint32_t bits) {
    g_refresh_flags &= ~bits;
}

BufferRecord* MarkBufferRefresh(BufferRecord* buffer, uint32_t bits) {
    g_refresh_flags |= bits;
    buffer->refresh_flags |= bits;
    return buffer;
}

PositionRecord* MarkViewRefresh(PositionRecord* view, uint32_t bits) {
    g_refresh_flags |= bits;
    view->refresh_flags |= bits;
    if (view->buffer) view->buffer->refresh_flags |= bits;
    return view;
}
