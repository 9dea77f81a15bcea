// The editor's default options as the state file keeps them: record type 20, 2592 bytes,
// little-endian, laid out from the options in their numbered order.
//
//   offset        size  field
//   4 × (n - 1)   4     integer option n, for n = 1 .. 39, as the option store keeps it:
//                         8  the whole flag byte (it also carries options 10 to 14 and the
//                            letter-only setting O, whose words are written 0)
//                         32-34  the three write-only words
//                       options the store does not keep (10-14, 20, 21, 25, 26, 31, 36) are 0
//   156           1     option 1000: the fill character
//   157           1     fill on (0 or 1)
//   158           6     option 1001: the six special characters
//   164           4     option 1002: length of the application name (0 .. 79)
//   168           80    the application name, zero-padded
//   248           1     the letter-only setting D
//   249           1     the default insert state, kept as "overtype": 1 when a new session
//                       starts in overtype, 0 when it starts inserting (so a record written
//                       before the field existed, 0 there, starts inserting)
//   250           2     reserved, 0
//   252           4     the default search flags word (letter S)
//   256           2336  reserved, 0
//
// Reading checks the name length and keeps every other value as the store would have it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kDefaultOptionsRecordBytes = 2592;

void WriteDefaultOptionsRecord(uint8_t out[kDefaultOptionsRecordBytes]);
// 0, or -3000 when the record has another length or a name length beyond 79.
int32_t ReadDefaultOptionsRecord(const uint8_t* record, int64_t length);

}  // namespace engine
