// The namespace of the front end, and the layers below it that its code sees unqualified. The
// window system keeps its own name: the front end writes `winsys::` where it calls it.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace desktop {
using namespace ::engine;
using namespace ::common;
using namespace ::platform;
}  // namespace desktop
