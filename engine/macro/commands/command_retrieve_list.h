// The retrieve list: the command-line texts executed with recording asked for, oldest first, at
// most 300, with a cursor the user steps through to fetch an earlier command back onto the
// command line. The same text executed twice in a row is kept once.
//
// Invariants: the cursor is 0 (before the first command) or a 1-based line of the list; after
// a recording it stands on the last line and `stepped` is false; every retrieve step sets
// `stepped`.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class CommandRetrieveList {
  public:
    static constexpr size_t kMaxCommands = 300;

    // Appends the text unless it equals the last line, drops the oldest past 300, puts the
    // cursor on the last line and clears `stepped`. An empty text is not kept.
    void Record(std::string_view text);
    // Retrieve previous: the first step after a recording stays on the latest command, later
    // steps go one older and wrap from the oldest to the latest. Null when the list is empty.
    const std::string* Previous();
    // Retrieve next: one newer, wrapping past the latest to the oldest. Null when empty.
    const std::string* Next();

  private:
    std::deque<std::string> lines_;
    size_t cursor_ = 0;
    bool stepped_ = false;
};

// The list of the run (empty at start, lives until the end).
CommandRetrieveList& TheRetrieveList();

}  // namespace engine
