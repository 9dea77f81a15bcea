// BatchBlockReader: reads blocks at scattered positions of one file in a single system call
// where the system offers a submission ring for it (io_uring), else through an asynchronous
// I/O context (io_submit, which reads a batch of a file that is not opened for direct access
// within the one call), else with one positional read each. Reading ahead the blocks a walk is
// about to need costs the fixed price of a call into the system once for them all instead of
// once per block.
//
// The ring belongs to the reader and is made on the first batch; when it cannot be made (an
// older system, or calls refused by policy, as container sandboxes often refuse the ring) the
// reader makes an I/O context instead, and when that cannot be made either every later batch
// reads block by block. A batch returns only when every read of it has completed, so no read
// writes into its buffer later. The ring and the context are the process's that made them: a
// child that goes on without exec must not use a reader made before the fork.
#pragma once

#include <cstdint>

namespace symstore {

class BatchBlockReader {
public:
    struct Request {
        uint8_t* into;
        int64_t offset;
        int32_t bytes;
        bool done;  // set by ReadBlocks: whether all `bytes` were read
    };

    BatchBlockReader() = default;
    ~BatchBlockReader();
    BatchBlockReader(const BatchBlockReader&) = delete;
    BatchBlockReader& operator=(const BatchBlockReader&) = delete;

    // At most this many requests go into one batch.
    static constexpr int32_t kMaxBatch = 32;

    // Reads the n requests (n <= kMaxBatch) from the file `fd`, setting each one's `done`.
    void ReadBlocks(int fd, Request* requests, int32_t n);

private:
    bool SetUpRing();
    void TearDownRing();
    // Submits the requests to the ring and waits for all of them: false when the ring failed
    // before anything was submitted (the caller reads them itself then).
    bool ReadThroughRing(int fd, Request* requests, int32_t n);
    bool SetUpContext();
    void TearDownContext();
    // The same through the I/O context: requests it did not take are read one by one here;
    // false when it took none (the caller reads them itself then).
    bool ReadThroughContext(int fd, Request* requests, int32_t n);

    unsigned long context_ = 0;  // the I/O context (aio_context_t), 0 while there is none
    bool context_refused_ = false;
    int ring_fd_ = -1;
    bool ring_refused_ = false;
    void* sq_ring_ = nullptr;
    void* cq_ring_ = nullptr;
    void* sqes_ = nullptr;
    uint64_t sq_ring_bytes_ = 0;
    uint64_t cq_ring_bytes_ = 0;
    uint64_t sqes_bytes_ = 0;
    // Places inside the mapped rings.
    unsigned* sq_tail_ = nullptr;
    unsigned* sq_mask_ = nullptr;
    unsigned* sq_array_ = nullptr;
    unsigned* cq_head_ = nullptr;
    unsigned* cq_tail_ = nullptr;
    unsigned* cq_mask_ = nullptr;
    void* cqes_ = nullptr;
};

}  // namespace symstore
