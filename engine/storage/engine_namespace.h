// The namespace of the engine, and the layers below it that its code sees unqualified.
#pragma once

#include "common/common_namespace.h"

namespace engine {
using namespace ::common;
using namespace ::platform;
}  // namespace engine
