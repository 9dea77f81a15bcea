// Every controls test frees the records it makes.
#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/tests/records_left_check.h"

namespace desktop {

namespace {

const bool kRecordsChecked = CheckRecordsLeftByEveryTest();

}  // namespace

}  // namespace desktop
