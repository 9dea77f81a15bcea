// How position records take part in selections: the mark kind, selection type and selection
// flags fields of PositionRecord.
//
// A selection is named by its begin record. The begin record carries the kind (exactly one of
// single-position mark, two-position selection, two-position selection still extending to the
// cursor; plus the persistent bit), the type (0 while not shown) and the flags. The end record
// of a two-position selection has mark kind 0, like a view, but never a view link; while shown
// it stands in the buffer's position ring directly after its begin record.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint8_t kMarkSingle = 1;
inline constexpr uint8_t kMarkTwoPosition = 2;
inline constexpr uint8_t kMarkExtending = 4;
inline constexpr uint8_t kMarkPersistent = 8;
inline constexpr uint8_t kMarkKinds = kMarkSingle | kMarkTwoPosition | kMarkExtending;

inline constexpr uint8_t kSelectionLine = 1;
inline constexpr uint8_t kSelectionChar = 2;
inline constexpr uint8_t kSelectionBlock = 4;

inline constexpr uint8_t kSelectionNonInclusive = 0x1;  // the end column's character is out
inline constexpr uint8_t kAnchorLineInBegin = 0x2;
inline constexpr uint8_t kAnchorColumnInBegin = 0x4;

inline bool IsSingleMark(const PositionRecord* p) {
    return (p->mark_kind & kMarkKinds) == kMarkSingle;
}
// The begin record of a two-position selection.
inline bool IsSelectionBegin(const PositionRecord* p) {
    return (p->mark_kind & (kMarkTwoPosition | kMarkExtending)) != 0;
}
// The end record of a shown two-position selection.
inline bool IsSelectionEnd(const PositionRecord* p) {
    return p->mark_kind == 0 && p->window_next == nullptr && p->buffer_prev != nullptr &&
           p->buffer_prev != p && IsSelectionBegin(p->buffer_prev) &&
           p->buffer_prev->buffer_next == p;
}

}  // namespace engine
