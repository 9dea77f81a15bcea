// The functions of session_manager.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/database/session_manager.h"

namespace symstore {

// The current session's slot (-1: none), the close flags, and the cache size in bytes.
int CurrentSlot(const SessionManager& sessions);
uint32_t Flags(const SessionManager& sessions);
int32_t CacheSize(const SessionManager& sessions);

}  // namespace symstore
