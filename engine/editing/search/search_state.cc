#include "engine/editing/search/search_state.h"

namespace engine {

namespace {

// The editor's one search state (see the header).
SearchState g_search_state;

}  // namespace

SearchState& TheSearchState() {
    return g_search_state;
}

}  // namespace engine
