// Fails the test that ends with a different number of engine records in use than it started
// with: a window, buffer or position it made and never freed (or one of an earlier test's that
// it freed). Left in the tables, such records make a later test of the same process fail, or
// pass, for a reason of this test's making; the program's start, for one, needs the fixed
// records' handles free. A test program whose tests free what they make registers the check
// once (a failure inside OnTestEnd still counts against the test that just ended):
//     const bool kRecordsChecked = CheckRecordsLeftByEveryTest();
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "fresh_record_tables.h"

namespace engine {

class RecordsLeftCheck : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = EngineRecordsInUse(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        EXPECT_EQ(EngineRecordsInUse(), before_) << "engine records in use, before and after";
    }

  private:
    int32_t before_ = 0;
};

inline bool CheckRecordsLeftByEveryTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RecordsLeftCheck);
    return true;
}

}  // namespace engine
