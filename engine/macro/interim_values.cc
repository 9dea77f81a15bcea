// INTERIM STAND-IN: see interim_values.h.
#include "engine/macro/interim_values.h"

#include <charconv>

#include "common/error_codes.h"

namespace interim {

ValueStack::ValueStack() {
    cells_.resize(2);  // cell 0 is never handed out; cell 1 is rc
    cells_[kRcCell].type = kCellInt;
    slots_.push_back(0);  // slot 0 is reserved
}

int32_t ValueStack::AllocCell() {
    // Released cells form a list through their value field, ending at 0, which works because cell
    // 0 is never handed out.
    if (free_head_) {
        const int32_t index = free_head_;
        free_head_ = cells_[size_t(index)].value;
        cells_[size_t(index)] = ValueCell{};
        return index;
    }
    // Growth can move the whole pool, so a ValueCell reference taken before this call may dangle
    // after it.
    cells_.emplace_back();
    return int32_t(cells_.size() - 1);
}

int32_t ValueStack::Deref(int32_t index) {
    // Reference chains are short and acyclic by construction; the bound keeps a damaged chain
    // from spinning.
    for (int guard = 0; guard < 64 && cells_[size_t(index)].type == kCellReference; ++guard) {
        index = cells_[size_t(index)].value;
    }
    return index;
}

// Overwrites the destination itself even when it is a reference, so assigning a reference cell's
// target to it turns it into a plain copy. Nothing happens when the source leads back to the
// destination.
void ValueStack::AssignValue(int32_t destination, int32_t source) {
    source = Deref(source);
    if (source == destination) return;
    ValueCell copy = cells_[size_t(source)];
    cells_[size_t(destination)] = std::move(copy);
}

void ValueStack::SwapContents(int32_t a, int32_t b) { std::swap(cells_[size_t(a)], cells_[size_t(b)]); }

void ValueStack::SetInt(int32_t index, int32_t value) {
    ValueCell& c = cells_[size_t(index)];
    c.type = kCellInt;
    c.value = value;
}

int32_t ValueStack::ToInt(int32_t index, int32_t* out) {
    const ValueCell& c = cells_[size_t(Deref(index))];
    switch (c.type) {
        case kCellInt:
            *out = c.value;
            return 0;
        case kCellString: {
            size_t b = 0, e = c.text.size();
            while (b < e && (c.text[b] == ' ' || c.text[b] == '\t')) ++b;
            while (e > b && (c.text[e - 1] == ' ' || c.text[e - 1] == '\t')) --e;
            // from_chars takes no leading plus, so it is passed over here: " +12 " gives 12.
            if (b < e && c.text[b] == '+') ++b;
            int32_t v = 0;
            const auto r = std::from_chars(c.text.data() + b, c.text.data() + e, v);
            // The whole trimmed text must be a number in int32_t range: "12a" stops at the a and
            // fails, as do blank text and a lone plus.
            if (b == e || r.ec != std::errc() || r.ptr != c.text.data() + e) {
                return kErrInvalidNumberArgument;
            }
            *out = v;
            return 0;
        }
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellDeleted:
            return kErrDeletedElement;
        default:
            return kErrInvalidNumberArgument;
    }
}

int32_t ValueStack::ToText(int32_t index, std::string* out) {
    const ValueCell& c = cells_[size_t(Deref(index))];
    switch (c.type) {
        case kCellString:
            *out = c.text;
            return 0;
        case kCellInt:
            *out = std::to_string(c.value);
            return 0;
        case kCellVarPointer:
            *out = "@" + std::to_string(c.value);
            return 0;
        case kCellFuncPointer:
            *out = "&" + std::to_string(c.value);
            return 0;
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellDeleted:
            return kErrDeletedElement;
        default:
            return kErrInvalidArgument;
    }
}

// Growing one slot at a time from the start, the count goes from 1 to 101, then 201, and so on up
// to 8000, which makes 7999 the last usable slot. Each new slot gets a cell of its own.
int32_t ValueStack::EnsureSlot(int32_t slot) {
    while (int32_t(slots_.size()) <= slot) {
        if (int32_t(slots_.size()) >= kStackMaxSlots) return kErrExpressionStackOverflow;
        for (int32_t i = 0; i < kStackGrowth && int32_t(slots_.size()) < kStackMaxSlots; ++i) {
            const int32_t cell = AllocCell();
            cells_[size_t(cell)].type = kCellString;
            slots_.push_back(cell);
        }
    }
    return 0;
}

void ValueStack::TrimEvalStack() {
    // Slots 0 to top_ + 1 survive: with top_ at 5, the size stops at 7.
    while (int32_t(slots_.size()) > top_ + 2) {
        const int32_t cell = slots_.back();
        slots_.pop_back();
        // The fresh cell also drops the old text, and its value links to the previous head of the
        // free list.
        cells_[size_t(cell)] = ValueCell{kCellDeleted, free_head_, {}};
        free_head_ = cell;
    }
}

int32_t ValueStack::PushSlot() {
    const int32_t slot = top_ + 1;
    if (slot >= int32_t(slots_.size())) {
        const int32_t rc = EnsureSlot(slot);
        if (rc) return rc;
    }
    // top_ moves only once the slot exists, so a failed push leaves it as it was. The slot's cell
    // still holds its last value, which the calling push replaces.
    top_ = slot;
    if (high_water && *high_water < slot) *high_water = slot;
    return 0;
}

int32_t ValueStack::PushInt(int32_t value) {
    if (const int32_t rc = PushSlot()) return rc;
    ValueCell& c = SlotCell(top_);
    // The text buffer is left alone, so a later PushText on this slot can reuse it.
    c.type = kCellInt;
    c.value = value;
    return 0;
}

int32_t ValueStack::PushText(std::string_view text) {
    if (const int32_t rc = PushSlot()) return rc;
    ValueCell& c = SlotCell(top_);
    c.type = kCellString;
    c.text.assign(text);
    return 0;
}

int32_t ValueStack::PushEmpty() {
    if (const int32_t rc = PushSlot()) return rc;
    SlotCell(top_).type = kCellEmpty;
    return 0;
}

int32_t ValueStack::PushReference(int32_t cell) {
    if (const int32_t rc = PushSlot()) return rc;
    ValueCell& c = SlotCell(top_);
    c.type = kCellReference;
    c.value = cell;
    return 0;
}

int32_t ValueStack::PushFuncPointer(int32_t index) {
    if (const int32_t rc = PushSlot()) return rc;
    ValueCell& c = SlotCell(top_);
    c.type = kCellFuncPointer;
    c.value = index;
    return 0;
}

void ValueStack::ResetLocal(int32_t index) {
    ValueCell& c = cells_[size_t(index)];
    // Interpreter::VariableCell follows references, so a stale one left in a local would send its
    // writes to another cell.
    if (c.type == kCellArray || c.type == kCellHash || c.type == kCellReference) {
        c.type = kCellInt;
        c.value = 0;
    }
}

void ValueStack::TrimCell(int32_t index) {
    ValueCell& c = cells_[size_t(index)];
    if (c.type == kCellInt || c.type == kCellReference) return;
    if (c.type == kCellString && c.text.size() <= kKeepStringBytes) return;
    c.type = kCellInt;
    c.value = 0;
    // Swapping with an empty string gives the buffer back, which clear() need not do.
    std::string().swap(c.text);
}

}  // namespace interim
