// Built-ins 368-370: tiling, cascading and arranging the icons of the MDI windows through the
// host's callbacks (refresh_host.h, RefreshHost). Each needs a current window whose object type
// allows arranging, else halts with -2073.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;

// 368 [letters of "VHS"]: the host tiles ('H' horizontally, else vertically) when it can; then
// the MDI windows are regrouped without numbers in any case.
int TileWindowsBuiltin(ValueMemory* vm, int32_t argc);
// 369 [letter "S"]: the host cascades; only when it could are the windows regrouped numbered.
int CascadeWindowsBuiltin(ValueMemory* vm, int32_t argc);
// 370: the host arranges the icons of minimised windows.
int ArrangeIconsBuiltin(ValueMemory* vm);

}  // namespace engine
