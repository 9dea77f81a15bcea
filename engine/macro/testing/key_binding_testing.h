// The functions of key_binding.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include <string_view>

#include "engine/macro/commands/key_binding.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// 1 when the name of the event's binding equals the command name byte for byte, else 0.
int32_t IsEventBoundTo(Interpreter& in, int32_t code, std::string_view command, int32_t table);

}  // namespace engine
