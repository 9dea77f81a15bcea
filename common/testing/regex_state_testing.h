// The functions of regex_state.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"

namespace common {

// Saving the whole state around a nested use (a macro that searches while another search's
// results are still wanted). The copy is deep, so the nested use may compile into the live
// record and grow or move its arrays. Returns 0, or -8 when the copy cannot be allocated (the
// saved record is then empty).
int SaveRegexState(const RegexState& live, RegexState* saved);
// Puts a saved state back as the live one, releasing what the live record held; never fails.
// The saved record is left empty.
void RestoreRegexState(RegexState* live, RegexState* saved);

}  // namespace common
