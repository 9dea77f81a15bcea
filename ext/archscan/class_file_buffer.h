// The image of one class file and its read cursor. Every read is checked against the image
// first: a read that would pass its end answers -53 "End of file reached" and leaves the cursor
// where it was, so no size or offset taken from the file is ever used unchecked. Numbers in a
// class file are big-endian.
#pragma once

#include <cstdint>
#include <memory>

#include "common/error_codes.h"

namespace archscan {
using namespace ::common;
using namespace ::platform;

struct PoolBlockFree {
    void operator()(uint8_t* block) const;
};
// A block of the common library's sub-allocator, owned. (The allocator's header is not
// included here: its inline functions share their names with exports of the API library.)
using PoolBlock = std::unique_ptr<uint8_t[], PoolBlockFree>;
// A new block of at least `size` bytes (at least one), or null when memory runs out.
PoolBlock NewPoolBlock(int64_t size);

class ClassFileBuffer {
  public:
    // mode: kModeReferences or kModeTags (archscan_codes.h).
    explicit ClassFileBuffer(uint8_t mode) : mode_(mode) {}
    ClassFileBuffer(const ClassFileBuffer&) = delete;
    ClassFileBuffer& operator=(const ClassFileBuffer&) = delete;

    // Reads the whole file. 0; -4150 for a file of fewer than 16 bytes; or the reader's error.
    // On success the name is the caller's text (not copied; it must outlive the buffer).
    int LoadFile(const char* name);
    // Adopts an image the caller made (an archive entry); `name` as for LoadFile.
    void SetData(const char* name, PoolBlock data, int32_t size);

    // Inline: a class is read field by field, twice.
    int ReadU8(uint8_t* value) {
        if (!Fits(1)) return kErrEndOfFile;
        *value = data_[offset_++];
        return 0;
    }
    int ReadU16(uint16_t* value) {
        if (!Fits(2)) return kErrEndOfFile;
        *value = uint16_t(data_[offset_] << 8 | data_[offset_ + 1]);
        offset_ += 2;
        return 0;
    }
    int ReadU32(uint32_t* value) {
        if (!Fits(4)) return kErrEndOfFile;
        const uint8_t* p = data_.get() + offset_;
        *value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        offset_ += 4;
        return 0;
    }
    int Skip(uint32_t count) {
        if (!Fits(count)) return kErrEndOfFile;
        offset_ += count;
        return 0;
    }

    void Rewind() { offset_ = 0; }
    // Offset of the cursor from the start of the image; always <= size.
    uint32_t Offset() const { return offset_; }
    // Moves the cursor to `offset` (<= size) and answers 0, else -53 and leaves it.
    int Seek(uint32_t offset);
    const uint8_t* Data() const { return data_.get(); }
    int32_t Size() const { return size_; }
    const char* Name() const { return name_; }
    bool WantsReferences() const { return mode_ & 1; }
    bool WantsTags() const { return mode_ & 2; }

  protected:
    void ResetImage();

  private:
    bool Fits(uint32_t count) const { return count <= uint32_t(size_) - offset_; }

    const char* name_ = nullptr;
    PoolBlock data_;
    int32_t size_ = 0;
    uint32_t offset_ = 0;  // invariant: offset_ <= size_
    uint8_t mode_;
};

}  // namespace archscan
