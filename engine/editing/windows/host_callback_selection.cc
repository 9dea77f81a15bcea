/*
 * Holds a single selector pointer for the whole program; installing swaps it, and a selection
 * request calls through it when set.
 */
#include "engine/editing/windows/host_callback_selection.h"

#include <utility>

namespace engine {

namespace {

HostCallbackSelector g_selector = nullptr;

}  // namespace

HostCallbackSelector SetHostCallbackSelector(HostCallbackSelector selector) {
    return std::exchange(g_selector, selector);
}

void SelectHostCallbacksFor(WindowRecord* window) {
    if (g_selector) g_selector(window);
}

}  // namespace engine
