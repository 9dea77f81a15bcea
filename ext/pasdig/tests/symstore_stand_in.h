// The stand-in of the tag library's list, tree and context exports that pasdig binds, for
// pasdig's tests: it records every call.
#pragma once

#include <string>
#include <vector>

#include "ext/dllglue/symstore_binding.h"

namespace pasdig_test {

// The stand-in of the tag library's exports that pasdig binds: every call as one line
// ("context 3 TFoo class Unit1 4", "end 3 9", ...), ids counted from 1 per list.
struct SymstoreStandIn {
    std::vector<std::string> calls;
    int contexts = 0;
    int locals = 0;
    int nodes = 0;
    int context_answer = 0;  // when not 0, what every context insertion answers

    // Fresh, with the stand-in's exports in `entries` (the database insertion left as is).
    static SymstoreStandIn& Install(dllglue::SymstoreEntries* entries);
};

}  // namespace pasdig_test
