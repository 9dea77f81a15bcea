// Every test of this program gets window ids handed out as in a fresh process.
#include "desktop/frontend/tests/fresh_window_ids.h"

