// Undo records: the byte-packed entries the undo log keeps in its blocks (undo_log.h).
//
// A record is a kind byte followed by its fixed payload; records with text (kinds 7, 8, 9, 20)
// are followed, in reading order, by their text, which may run on into older blocks. The kind
// byte holds the kind in bits 0-4 and three flags:
//   0x80 step start   set by the step close on the newest record of a step; reading
//                     newest-first, a step runs from its start record to the record before the
//                     next start record
//   0x40 oldest kept  set on the start record of the oldest step still whole after trimming;
//                     replay never goes past it
//   0x20 cursor only  set together with 0x80 when the step holds nothing but the view records
//                     of its own close (the command changed no text)
//
// All integers are little-endian; after the kind byte of every record with integers come 3
// reserved bytes. Offsets (point offsets and line offsets) are 64-bit because buffers may pass
// 2 GiB; counts, columns and lengths are signed 32-bit. A point is (offset, down): the offset of
// the nearest line at or above with text and the number of empty lines between. "Before+1"
// means the point of the line before the line concerned with its down count increased by one;
// going to that point reaches the line itself.
//
//   kind name                   payload after kind byte + 3 reserved            size
//   0    Column                 old column                                      8
//   1    ColumnAndLeftEdge      old column, old left edge                       12
//   2    CursorPoint            old point offset (64), old cursor row           16
//   3    CursorPointDown        old point offset (64), old row, old down        20
//   4    Selection              begin offset (64), begin down, begin column,    40
//                               end offset (64), end down, end column,
//                               type, flags, mark kind (bytes), 1 reserved
//   5    Deselect               none (no reserved bytes)                        1
//   6    InsertedLine           point of the line before the new line           16
//   7    DeletedLines           point before+1, line count; then per line a     20
//                               12-byte line header and its text
//   8    ReplacedText           line offset (64), 1-based column, new count,    28
//                               line flags, old count; then the old text
//   9    ReplacedTextAtPoint    offset before+1 (64), column, new count,        32
//                               flags, down before+1, old count; then the text
//   10   Modified               old modified flag (1 byte, no reserved)         2
//   11   CopiedLines            point before the first copied line, point of    28
//                               the last copied line
//   12   HexDigit               old hex-digit flag (1 byte)                     2
//   13   HexTop                 old hex top offset                              8
//   14   LineFlags              point before+1, old line flags                  20
//   15   RunEnd                 none                                            1
//   16   LineEnds               old first and last line-end character           3
//   17   Join                   point of the first line, join column, flags     24
//                               of the second line
//   18   Split                  point before+1                                  16
//   19   OldLineNumber          point before+1, old line number                 20
//   20   Attributes             point of the line, 0-based start, byte count;   24
//                               then the attribute bytes
//
// Kind-7 line header (12 bytes): the line's flags word (old-line-number bits included), signed
// 32-bit length with line ends, 16-bit high part of the old line number, 2 reserved. The line
// count is negative for one line of a run that a selection operation deleted line by line; such
// records are replayed as one run up to the next record that is not one of them.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

namespace undo {

inline constexpr uint8_t kStepStart = 0x80;
inline constexpr uint8_t kOldestKept = 0x40;
inline constexpr uint8_t kCursorOnly = 0x20;
inline constexpr uint8_t kKindMask = 0x1F;

enum Kind : uint8_t {
    kColumn = 0,
    kColumnAndLeftEdge = 1,
    kCursorPoint = 2,
    kCursorPointDown = 3,
    kSelection = 4,
    kDeselect = 5,
    kInsertedLine = 6,
    kDeletedLines = 7,
    kReplacedText = 8,
    kReplacedTextAtPoint = 9,
    kModified = 10,
    kCopiedLines = 11,
    kHexDigit = 12,
    kHexTop = 13,
    kLineFlags = 14,
    kRunEnd = 15,
    kLineEnds = 16,
    kJoin = 17,
    kSplit = 18,
    kOldLineNumber = 19,
    kAttributes = 20,
};
inline constexpr int kKindCount = 21;

// Fixed size of each kind's record (kind byte included), indexed by kind.
inline constexpr int32_t kRecordSize[kKindCount] = {
    8, 12, 16, 20, 40, 1, 16, 20, 28, 32, 2, 28, 2, 8, 20, 1, 3, 24, 16, 20, 24,
};
inline constexpr int32_t kMaxRecordSize = 40;
inline constexpr int32_t kLineHeaderSize = 12;

// Little-endian field access inside a record.
inline void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Put64(uint8_t* p, int64_t v) {
    Put32(p, uint32_t(uint64_t(v)));
    Put32(p + 4, uint32_t(uint64_t(v) >> 32));
}
inline int64_t Get64(const uint8_t* p) {
    return int64_t(uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32);
}
inline int32_t GetI32(const uint8_t* p) {
    return int32_t(Get32(p));
}

// Builds one record's fixed part field by field.
class RecordWriter {
  public:
    explicit RecordWriter(Kind kind) : size_(kRecordSize[kind]) {
        for (uint8_t& b : bytes_) b = 0;
        bytes_[0] = kind;
        at_ = size_ > 3 ? 4 : 1;
    }
    RecordWriter& I32(int32_t v) {
        Put32(bytes_ + at_, uint32_t(v));
        at_ += 4;
        return *this;
    }
    RecordWriter& U32(uint32_t v) {
        Put32(bytes_ + at_, v);
        at_ += 4;
        return *this;
    }
    RecordWriter& I64(int64_t v) {
        Put64(bytes_ + at_, v);
        at_ += 8;
        return *this;
    }
    RecordWriter& Byte(uint8_t v) {
        bytes_[at_++] = v;
        return *this;
    }
    const uint8_t* data() const { return bytes_; }
    int32_t size() const { return size_; }

  private:
    uint8_t bytes_[kMaxRecordSize];
    int32_t size_;
    int32_t at_;
};

// Reads one record's fixed part field by field, in the order it was written.
class RecordReader {
  public:
    explicit RecordReader(const uint8_t* record)
        : p_(record), at_(kRecordSize[record[0] & kKindMask] > 3 ? 4 : 1) {}
    int32_t I32() {
        int32_t v = GetI32(p_ + at_);
        at_ += 4;
        return v;
    }
    uint32_t U32() {
        uint32_t v = Get32(p_ + at_);
        at_ += 4;
        return v;
    }
    int64_t I64() {
        int64_t v = Get64(p_ + at_);
        at_ += 8;
        return v;
    }
    uint8_t Byte() { return p_[at_++]; }

  private:
    const uint8_t* p_;
    int32_t at_;
};

}  // namespace undo

}  // namespace engine
