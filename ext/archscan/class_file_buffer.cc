/*
 * Owns the bytes of one class image and sets the cursor that the inline reads move. LoadFile and
 * SetData both replace the old image, and LoadFile ends in SetData.
 */
#include "ext/archscan/class_file_buffer.h"

#include "common/error_codes.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "ext/archscan/archscan_codes.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

constexpr int32_t kSmallestClassFile = 16;

}  // namespace

void PoolBlockFree::operator()(uint8_t* block) const {
    PoolFree(block);
}

PoolBlock NewPoolBlock(int64_t size) {
    return PoolBlock(static_cast<uint8_t*>(PoolAlloc(size > 0 ? size : 1)));
}

// Clears all but the mode, so after a failed load the size is 0 and reads of one or more bytes
// fail.
void ClassFileBuffer::ResetImage() {
    data_.reset();
    name_ = nullptr;
    size_ = 0;
    offset_ = 0;
}

int ClassFileBuffer::LoadFile(const char* name) {
    ResetImage();
    char* block = nullptr;
    int32_t length = 0;
    const int rc = ReadWholeFile(name, &block, &length, true);
    if (rc != 0) return rc;
    // Owned from here on, so the too-short return below frees it.
    PoolBlock data(reinterpret_cast<uint8_t*>(block));
    if (length < kSmallestClassFile) return kErrClassFileTooShort;
    SetData(name, std::move(data), length);
    return 0;
}

void ClassFileBuffer::SetData(const char* name, PoolBlock data, int32_t size) {
    ResetImage();
    name_ = name;
    data_ = std::move(data);
    // A null block gets size 0, whatever the caller passed.
    size_ = data_ ? size : 0;
}

int ClassFileBuffer::Seek(uint32_t offset) {
    // An offset equal to the size is allowed: it is the end of the image.
    if (offset > uint32_t(size_)) return kErrEndOfFile;
    offset_ = offset;
    return 0;
}

}  // namespace archscan
