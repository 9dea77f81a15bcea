// The clock behind message times and timers.
//
// The real clock is the monotonic one; tests install a manual clock (testing/manual_clock.h)
// and move it forward themselves, so that timers fire exactly when a test says time has passed.
#pragma once

#include <cstdint>

namespace winsys {

class TickClock {
  public:
    virtual ~TickClock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual uint64_t NowMs() = 0;
    // Waits up to `ms` of this clock's time (a manual clock moves itself forward instead).
    virtual void Sleep(uint64_t ms) = 0;
    // True when waiting makes time pass by itself (the real clock).
    virtual bool Runs() const = 0;
};

class MonotonicClock final : public TickClock {
  public:
    uint64_t NowMs() override;
    void Sleep(uint64_t ms) override;
    bool Runs() const override { return true; }
};

}  // namespace winsys
