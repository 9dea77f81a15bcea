// RecordBuffer: one record image bound to its table's layout.
//
//   offset       width    field
//   0            4        next record of the table (-1 none)
//   4            4        previous record of the table (-1 none)
//   8            V x 2    offset words, one per variable field
//   8 + 2V       F        fixed part: each fixed field's value at its fixed offset
//   S = 8+2V+F   rest     variable part: present variable values in variable-index order
//
// Offset word 0 holds the record length L (16 bits); variable field 0, when present, starts at
// S. Word k >= 1 holds the offset of variable field k from the image start, or 0 when absent;
// while field 1 is absent, word 1 is 1 when field 0 is present and 0 when it is absent.
//   - field k >= 1 is present when 8 <= word k <= L;
//   - field 0 is present, with V = 1, when L != S; with V > 1, when word 1 is neither 0 nor S.
// Stored sizes (prefix included): string 2 + n, zstring n + 1, bstring 1 + n, istring and
// image 4 + n, uchar and char the declared length, other types their fixed size.
//
// Stored records are outside input: Validate checks L against the bytes the image came from and
// every present variable value against L, so no accessor reads past the record. A change that
// would make a record longer than 65535 bytes is refused (-3904), never wrapped.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/symstore/blocks/block_object.h"
#include "ext/symstore/database/record_layout.h"

namespace symstore {

inline constexpr int32_t kRecordLinks = 8;
inline constexpr int32_t kMaxRecordLength = 0xFFFF;

// One key field of an index: the field's number and the key's case mode.
struct KeyField {
    int32_t field;
    int mode;
};

class RecordBuffer : public BlockObject {
public:
    bool IsSlotted() const override { return layout_ && layout_->VariableCount() > 0; }
    int32_t Size() const override { return length_; }
    int Validate() const override;

    // Binds to `layout` (null keeps the current one; none bound: -3925) and empties the record
    // in `image` (at least L bytes of the caller's) or in an own image.
    int BindRecordBuffer(const RecordLayout* layout, uint8_t* image = nullptr,
                         int32_t image_size = 0);
    // Binds to `layout` and views the stored record at `position` in its cached block: the
    // LoadBlockObject result. Unlike binding first, no empty own image is made only to be let go
    // by the load; a load refused before the block is reached leaves the image as it was.
    int LoadStoredRecord(const RecordLayout& layout, DatabaseCache& cache, int32_t position);
    // The same for reading only, through BlockObject::ViewBlockObject: no pin, and the image
    // is valid until the cache's next fetch or peek.
    int ViewStoredRecord(const RecordLayout& layout, DatabaseCache& cache, int32_t position);
    const RecordLayout* Layout() const { return layout_; }
    int32_t RecordLength() const { return length_; }

    // The field's stored value in `image` (this record's image when null), or null when absent.
    const uint8_t* LocateFieldValue(int32_t field, const uint8_t* image = nullptr) const;
    // Makes the field's value exactly `size` bytes; *out is where to write it (null for size 0).
    // 0, -3904 when the record would pass 65535 bytes, -8 when the image cannot grow, -3925
    // without a layout.
    int ReserveFieldSpace(int32_t field, int32_t size, uint8_t** out);

    int32_t GetFieldLength(int32_t field) const;
    const uint8_t* GetStringField(int32_t field) const;

    int SetStringField(int32_t field, const uint8_t* data, int32_t length);
    int SetDateField(int32_t field, const uint8_t value[8]);
    int SetIntField(int32_t field, int32_t value);
    int SetUIntField(int32_t field, uint32_t value);
    int SetUShortField(int32_t field, uint16_t value);
    int SetUcharByteField(int32_t field, uint8_t value);

    bool IsFieldEmpty(int32_t field) const;
    bool IsNullValue(int32_t field) const;
    // -3914 when a required field is empty.
    int CheckRequiredFields() const;

    // Key comparisons against another image of the same table.
    int CompareRecordKey(const std::vector<KeyField>& keys, const uint8_t* other) const;
    int KeysDiffer(const std::vector<KeyField>& keys, const uint8_t* other) const;
    // How many leading bytes of `image`, a record of this layout of which only the first
    // `available` bytes are at hand, a comparison of `keys` against it reads: the links, offset
    // words and fixed part, and every present variable key field. More than `available` when
    // those bytes are not all at hand; nothing past them is read to tell.
    int32_t KeyBytesEnd(const std::vector<KeyField>& keys, const uint8_t* image,
                        int32_t available) const;

    // The hash index's bucket choice: equal keys (by CompareFieldValues) hash alike.
    uint32_t KeyHash(const KeyField& key) const;
    // The B-tree's prefix of key field `key`: never contradicts CompareFieldValues (a smaller
    // value never gets a larger prefix).
    int32_t KeyPrefix(const KeyField& key) const;
    // The key head of text key field `key` in `image` (this record's image when null): bytes 4
    // to 10 of the text as the comparison reads them (folded unless the mode is exact; 0 from
    // the text's end, a 0 byte or the declared length on), big-endian in bits 63..8, and in
    // bits 7..0 a tag (never 0) naming the field and the case mode. Two values whose prefixes
    // are equal and whose heads carry the same tag compare as their heads do when the heads
    // differ. 0 when the field has none: not text compared as text, absent, declared shorter
    // than 11 bytes, a first byte of 0x80 or more (such prefixes are all alike), or a field
    // number too large for a tag.
    uint64_t KeyHead(const KeyField& key, const uint8_t* image = nullptr) const;
    // Keys whose first field a B-tree prefix holds whole (a fixed integer field) and whose other
    // fields are fixed small numbers: their key digest (KeyDigest) orders two keys with equal
    // prefixes as the full comparison does. The tag names the key fields and their modes (never
    // 0); 0 when `keys` are not such keys.
    uint32_t KeyDigestTag(const std::vector<KeyField>& keys) const;
    // The fields after the first of such keys in `image` (this record's image when null), each
    // in an order-keeping encoding, one after another from bit 63 down.
    uint64_t KeyDigest(const std::vector<KeyField>& keys, const uint8_t* image = nullptr) const;

    // Keys whose first field is text with key heads (KeyHead) compared without regard to case
    // (mode 0) or exactly (mode 1), its stored length prefixed (string, bstring, istring),
    // followed by one to three fixed fields with order-keeping encodings (as KeyDigest's) of at
    // most 48 bits: the tag of their short-key digests (never 0; 0 for other keys). Two such
    // keys whose prefixes are equal and whose heads are equal and end the text inside the head
    // (the head's last text byte is 0, so the texts agree as the comparison reads them up to
    // where both end) compare as their short-key digests do.
    uint32_t ShortKeyDigestTag(const std::vector<KeyField>& keys) const;
    // The short-key digest of such keys in `image` (this record's image when null): the text's
    // stored length in bits 63..48 (the comparison orders texts equal up to their ends by it),
    // then the fields after the first as KeyDigest encodes them.
    uint64_t ShortKeyDigest(const std::vector<KeyField>& keys,
                            const uint8_t* image = nullptr) const;

  private:
    int32_t VariableStart() const { return layout_->VariableStart(); }
    int32_t Word(const uint8_t* image, int32_t k) const;
    void SetWord(int32_t k, int32_t value);
    // The record length of an image: word 0, or 8 + F without variable fields.
    int32_t LengthOf(const uint8_t* image) const;
    bool VariablePresent(const uint8_t* image, int32_t k) const;
    int32_t VariableOffset(const uint8_t* image, int32_t k) const;
    // The stored size of a present value at `value` of `field`.
    int32_t StoredSize(int32_t field, const uint8_t* value) const;
    // StoredSize reading no more than `room` bytes at `value`: -1 when that is not enough.
    int32_t StoredSizeWithin(int32_t field, const uint8_t* value, int32_t room) const;
    int Grow(int32_t needed);
    int TypedField(int32_t field, FieldType type) const;
    int StoreNumber(int32_t field, FieldType type, const uint8_t* bytes, int32_t n);

    const RecordLayout* layout_ = nullptr;
    int32_t length_ = 0;
};

}  // namespace symstore
