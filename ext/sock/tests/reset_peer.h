// A peer that resets its connection (SO_LINGER 0: close sends a reset instead of an orderly
// end) once everything it sent has arrived, sequenced without timing: the receiving side's
// queue is watched until it holds the bytes, and the reset until the receiver sees it.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace nxsock::test {

// Waits (up to a generous deadline) until `receiver` has `bytes` queued, resets and closes
// `sender`, and waits until `receiver` sees the reset. False when either wait runs out.
inline bool ResetOnceArrived(int sender, int receiver, int bytes) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    int queued = 0;
    while (ioctl(receiver, FIONREAD, &queued) == 0 && queued < bytes) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (queued < bytes) return false;
    const linger abort_on_close{1, 0};
    if (setsockopt(sender, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close) != 0)
        return false;
    close(sender);
    // Readable it was already (the data); the reset shows as an error or hang-up.
    pollfd entry{receiver, POLLIN, 0};
    while (poll(&entry, 1, 100) >= 0 && (entry.revents & (POLLERR | POLLHUP)) == 0)
        if (Clock::now() > deadline) return false;
    return (entry.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace nxsock::test
