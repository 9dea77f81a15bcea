// The update reason and the message-text export.
#include "engine/macro/builtins/update_reason.h"

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/exports/message_export.h"
#include "value_fixture.h"

namespace engine {

namespace {

class UpdateReasonTest : public ValuesTest {
  protected:
    void TearDown() override {
        // The setter takes no vm, so the reason is put back here for the next test to start from
        // 0.
        SetUpdateReason(0);
        ValuesTest::TearDown();
    }
};

TEST_F(UpdateReasonTest, SetByTheBuiltInAndByTheEngine) {
    EXPECT_EQ(kOpcodeTable[581].handler, OpPushUpdateReason);
    EXPECT_EQ(kOpcodeTable[582].handler, OpSetUpdateReason);
    Push("7");
    ASSERT_EQ(BuiltinSetUpdateReason(&vm, 1), 0);
    EXPECT_EQ(UpdateReason(), 7);
    SetUpdateReason(4);
    EXPECT_EQ(UpdateReason(), 4);
    // Text that is not a number is reported and leaves the reason at 4.
    Push("x");
    BuiltinSetUpdateReason(&vm, 1);
    EXPECT_EQ(UpdateReason(), 4);
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidNumberArgument}));
}

TEST(MessageExport, MeasuresCutsAndTerminates) {
    int needed = 0;
    // A null buffer of size 0 only measures. The size includes the terminator: 14 characters give
    // 15.
    ASSERT_EQ(NXGETMESSAGE(kErrFileNotFound, nullptr, 0, &needed), 0);
    EXPECT_EQ(needed, int(std::strlen("File not found")) + 1);
    char small[5] = "zzzz";
    // Five bytes hold four characters and the terminator, so the message is cut to "File". The
    // size pointer may be null.
    NXGETMESSAGE(kErrFileNotFound, small, sizeof small, nullptr);
    EXPECT_STREQ(small, "File");
    char full[64];
    NXGETMESSAGE(kErrFileNotFound, full, sizeof full, &needed);
    EXPECT_STREQ(full, "File not found");
}

}  // namespace

}  // namespace engine
