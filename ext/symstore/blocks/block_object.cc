/*
 * Points a BlockObject at its bytes, which lie in a pinned cache node, in a block only peeked at,
 * in a private buffer or in memory the caller attached. node_ holds the pin, and private_size_ is
 * nonzero only with a private buffer. A method that moves the object lets go of the old source and
 * sets the new one with SetData; what was loaded or copied in then goes through Validate.
 */
#include "ext/symstore/blocks/block_object.h"

#include <cstring>
#include <new>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/data_block.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

void PinNode(CacheNode* node) {
    if (node) ++node->pins;
}

void UnpinNode(CacheNode* node) {
    if (node && node->pins > 0) --node->pins;
}

}  // namespace

BlockObject::~BlockObject() { UnpinNode(node_); }

BlockObject::BlockObject(const BlockObject& other)
    : node_(other.node_), image_(other.image_), image_capacity_(other.image_capacity_) {
    // The bytes are shared, not copied: a copy of an object with a private buffer points into that
    // buffer and has no hold on it.
    PinNode(node_);
}

void BlockObject::FreePrivateCopy() {
    private_copy_.reset();
    private_size_ = 0;
}

void BlockObject::ReleaseBlock() {
    UnpinNode(node_);
    node_ = nullptr;
}

int BlockObject::Load(DatabaseCache& cache, int32_t position, bool slotted, bool view) {
    if (position < 0) return kErrDbInvalidSeekPosition;
    int32_t size = cache.BlockSize();
    int32_t offset = position % size;
    int32_t block_position = position - offset;
    int error = kOk;
    // A view's bytes are never written through it (see ViewBlockObject).
    CacheNode* node = view ? nullptr : cache.FetchCacheNode(block_position, true, &error);
    uint8_t* block = view ? const_cast<uint8_t*>(cache.PeekCacheBlock(block_position, &error))
                          : node ? node->Bytes() : nullptr;
    if (!block) return error == kErrDbInvalidSeekPosition ? error : kErrInsufficientMemory;
    uint8_t* bytes;
    int32_t capacity;
    // Block 0 has no kind word to look at, so its positions are plain byte offsets.
    if (slotted && block_position > 0 && KindOfBlock(block) == BlockKind::kRecordData) {
        int32_t item = 0;
        int rc = LocateSlotItem(block + kKindWordSize, size - kKindWordSize,
                                offset - kKindWordSize, &item, &capacity);
        if (rc < 0) return rc;
        bytes = block + kKindWordSize + item;
    } else {
        // With blocks of 4096 bytes, position 8204 is offset 12 in the block at 8192, with 4084
        // bytes left.
        bytes = block + offset;
        capacity = size - offset;
    }
    FreePrivateCopy();  // only now: a refused load leaves the object as it was
    if (view) {
        ReleaseBlock();
    } else {
        PinNode(node);  // before the unpin: the new block may be the old one
        UnpinNode(node_);
        node_ = node;
    }
    // The old bytes are already released, so when Validate fails the object stays on the new ones.
    SetData(bytes, capacity);
    return Validate();
}

int BlockObject::LoadBlockObject(DatabaseCache& cache, int32_t position) {
    return Load(cache, position, IsSlotted());
}

int BlockObject::ViewBlockObject(DatabaseCache& cache, int32_t position) {
    return Load(cache, position, IsSlotted(), true);
}

int BlockObject::LoadRawBlockObject(DatabaseCache& cache, int32_t position) {
    return Load(cache, position, false);
}

int BlockObject::DetachBlockObject() {
    if (private_size_ != 0 || !image_) return kOk;
    int32_t size = Size();
    if (size <= 0) return kOk;
    if (size > image_capacity_) return kErrDbBlockInvalid;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!copy) return kErrInsufficientMemory;
    std::memcpy(copy.get(), image_, static_cast<size_t>(size));
    // The pin is dropped only after the copy, which still reads from the node.
    ReleaseBlock();
    private_copy_ = std::move(copy);
    private_size_ = size;
    SetData(private_copy_.get(), size);
    return Validate();
}

int BlockObject::ReserveBlockObject(int32_t n) {
    bool borrowed = image_ && private_size_ == 0;
    // A borrowed image passes whatever n is, so SetImageBytes has to compare the capacity itself.
    if (borrowed || (private_size_ > 0 && private_size_ >= n)) return kOk;
    if (n <= 0) return kErrInsufficientMemory;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(n)]());
    if (!buffer) return kErrInsufficientMemory;
    // Growing keeps the old bytes and leaves the rest zero: from 100 to 200 bytes, the last 100
    // are zero.
    if (private_size_ > 0)
        std::memcpy(buffer.get(), private_copy_.get(), static_cast<size_t>(private_size_));
    private_copy_ = std::move(buffer);
    private_size_ = n;
    ReleaseBlock();
    SetData(private_copy_.get(), n);
    return kOk;
}

int BlockObject::SetImageBytes(const uint8_t* bytes, int32_t n) {
    if (!bytes || n <= 0) return kErrInsufficientMemory;
    int rc = ReserveBlockObject(n);
    if (rc < 0) return rc;
    if (!image_ || n > image_capacity_) return kErrInsufficientMemory;
    // A borrowed image is overwritten where it lies, so in a cache node the block itself changes.
    std::memmove(image_, bytes, static_cast<size_t>(n));
    return Validate();
}

void BlockObject::AttachImage(uint8_t* bytes, int32_t n) {
    // Attaching the image already held must not free it, as it may be the private copy; n is
    // ignored then.
    if (bytes == image_) return;
    FreePrivateCopy();
    ReleaseBlock();
    SetData(bytes, bytes ? n : 0);
}

void BlockObject::AssignBlockObject(const BlockObject& other) {
    if (&other == this) return;
    FreePrivateCopy();
    // Pinned before the unpin, since both objects may hold the same node.
    PinNode(other.node_);
    UnpinNode(node_);
    node_ = other.node_;
    SetData(other.image_, other.image_capacity_);
}

}  // namespace symstore
