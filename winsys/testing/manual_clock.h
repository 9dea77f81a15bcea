// The clock the tests install: time moves only when a test says so (or a wait asks for it), so
// that timers fire exactly when a test says time has passed.
#pragma once

#include <cstdint>

#include "winsys/base/tick_clock.h"

namespace winsys {

class ManualClock final : public TickClock {
  public:
    explicit ManualClock(uint64_t start = 1000) : now_(start) {}
    uint64_t NowMs() override { return now_; }
    void Sleep(uint64_t ms) override { now_ += ms; }
    bool Runs() const override { return false; }
    void Advance(uint64_t ms) { now_ += ms; }

  private:
    uint64_t now_;
};

}  // namespace winsys
