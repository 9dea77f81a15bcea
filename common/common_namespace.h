// The namespace of the common library, and the layer below it that its code sees unqualified.
#pragma once

namespace platform {}

namespace common {
using namespace ::platform;
}  // namespace common
