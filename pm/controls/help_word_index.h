// The word index beside a help file (".hdb") and the queries over it.
#pragma once

#include <cstdint>
#include <vector>

#include "pm/controls/help_view_state.h"

struct HelpWordIndex {
    std::vector<uint8_t> contents;  // the whole ".hdb" file
};

// Frees the index of the state's file; nothing without one.
void CloseHelpWordIndex(HelpViewState& state);
