// INTERIM STAND-IN, to be replaced: value cells, the cell pool and the evaluation stack belong
// to the names helper (branch `names`), who had not landed them when the p-code core was built.
// This is the least the core needs to run and test calls, returns, defaults, traps and traces:
// integer, string, reference and empty cells in one pool, and a stack of slots that point to
// cells. The interface follows the design's names (slots hold cells; cell 1 is rc) so that the
// switch to the real layer touches the core's call sites, not its logic. Arrays, hash tables,
// variable pointers and the state-file image are not here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace interim {

enum CellType : int32_t {
    kCellDeleted = 0,
    kCellString = 2,
    kCellInt = 3,
    kCellArray = 4,
    kCellHash = 5,
    kCellReference = 6,
    kCellVarPointer = 7,
    kCellEmpty = 8,
    kCellFuncPointer = 9,
};

struct ValueCell {
    int32_t type = kCellEmpty;
    int32_t value = 0;  // integer, referenced cell, pointer
    std::string text;   // string cells
};

inline constexpr int32_t kRcCell = 1;
inline constexpr int32_t kStackGrowth = 100;
inline constexpr int32_t kStackMaxSlots = 8000;
// Strings longer than this lose their buffer when a frame's temporaries are trimmed.
inline constexpr size_t kKeepStringBytes = 128;

class ValueStack {
public:
    ValueStack();

    // --- Cells
    int32_t AllocCell();  // a new empty cell
    ValueCell& Cell(int32_t index) { return cells_[size_t(index)]; }
    int32_t CellCount() const { return int32_t(cells_.size()); }
    // Follows references to the first cell that is not one.
    int32_t Deref(int32_t index);
    // Destination becomes an independent copy of the source's value (references followed).
    void AssignValue(int32_t destination, int32_t source);
    void SwapContents(int32_t a, int32_t b);
    void SetInt(int32_t index, int32_t value);
    // The value as an integer: 0, -3009 (bad text or type), -3071 (empty) or -3066 (deleted).
    int32_t ToInt(int32_t index, int32_t* out);
    // The value as text: 0, -3071 (empty), -3066 (deleted) or -3015 (container).
    int32_t ToText(int32_t index, std::string* out);

    // --- Slots
    int32_t Top() const { return top_; }
    void SetTop(int32_t slot) { top_ = slot; }
    int32_t SlotCellIndex(int32_t slot) const { return slots_[size_t(slot)]; }
    ValueCell& SlotCell(int32_t slot) { return cells_[size_t(slots_[size_t(slot)])]; }
    int32_t SlotCount() const { return int32_t(slots_.size()); }
    void SwapSlots(int32_t a, int32_t b) { std::swap(slots_[size_t(a)], slots_[size_t(b)]); }
    // Makes sure slots up to `slot` exist, 100 at a time: 0 or -3013 at the 8000-slot limit.
    int32_t EnsureSlot(int32_t slot);
    // Releases the cells above the top, keeping one spare slot.
    void TrimEvalStack();

    // --- Pushing and popping (push: 0 or -3013)
    int32_t PushInt(int32_t value);
    int32_t PushText(std::string_view text);
    int32_t PushEmpty();
    int32_t PushReference(int32_t cell);
    int32_t PushFuncPointer(int32_t index);
    // The popped slot's cell index (its value stays until the slot is pushed again).
    int32_t Pop() { return slots_[size_t(top_--)]; }

    // The frame field that pushes raise (the running frame's high-water slot).
    int32_t* high_water = nullptr;

    // Resets a new local: containers and references become integers; other values stay.
    void ResetLocal(int32_t index);
    // Drops a large value of a trimmed temporary: strings above 128 bytes, containers and
    // cells of odd types become integers; small strings, integers and references stay.
    void TrimCell(int32_t index);

private:
    int32_t PushSlot();
    std::vector<ValueCell> cells_;
    std::vector<int32_t> slots_;
    int32_t top_ = 0;
    int32_t free_head_ = 0;
};

}  // namespace interim
