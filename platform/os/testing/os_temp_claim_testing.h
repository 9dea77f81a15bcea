// What only the tests ask of a temporary file's claim: kept out of os_temp_claim.h, so that it
// declares only what the editor uses.
#pragma once

#include "platform/os/os_temp_claim.h"

namespace platform {

// Whether the claim holds a file now.
inline bool ClaimHeld(const OsTempFileClaim& claim) {
    return !claim.claim_path_.empty();
}

}  // namespace platform
