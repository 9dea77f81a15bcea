// BlockObject: an object of the database bound to a seek position. Its image (the bytes the
// derived class reads and writes field by field) lies in one of three places:
//
//   where                          node_       private_size_   image_
//   a pinned block of the cache    its node    0               inside the block
//   its own heap copy              null        size of copy    the copy
//   memory it does not own         null        0               the caller's bytes (AttachImage,
//                                                              or another object's, Assign), or
//                                                              a block read for reading only
//                                                              (ViewBlockObject)
//
// While bound to a block the object holds one pin on it, so the block stays cached; changes go
// straight into the cached bytes and MarkObjectDirty sends them to the file at the next flush.
//
// image_capacity_ is how many bytes may be read at image_: the rest of the block, the item's
// length in a data block, the copy's size or what the attaching caller promised. Derived
// Validate() checks that the image's own size fields fit in it, so a damaged file can never make
// an accessor read past the block (-3939 / -3951).
#pragma once

#include <cstdint>
#include <memory>

#include "ext/symstore/blocks/block_cache.h"

namespace symstore {

class BlockObject {
public:
    virtual ~BlockObject();

    // Whether seek positions of this class are slot numbers inside record data blocks.
    virtual bool IsSlotted() const = 0;
    // Byte size of the current image (read from the image where the class keeps it there).
    virtual int32_t Size() const = 0;
    // Checks the image: 0 or an error code. No image is valid.
    virtual int Validate() const = 0;

    uint8_t* Data() { return image_; }
    const uint8_t* ConstData() const { return image_; }
    int32_t ImageCapacity() const { return image_capacity_; }
    uint8_t* Block() const { return node_ ? node_->Bytes() : nullptr; }
    int32_t PrivateSize() const { return private_size_; }

    // Binds the object to the stored object at `position` (slot form for slotted classes in
    // record data blocks, byte form otherwise). 0, -3939 for a bad position or slot, -8 when the
    // block cannot be fetched, or the Validate() result.
    int LoadBlockObject(DatabaseCache& cache, int32_t position);
    // The same, always in byte form.
    int LoadRawBlockObject(DatabaseCache& cache, int32_t position);
    // Binds the object, for reading only, to the stored object at `position` as
    // LoadBlockObject does, but through DatabaseCache::PeekCacheBlock and without a pin: the
    // image is valid until the cache's next fetch or peek, and must not be changed.
    int ViewBlockObject(DatabaseCache& cache, int32_t position);
    // Gives the object a private copy of its image and lets go of the block.
    int DetachBlockObject();
    // Makes sure the object owns at least n bytes unless its image is in a block or memory it
    // does not own. 0 or -8.
    int ReserveBlockObject(int32_t n);
    // Copies n bytes into the image (reserving a private copy first when needed).
    int SetImageBytes(const uint8_t* bytes, int32_t n);
    // Works on `n` bytes of memory the object does not own.
    void AttachImage(uint8_t* bytes, int32_t n);
    // Shares the other's image and block (pinning it) without owning its bytes.
    void AssignBlockObject(const BlockObject& other);
    void MarkObjectDirty() {
        if (node_) node_->MarkDirty();
    }

protected:
    BlockObject() = default;
    // The copy shares the other's block (pinned once more) and image; it owns no bytes.
    BlockObject(const BlockObject& other);
    BlockObject& operator=(const BlockObject&) = delete;

    void SetData(uint8_t* image, int32_t capacity) {
        image_ = image;
        image_capacity_ = capacity;
    }

private:
    int Load(DatabaseCache& cache, int32_t position, bool slotted, bool view = false);
    void FreePrivateCopy();
    void ReleaseBlock();

    int32_t private_size_ = 0;
    std::unique_ptr<uint8_t[]> private_copy_;
    // The cache node of the block the object is bound to (pinned by it), or null. Its bytes
    // stay where they are while it is pinned.
    CacheNode* node_ = nullptr;
    uint8_t* image_ = nullptr;
    int32_t image_capacity_ = 0;
};

}  // namespace symstore
