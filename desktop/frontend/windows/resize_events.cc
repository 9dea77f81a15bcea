/*
 * Keeps a single query pointer and calls it afresh at each check, so no answer is remembered
 * between calls.
 */
#include "desktop/frontend/windows/resize_events.h"

#include <utility>

namespace desktop {

namespace {

ResizeSuppressionQuery g_query = nullptr;

}  // namespace

ResizeSuppressionQuery SetResizeSuppressionQuery(ResizeSuppressionQuery query) {
    return std::exchange(g_query, query);
}

bool ResizeEventsSuppressed() {
    return g_query != nullptr && g_query();
}

}  // namespace desktop
