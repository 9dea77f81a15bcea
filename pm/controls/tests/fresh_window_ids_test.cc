// Every test of this program gets window ids handed out as in a fresh process.
#include "pm/frontend/tests/fresh_window_ids.h"
