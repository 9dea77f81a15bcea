// Every controls test frees the records it makes.
#include "engine/editing/tests/records_left_check.h"

namespace {

const bool kRecordsChecked = CheckRecordsLeftByEveryTest();

}  // namespace
