#include "engine/editing/search_state.h"

SearchState& TheSearchState() {
    static SearchState state;
    return state;
}
