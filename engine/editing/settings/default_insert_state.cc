#include "engine/editing/settings/default_insert_state.h"

namespace engine {

namespace {

// The insert state a new session starts in (see the header); 1 until something sets it.
struct InsertDefaults {
    uint8_t state = 1;
};
InsertDefaults g_insert_defaults;

}  // namespace

uint8_t& DefaultInsertState() {
    return g_insert_defaults.state;
}

}  // namespace engine
