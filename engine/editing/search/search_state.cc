#include "engine/editing/search/search_state.h"

SearchState& TheSearchState() {
    static SearchState state;
    return state;
}
