#include "engine/editing/settings/default_insert_state.h"

namespace {

uint8_t g_default_insert_state = 1;

}  // namespace

uint8_t& DefaultInsertState() {
    return g_default_insert_state;
}
