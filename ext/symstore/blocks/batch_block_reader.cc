/*
 * Reads a batch of blocks by describing each read to the kernel in an entry tagged with its
 * request's index, then matching completions to requests by that tag. ReadBlocks tries the ring,
 * then the I/O context, then plain reads; a path that returns false has taken no read, so the next
 * one can start on the whole batch. Set-up happens on first use and a refusal is remembered for
 * the reader's life. Nothing here locks, so calls on one reader must not overlap.
 */
#include "ext/symstore/blocks/batch_block_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_io.h"

#if defined(__linux__) && __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#define SYMSTORE_HAS_RING 1
#endif
#if defined(__linux__) && __has_include(<linux/aio_abi.h>)
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>
#define SYMSTORE_HAS_CONTEXT 1
#endif

using namespace ::common;
using namespace ::platform;

namespace symstore {

BatchBlockReader::~BatchBlockReader() {
    TearDownRing();
    TearDownContext();
}

namespace {

void ReadOne(int fd, BatchBlockReader::Request& request) {
    // A short read, as at the end of the file, counts as not done.
    request.done = ReadFileAt(fd, request.into, request.bytes, request.offset) == request.bytes;
}

}  // namespace

void BatchBlockReader::ReadBlocks(int fd, Request* requests, int32_t n) {
    if (n <= 0) return;
    // The paths below set `done` only when a completion arrives, so a request without one must
    // already read false.
    for (int32_t i = 0; i < n; ++i) requests[i].done = false;
    if (n > 1 && n <= kMaxBatch) {
        // A single request gains nothing from a batch, and more than kMaxBatch would not fit the
        // ring or the arrays. If the ring fails here, ring_refused_ is set and the same batch goes
        // on to the context.
        if (!ring_refused_ && (ring_fd_ >= 0 || SetUpRing()) && ReadThroughRing(fd, requests, n))
            return;
        // The context only once the ring is refused for good: a reader uses one of them.
        if (ring_refused_ && !context_refused_ && (context_ != 0 || SetUpContext()) &&
            ReadThroughContext(fd, requests, n))
            return;
    }
    for (int32_t i = 0; i < n; ++i) ReadOne(fd, requests[i]);
}

#ifdef SYMSTORE_HAS_RING

namespace {

int RingSetup(unsigned entries, io_uring_params* params) {
    return static_cast<int>(syscall(__NR_io_uring_setup, entries, params));
}

// With IORING_ENTER_GETEVENTS the call also waits until at least `complete` completions are there;
// a `submit` of 0 makes it a pure wait.
int RingEnter(int ring, unsigned submit, unsigned complete) {
    return static_cast<int>(
        syscall(__NR_io_uring_enter, ring, submit, complete, IORING_ENTER_GETEVENTS, nullptr, 0));
}

void* MapRing(int ring, uint64_t bytes, off_t what) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, what);
    // Null replaces MAP_FAILED so that TearDownRing can tell by a null test what was mapped.
    return at == MAP_FAILED ? nullptr : at;
}

}  // namespace

bool BatchBlockReader::SetUpRing() {
    ring_refused_ = true;  // until the ring stands
    io_uring_params params;
    std::memset(&params, 0, sizeof params);
    const int ring = RingSetup(kMaxBatch, &params);
    if (ring < 0) return false;
    // Stored before the mappings are made, so that TearDownRing closes it if one of them fails.
    ring_fd_ = ring;
    sq_ring_bytes_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    cq_ring_bytes_ = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    sqes_bytes_ = params.sq_entries * sizeof(io_uring_sqe);
    if (params.features & IORING_FEAT_SINGLE_MMAP) {
        // One mapping serves both rings here and must cover the longer of the two.
        if (cq_ring_bytes_ > sq_ring_bytes_) sq_ring_bytes_ = cq_ring_bytes_;
        cq_ring_bytes_ = 0;  // shares the submission ring's mapping
    }
    sq_ring_ = MapRing(ring, sq_ring_bytes_, IORING_OFF_SQ_RING);
    cq_ring_ = cq_ring_bytes_ == 0 ? sq_ring_ : MapRing(ring, cq_ring_bytes_, IORING_OFF_CQ_RING);
    sqes_ = MapRing(ring, sqes_bytes_, IORING_OFF_SQES);
    if (!sq_ring_ || !cq_ring_ || !sqes_ || params.sq_entries < unsigned(kMaxBatch) ||
        params.cq_entries < unsigned(kMaxBatch)) {
        TearDownRing();
        return false;
    }
    auto* sq = static_cast<uint8_t*>(sq_ring_);
    auto* cq = static_cast<uint8_t*>(cq_ring_);
    // The kernel reports where each field lies as a byte offset into its mapping, so these
    // pointers die with the mappings.
    sq_tail_ = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
    sq_mask_ = reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
    sq_array_ = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
    cq_head_ = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
    cq_tail_ = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
    cq_mask_ = reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
    cqes_ = cq + params.cq_off.cqes;
    ring_refused_ = false;
    return true;
}

void BatchBlockReader::TearDownRing() {
    if (sqes_) munmap(sqes_, sqes_bytes_);
    // When both rings share one mapping it must be unmapped once only. Null and -1 afterwards make
    // a second call, such as the destructor's, do nothing.
    if (cq_ring_ && cq_ring_ != sq_ring_) munmap(cq_ring_, cq_ring_bytes_);
    if (sq_ring_) munmap(sq_ring_, sq_ring_bytes_);
    sqes_ = sq_ring_ = cq_ring_ = nullptr;
    if (ring_fd_ >= 0) close(ring_fd_);
    ring_fd_ = -1;
}

bool BatchBlockReader::ReadThroughRing(int fd, Request* requests, int32_t n) {
    auto* sqes = static_cast<io_uring_sqe*>(sqes_);
    // Each earlier batch was waited for in full, so the ring is empty here and n entries fit.
    const unsigned tail = *sq_tail_;  // only this reader moves the tail
    for (int32_t i = 0; i < n; ++i) {
        // The tail counts on without being reduced, and the mask turns it into a place: with mask
        // 31 and tail 30, four requests go to 30, 31, 0 and 1.
        const unsigned at = (tail + unsigned(i)) & *sq_mask_;
        io_uring_sqe& sqe = sqes[at];
        // Entries are reused from batch to batch, so old fields must be cleared.
        std::memset(&sqe, 0, sizeof sqe);
        sqe.opcode = IORING_OP_READ;
        sqe.fd = fd;
        sqe.addr = reinterpret_cast<uint64_t>(requests[i].into);
        sqe.len = static_cast<uint32_t>(requests[i].bytes);
        sqe.off = static_cast<uint64_t>(requests[i].offset);
        sqe.user_data = static_cast<uint64_t>(i);
        sq_array_[at] = at;
    }
    // Release order makes the filled entries visible to the kernel before the new tail is.
    __atomic_store_n(sq_tail_, tail + unsigned(n), __ATOMIC_RELEASE);
    // Every submitted read completes before this returns: a failure of the call itself before
    // any read went in gives the batch back to the caller; once some went in, it waits on.
    unsigned to_submit = unsigned(n);
    int32_t completed = 0;
    while (completed < n) {
        const int rc = RingEnter(ring_fd_, to_submit, 1);
        if (rc < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EBUSY) continue;
            if (to_submit == unsigned(n)) {
                // Nothing went in: take the entries back and read without the ring from now.
                __atomic_store_n(sq_tail_, tail, __ATOMIC_RELEASE);
                TearDownRing();
                ring_refused_ = true;
                return false;
            }
            continue;
        }
        // The kernel may take only part of the batch: of 8, a return of 5 leaves 3 for the next
        // call. The min keeps the unsigned count from wrapping below zero.
        to_submit -= std::min(to_submit, unsigned(rc));
        unsigned head = *cq_head_;
        // Acquire order ensures the completions up to this tail are read after the kernel wrote
        // them.
        const unsigned ready = __atomic_load_n(cq_tail_, __ATOMIC_ACQUIRE);
        auto* cqes = static_cast<io_uring_cqe*>(cqes_);
        // Comparing with != keeps working when the counters wrap past 32 bits.
        for (; head != ready; ++head) {
            const io_uring_cqe& cqe = cqes[head & *cq_mask_];
            const auto i = static_cast<int32_t>(cqe.user_data);
            // Completions come in any order, hence the index in user_data. A negative res is an
            // error code and fails the comparison, yet the read still counts as completed.
            if (i >= 0 && i < n) requests[i].done = cqe.res == requests[i].bytes;
            ++completed;
        }
        // Moving the head gives the places back to the kernel, so it comes after the entries were
        // read.
        __atomic_store_n(cq_head_, head, __ATOMIC_RELEASE);
    }
    return true;
}

#endif

#ifdef SYMSTORE_HAS_CONTEXT

namespace {

int ContextSetup(unsigned events, aio_context_t* context) {
    return static_cast<int>(syscall(__NR_io_setup, events, context));
}

}  // namespace

bool BatchBlockReader::SetUpContext() {
    // io_setup requires the handle to be zero beforehand.
    aio_context_t context = 0;
    if (ContextSetup(kMaxBatch, &context) != 0) {
        context_refused_ = true;
        return false;
    }
    context_ = context;
    return true;
}

void BatchBlockReader::TearDownContext() {
    // Zero means no context, so this may be called at any time and more than once.
    if (context_ != 0) syscall(__NR_io_destroy, aio_context_t{context_});
    context_ = 0;
}

bool BatchBlockReader::ReadThroughContext(int fd, Request* requests, int32_t n) {
    iocb blocks[kMaxBatch];
    iocb* pointers[kMaxBatch];
    for (int32_t i = 0; i < n; ++i) {
        std::memset(&blocks[i], 0, sizeof blocks[i]);
        blocks[i].aio_lio_opcode = IOCB_CMD_PREAD;
        blocks[i].aio_fildes = static_cast<uint32_t>(fd);
        blocks[i].aio_buf = reinterpret_cast<uint64_t>(requests[i].into);
        blocks[i].aio_nbytes = static_cast<uint64_t>(requests[i].bytes);
        blocks[i].aio_offset = requests[i].offset;
        // Comes back in the event's `data`, which is how a result finds its request.
        blocks[i].aio_data = static_cast<uint64_t>(i);
        pointers[i] = &blocks[i];
    }
    long taken = -1;
    do {
        taken = syscall(__NR_io_submit, aio_context_t{context_}, long{n}, pointers);
    } while (taken < 0 && errno == EINTR);
    if (taken <= 0) {
        // Nothing went in: a context the system will not serve is given up for good, one that
        // is only busy is kept for the next batch.
        if (taken < 0 && errno != EAGAIN) {
            TearDownContext();
            context_refused_ = true;
        }
        return false;
    }
    // Every read that went in completes before this returns.
    io_event events[kMaxBatch];
    for (long reaped = 0; reaped < taken;) {
        // Asks for all outstanding events with no time limit, but may still return fewer: with 8
        // taken and 5 got, the next round waits for 3.
        const long got = syscall(__NR_io_getevents, aio_context_t{context_}, taken - reaped,
                                 taken - reaped, events, nullptr);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;  // cannot happen for a valid context and count; the reads are not trusted
        }
        for (long e = 0; e < got; ++e) {
            const auto i = static_cast<int32_t>(events[e].data);
            if (i >= 0 && i < n) requests[i].done = events[e].res == requests[i].bytes;
        }
        reaped += got;
    }
    // The kernel takes requests from the front, so the ones left over are the last: of 8 with 5
    // taken, requests 5, 6 and 7 are read here.
    for (auto i = static_cast<int32_t>(taken); i < n; ++i) ReadOne(fd, requests[i]);
    return true;
}

#else

bool BatchBlockReader::SetUpContext() {
    // Without the kernel header the context is refused at the first attempt, which leaves
    // ReadBlocks with plain reads.
    context_refused_ = true;
    return false;
}
void BatchBlockReader::TearDownContext() {}
bool BatchBlockReader::ReadThroughContext(int, Request*, int32_t) { return false; }

#endif

#ifndef SYMSTORE_HAS_RING

bool BatchBlockReader::SetUpRing() {
    // Setting the flag matters as much as returning false: ReadBlocks turns to the I/O context
    // only once the ring is refused.
    ring_refused_ = true;
    return false;
}
void BatchBlockReader::TearDownRing() {}
bool BatchBlockReader::ReadThroughRing(int, Request*, int32_t) { return false; }

#endif

}  // namespace symstore
