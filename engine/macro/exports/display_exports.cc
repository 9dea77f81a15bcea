/*
 * Keeps one set of display functions for the whole program and tests each pointer at call time, so
 * an installed set may leave either one null.
 */
#include "engine/macro/exports/display_exports.h"

#include "common/error_codes.h"

namespace engine {

namespace {
DisplayExports g_exports;
}  // namespace

DisplayExports SetDisplayExports(DisplayExports exports) {
    // Copied before the overwrite, so the caller can reinstall it later.
    const DisplayExports old = g_exports;
    g_exports = exports;
    return old;
}

int ApiRefresh(int window_id, char option) {
    if (g_exports.refresh != nullptr) g_exports.refresh(window_id, option);
    return 0;
}

int ApiBufferNameToCaption(int window_id, char* out, int out_size, char style, int* out_length) {
    if (g_exports.buffer_caption == nullptr) return kErrNotAllowedOnObject;
    return g_exports.buffer_caption(window_id, out, out_size, style, out_length);
}

}  // namespace engine
