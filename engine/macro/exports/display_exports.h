// The API exports of the display layer: NXREFRESH and NXBUFNAME2CAPTION. The display sits above
// the interpreter and installs its functions here when the engine starts; the API table's slots
// forward to them. Until then NXREFRESH does nothing and NXBUFNAME2CAPTION answers -2073 "This
// property or method is not allowed on this object", as for a window that shows no buffer.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct DisplayExports {
    void (*refresh)(int32_t window_id, char option) = nullptr;
    int32_t (*buffer_caption)(int32_t window_id, char* out, int32_t out_size, char style,
                              int32_t* out_length) = nullptr;
};

// Installs the exports; returns the ones they replace.
DisplayExports SetDisplayExports(DisplayExports exports);

// The API table's slots.
int ApiRefresh(int window_id, char option);
int ApiBufferNameToCaption(int window_id, char* out, int out_size, char style, int* out_length);

}  // namespace engine
