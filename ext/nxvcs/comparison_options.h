// The option word of a difference: which bytes of a line take part in a comparison, and what
// the engine does with the result. One word carries both; the comparison bits are the ones a
// line is normalised by, the others steer the engine.
#pragma once

#include <cstdint>

namespace nxvcs {

// Comparison bits: each changes a line's text before it is compared.
inline constexpr uint32_t kExpandTabs = 0x01;        // tabs to blanks with the buffer's stops
inline constexpr uint32_t kStripLeadingBlanks = 0x02;
inline constexpr uint32_t kStripTrailingBlanks = 0x04;
inline constexpr uint32_t kDropAllBlanks = 0x08;     // every ' ' and NUL; 0x02 and 0x04 then unused
inline constexpr uint32_t kFoldCase = 0x10;          // a-z to A-Z only
inline constexpr uint32_t kCompareText = 0x40;       // no change; forces comparison through the text

// When any of these is set, lines are compared as normalised copies of their text.
inline constexpr uint32_t kNormalizingMask = 0x5f;

// Engine bits.
inline constexpr uint32_t kWriteListing = 0x20;     // list the differences in a new buffer
inline constexpr uint32_t kColorBuffers = 0x80;     // build rows to color and align the buffers
inline constexpr uint32_t kReportMatchAsError = 0x100;  // files that match give kFilesMatch
inline constexpr uint32_t kOnlySameOrNot = 0x400;   // 0 when the buffers are the same, else 1

// The result of a difference run with kReportMatchAsError when the compared ranges match.
inline constexpr int kFilesMatch = -4008;

inline bool Normalizes(uint32_t options) {
    return (options & kNormalizingMask) != 0;
}

}  // namespace nxvcs
