// The API export that gives the message text of an error code.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

// The text of `code` into `buffer` (null: only measured; else emptied first and cut to `size`
// bytes with its zero); `*length` (when given) gets the text length + 1, the size needed. 0.
int NXGETMESSAGE(int code, char* buffer, int size, int* length);

}  // namespace engine
