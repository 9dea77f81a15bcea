// Value types that text storage keeps inside the buffer records: the tab stops of a buffer.
//
// Text storage owns what these mean and every operation on them; the records only hold them
// so that storage can find a buffer's state from its record. They are plain data: a new record
// is all zero bytes, which is "no stops", "no block" only after the owner initialises it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/tab_stops.h"

