// An editor window test whose saves start from the default save switches and keep their
// backups in the test's own directory ("mirror"), never in the user's.
#pragma once

#include <stdlib.h>

#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/tests/edit_window_fixture.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class SaveWindowTest : public EditWindowTest {
  protected:
    void SetUp() override {
        SaveStartupSwitches() = SaveSwitches{};
        setenv("NORVEXBACKUP", (dir_.path() + "/mirror").c_str(), 1);
        EditWindowTest::SetUp();
    }
    void TearDown() override {
        EditWindowTest::TearDown();
        unsetenv("NORVEXBACKUP");
    }
};

}  // namespace engine
