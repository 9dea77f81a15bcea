/*
 * Turns the live cell pool and global-cell table into four byte records and back. Building marks
 * the cells reachable from the global slots, gives them dense new numbers in ascending order, and
 * then writes every link through that numbering. Restoring runs ImageCheck over the whole image
 * first, because the later steps read offsets and lengths without testing them again. Only then
 * are the old payloads freed, the new pool installed and the cells filled one by one. Links
 * between cells are indexes, not addresses, so a cell may name one that is restored after it.
 */
#include "engine/macro/modules/state_variables.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/modules/module_format.h"

namespace engine {

namespace {

// Every inconsistency found in an image gives this one status.
constexpr int32_t kBad = kErrIncorrectVersion;

// Appends the word through PutU32, the counterpart of the GetU32 that Get32 reads with, so both
// directions share one byte order.
void Put32(std::vector<uint8_t>* out, int32_t v) {
    uint8_t b[4];
    PutU32(b, uint32_t(v));
    out->insert(out->end(), b, b + 4);
}

// The slots of the global-cell table that are on its free list.
std::vector<bool> FreeGlobalSlots(const PointerArray& table) {
    std::vector<bool> free(size_t(table.count), false);
    int32_t k = table.free_head;
    // A free slot holds the index of the next free slot, not a cell. The range test, the step
    // count and the already-marked test each stop the walk, so a looping or broken list still
    // ends.
    for (int32_t steps = 0; k > 0 && k < table.count && steps < table.count && !free[size_t(k)];
         ++steps) {
        free[size_t(k)] = true;
        k = table.slots[k];
    }
    return free;
}

// Marks every cell reachable from the global slots: the slot's cells and, through arrays and
// hash tables, their elements (references and pointers do not lead further). Explicit stack.
std::vector<bool> MarkGlobals(ValueMemory* vm, const std::vector<bool>& free_slot) {
    std::vector<bool> marked(size_t(vm->pool.next), false);
    std::vector<int32_t> pending;
    // A cell is marked before it is pushed, so it is pushed at most once and arrays that contain
    // each other do not loop. Index 0 means no cell and is skipped.
    auto visit = [&](int32_t cell) {
        if (cell > 0 && cell < vm->pool.next && !marked[size_t(cell)] && IsLiveCell(vm, cell)) {
            marked[size_t(cell)] = true;
            pending.push_back(cell);
        }
    };
    // The rc cell is a root of its own, so it is saved even when no global slot names it.
    visit(kRcCell);
    for (int32_t slot = 1; slot < vm->globals.count; ++slot) {
        // The content of a free slot is a link; following it as a cell index would mark an
        // unrelated cell.
        if (!free_slot[size_t(slot)]) visit(vm->globals.slots[slot]);
    }
    while (!pending.empty()) {
        const int32_t cell = pending.back();
        pending.pop_back();
        if (const ArrayBlock* a = ArrayOf(vm, cell)) {
            for (int32_t i = 0; i <= a->last; ++i) visit(a->slots[i]);
        } else if (const HashTableBlock* h = HashOf(vm, cell)) {
            for (int32_t b = 0; b < h->bucket_count; ++b) {
                for (const HashNode* node = h->buckets[b]; node; node = node->next)
                    visit(node->cell);
            }
        }
    }
    return marked;
}

}  // namespace

int32_t BuildStateVariables(ValueMemory* vm, StateVariableRecords* out) {
    *out = StateVariableRecords{};
    const PointerArray& table = vm->globals;
    const std::vector<bool> free_slot = FreeGlobalSlots(table);
    const std::vector<bool> marked = MarkGlobals(vm, free_slot);
    // Old index to new index, 0 for a cell that is not saved. If cells 2, 5 and 9 are marked they
    // become 1, 2 and 3, and n ends at 4, which counts cell 0 as well.
    std::vector<int32_t> renumber(size_t(vm->pool.next), 0);
    int32_t n = 1;
    for (int32_t cell = 1; cell < vm->pool.next; ++cell) {
        if (marked[size_t(cell)]) renumber[size_t(cell)] = n++;
    }
    // An index out of range or not saved maps to 0, which the records use for "no cell".
    auto mapped = [&](int32_t cell) {
        return cell > 0 && cell < vm->pool.next ? renumber[size_t(cell)] : 0;
    };

    // Record 7.
    for (int32_t slot = 0; slot < table.count; ++slot) {
        if (slot == 0) {
            Put32(&out->table, 0);
        } else if (free_slot[size_t(slot)]) {
            // Live slots hold positive numbers, so the negative form keeps links apart from cells:
            // a free slot whose next free slot is 5 is written as -20.
            Put32(&out->table, -4 * table.slots[slot]);
        } else {
            Put32(&out->table, mapped(table.slots[slot]));
        }
    }
    // Records 8 and 9.
    Put32(&out->cells, 0);
    Put32(&out->cells, 0);
    // Walks the old indexes in the same ascending order as the renumbering, so the k-th pair
    // written belongs to new cell k. Changing either order alone would attach payloads to the
    // wrong cells.
    for (int32_t cell = 1; cell < vm->pool.next; ++cell) {
        if (!marked[size_t(cell)]) continue;
        const ValueCell c = Cell(vm, cell);
        int32_t payload = c.payload;
        const int32_t offset = int32_t(out->data.size());
        switch (c.type) {
            case kCellString: {
                const lstr* text = CellString(vm, cell);
                Put32(&out->data, text->len);
                out->data.insert(out->data.end(), text->text(), text->text() + text->len);
                payload = offset;
                break;
            }
            case kCellArray: {
                const ArrayBlock* a = ArrayOf(vm, cell);
                Put32(&out->data, a->last + 1);
                for (int32_t i = 0; i <= a->last; ++i) Put32(&out->data, mapped(a->slots[i]));
                payload = offset;
                break;
            }
            case kCellHash: {
                const HashTableBlock* h = HashOf(vm, cell);
                Put32(&out->data, h->bucket_count);
                // Kept as an index, not a pointer, because the appends below can move the vector's
                // storage. The bucket heads start as 0 and are filled in once the position of each
                // chain is known.
                const size_t heads = out->data.size();
                out->data.resize(heads + 4 * size_t(h->bucket_count), 0);
                for (int32_t b = 0; b < h->bucket_count; ++b) {
                    if (!h->buckets[b]) continue;
                    // The current size is where the bucket's first node is about to be written. It
                    // cannot be 0, since the bucket count and the heads come before it, so 0 is
                    // free to mean an empty bucket.
                    PutU32(&out->data[heads + 4 * size_t(b)], uint32_t(out->data.size()));
                    for (const HashNode* node = h->buckets[b]; node; node = node->next) {
                        Put32(&out->data, mapped(node->cell));
                        // The sign marks the end of the chain. A last key of 5 bytes is written as
                        // -6, and an empty last key as -1, which stays distinct from the 0 of an
                        // empty key with a successor.
                        Put32(&out->data, node->next ? node->key.len : -node->key.len - 1);
                        out->data.insert(out->data.end(), node->key.text(),
                                         node->key.text() + node->key.len);
                    }
                }
                payload = offset;
                break;
            }
            case kCellReference:
            case kCellVarPointer:
                // Marking does not follow references, so a target reached in no other way has no
                // new index and gives 0 here.
                payload = IsLiveCell(vm, c.payload) ? mapped(c.payload) : 0;
                break;
            default:
                break;
        }
        // Offsets are stored as 32-bit signed values. Testing after each cell keeps the offset
        // taken at the start of the next one in range.
        if (out->data.size() > size_t(INT32_MAX)) return kErrInsufficientMemory;
        // A reference whose target is not saved is saved as the empty value, as it is read.
        const bool dangling = (c.type == kCellReference || c.type == kCellVarPointer) && !payload;
        Put32(&out->cells, dangling ? kCellEmpty : c.type);
        Put32(&out->cells, payload);
    }
    // Record 6.
    int32_t words[17] = {};
    words[2] = vm->pool.capacity;
    words[4] = n;
    words[11] = table.capacity;
    words[12] = table.count;
    words[13] = table.growth_percent;
    words[14] = table.maximum;
    words[15] = -4 * table.free_head;
    for (int32_t w : words) Put32(&out->memory, w);
    return 0;
}

namespace {

// Does no bounds check: the caller must have shown that four bytes exist at the offset.
int32_t Get32(const std::vector<uint8_t>& bytes, int64_t offset) {
    return int32_t(GetU32(bytes.data() + offset));
}

// Checks the whole image against itself before anything is replaced.
class ImageCheck {
  public:
    // Keeps a reference to the records, so they must outlive the check.
    explicit ImageCheck(const StateVariableRecords& r) : r_(r) {}

    // The order matters: the size of record 6 is tested before any word is read from it, and the
    // sizes of records 7 and 8 must match the counts before the loops index them. Both outputs are
    // meaningful only when the result is 0.
    int32_t Run(int32_t* n, int32_t* slots) {
        if (r_.memory.size() != size_t(kValueMemoryRecordBytes)) return kBad;
        *n = Get32(r_.memory, 16);
        *slots = Get32(r_.memory, 48);
        n_ = *n;
        if (n_ < 2 || int64_t(r_.cells.size()) != int64_t(n_) * 8) return kBad;
        if (*slots < 1 || int64_t(r_.table.size()) != int64_t(*slots) * 4) return kBad;
        const int32_t head = Get32(r_.memory, 60);
        if (!FreeLink(head, *slots)) return kBad;
        for (int32_t s = 1; s < *slots; ++s) {
            const int32_t v = Get32(r_.table, 4 * s);
            // A positive entry must name a saved cell; anything else must be a well-formed free
            // link.
            if (v > 0 ? v >= n_ : !FreeLink(v, *slots)) return kBad;
        }
        for (int32_t cell = 1; cell < n_; ++cell) {
            if (!CheckCell(cell)) return kBad;
        }
        return 0;
    }

  private:
    // Accepts 0 and negative multiples of 4 that lead to an existing slot. With 4 slots, -12 (slot
    // 3) passes, while -16 and -10 fail. Widening before the negation keeps the smallest 32-bit
    // value from overflowing.
    static bool FreeLink(int32_t v, int32_t slots) {
        return v <= 0 && v % 4 == 0 && -int64_t(v) / 4 < slots;
    }
    // Compares the length with the space left after the offset instead of adding the two. A
    // negative length, as a damaged string entry may hold, is refused here too.
    bool Fits(int64_t offset, int64_t length) const {
        return offset >= 0 && length >= 0 && offset <= int64_t(r_.data.size()) &&
               length <= int64_t(r_.data.size()) - offset;
    }
    // 0 is accepted and stands for no cell.
    bool Index(int32_t v) const { return v >= 0 && v < n_; }

    bool CheckCell(int32_t cell) const {
        const int32_t type = Get32(r_.cells, 8 * cell);
        const int32_t payload = Get32(r_.cells, 8 * cell + 4);
        switch (type) {
            case kCellString:
                // The length word is read only after its own four bytes are known to fit; swapping
                // the two tests would read outside the data.
                return Fits(payload, 4) && Fits(int64_t(payload) + 4, Get32(r_.data, payload));
            case kCellArray: {
                if (!Fits(payload, 4)) return false;
                const int32_t m = Get32(r_.data, payload);
                if (m < 1 || !Fits(int64_t(payload) + 4, int64_t(m) * 4)) return false;
                for (int32_t i = 0; i < m; ++i) {
                    if (!Index(Get32(r_.data, int64_t(payload) + 4 + 4 * int64_t(i)))) return false;
                }
                return true;
            }
            case kCellHash:
                return CheckHash(payload);
            case kCellReference:
            case kCellVarPointer:
                return Index(payload);
            case kCellInt:
            case kCellEmpty:
            case kCellFuncPointer:
                return true;
            default:
                return false;
        }
    }

    bool CheckHash(int32_t payload) const {
        if (!Fits(payload, 4)) return false;
        const int32_t b = Get32(r_.data, payload);
        // The cap of 16777216 buckets also limits the table that RestoreHash allocates from this
        // count.
        if (b < 1 || b > (1 << 24) || !Fits(int64_t(payload) + 4, int64_t(b) * 4)) return false;
        for (int32_t k = 0; k < b; ++k) {
            int64_t at = Get32(r_.data, int64_t(payload) + 4 + 4 * int64_t(k));
            if (at == 0) continue;
            // A chain ends with a complemented length; it cannot hold more nodes than bytes.
            for (int64_t steps = 0;; ++steps) {
                if (steps > int64_t(r_.data.size()) || !Fits(at, 8)) return false;
                if (!Index(Get32(r_.data, at))) return false;
                const int32_t length = Get32(r_.data, at + 4);
                // Undoes the end marker: -6 gives 5. The 64-bit type lets even the smallest 32-bit
                // length be negated, after which the fit test can refuse it.
                const int64_t key = length < 0 ? -int64_t(length) - 1 : length;
                if (!Fits(at + 8, key)) return false;
                // Each node moves the position forward by at least its 8 fixed bytes, so a chain
                // cannot return to an earlier node.
                at += 8 + key;
                if (length < 0) break;
            }
        }
        return true;
    }

    const StateVariableRecords& r_;
    int32_t n_ = 0;
};

// Must run while the old cell array is still there, since the types and payloads to release are
// looked up through it.
void FreeAllCells(ValueMemory* vm) {
    for (int32_t i = 1; i < vm->pool.next; ++i) {
        if (OwnsPayload(vm->pool.cells[i].type)) FreeCellPayload(vm, i);
    }
}

// Relies on ImageCheck for m being at least 1 and the elements lying inside the data. For m = 3
// the block takes 20 bytes, and both last and capacity become 2, as they are highest indexes and
// not counts.
int32_t RestoreArray(ValueMemory* vm, int32_t cell, const std::vector<uint8_t>& data, int32_t at) {
    const int32_t m = Get32(data, at);
    auto* block = static_cast<ArrayBlock*>(PoolAlloc(8 + int64_t(m) * 4));
    if (!block) return kErrInsufficientMemory;
    block->last = m - 1;
    block->capacity = m - 1;
    for (int32_t i = 0; i < m; ++i) block->slots[i] = Get32(data, at + 4 + 4 * int64_t(i));
    const int32_t slot = AddPayload(vm, block);
    if (!slot) {
        // Until AddPayload succeeds no cell owns the block, so it has to be freed here.
        PoolFree(block);
        return kErrInsufficientMemory;
    }
    Cell(vm, cell) = ValueCell{kCellArray, slot};
    return 0;
}

// Nodes are pushed at the head of the bucket their key hashes to, so chains come back in
// reverse order.
int32_t RestoreHash(ValueMemory* vm, int32_t cell, const std::vector<uint8_t>& data, int32_t at) {
    const int32_t b = Get32(data, at);
    HashTableBlock* block = NewHashBlock(b);
    if (!block) return kErrInsufficientMemory;
    const int32_t slot = AddPayload(vm, block);
    if (!slot) {
        PoolFree(block);
        return kErrInsufficientMemory;
    }
    // From here the cell owns the block. If a node allocation fails below, the function returns
    // without freeing and leaves a table holding the nodes added so far.
    Cell(vm, cell) = ValueCell{kCellHash, slot};
    for (int32_t k = 0; k < b; ++k) {
        int64_t node_at = Get32(data, at + 4 + 4 * int64_t(k));
        while (node_at != 0) {
            const int32_t element = Get32(data, node_at);
            const int32_t length = Get32(data, node_at + 4);
            const int32_t key = length < 0 ? -length - 1 : length;
            auto* node = static_cast<HashNode*>(PoolAlloc(int64_t(sizeof(HashNode)) + key + 1));
            if (!node) return kErrInsufficientMemory;
            node->cell = element;
            node->key.len = key;
            std::memcpy(node->key.text(), &data[size_t(node_at + 8)], size_t(key));
            node->key.text()[key] = '\0';
            // The bucket is worked out again from the key; the saved bucket number only tells
            // where a chain starts.
            HashNode** head = &block->buckets[HashKey(b, node->key.text(), key)];
            node->next = *head;
            *head = node;
            ++block->count;
            node_at = length < 0 ? 0 : node_at + 8 + key;
        }
    }
    // Built after the last node is in place, so that it covers the whole table.
    if (b >= kIndexedBuckets) block->index = BuildHashIndex(block);
    return 0;
}

}  // namespace

int32_t RestoreStateVariables(ValueMemory* vm, const StateVariableRecords& records) {
    int32_t n = 0, slots = 0;
    if (const int32_t status = ImageCheck(records).Run(&n, &slots)) return status;
    // Both arrays are allocated before the live pool is touched, so running out of memory here
    // leaves the old variables in use.
    auto* table_slots = static_cast<int32_t*>(std::calloc(size_t(slots) + 1, sizeof(int32_t)));
    const int32_t capacity = n > kInitialCells ? n : kInitialCells;
    auto* cells = static_cast<ValueCell*>(std::calloc(size_t(capacity), sizeof(ValueCell)));
    if (!table_slots || !cells) {
        std::free(table_slots);
        std::free(cells);
        return kErrInsufficientMemory;
    }
    // Payloads go first, then the array that names them, then the new pool takes over. The image
    // has no gaps, so the free list starts empty and cells 1 to n - 1 are all in use.
    FreeAllCells(vm);
    std::free(vm->pool.cells);
    vm->pool = CellPool{cells, capacity, 0, n};
    for (int32_t s = 0; s < slots; ++s) {
        const int32_t v = Get32(records.table, 4 * s);
        // Turns a stored link back into a slot index: -20 becomes 5, and 0 stays 0.
        table_slots[s] = v > 0 ? v : -v / 4;
    }
    std::free(vm->globals.slots);
    vm->globals.slots = table_slots;
    vm->globals.capacity = slots + 1;
    vm->globals.count = slots;
    vm->globals.free_head = -Get32(records.memory, 60) / 4;
    // A percentage that is not positive is replaced by 30, and a negative maximum by 0, which
    // means none.
    vm->globals.growth_percent = Get32(records.memory, 52) > 0 ? Get32(records.memory, 52) : 30;
    vm->globals.maximum = Get32(records.memory, 56) > 0 ? Get32(records.memory, 56) : 0;
    vm->globals.position = 0;
    int32_t status = 0;
    for (int32_t cell = 1; cell < n; ++cell) {
        const int32_t type = Get32(records.cells, 8 * cell);
        const int32_t payload = Get32(records.cells, 8 * cell + 4);
        // The cell is a plain integer 0 while its content is built, so an array whose allocation
        // fails leaves a valid cell behind.
        cells[cell] = ValueCell{kCellInt, 0};
        int32_t rc = 0;
        switch (type) {
            case kCellString: {
                const int32_t length = Get32(records.data, payload);
                rc = SetCellBytes(vm, cell,
                                  reinterpret_cast<const char*>(&records.data[size_t(payload) + 4]),
                                  length);
                if (rc != 0) rc = kErrInsufficientMemory;
                break;
            }
            case kCellArray:
                rc = RestoreArray(vm, cell, records.data, payload);
                break;
            case kCellHash:
                rc = RestoreHash(vm, cell, records.data, payload);
                break;
            case kCellReference:
            case kCellVarPointer:
                // A target that was not saved comes back as the empty value, never as cell 0.
                cells[cell] = payload > 0 ? ValueCell{type, payload} : ValueCell{kCellEmpty, 0};
                break;
            default:
                cells[cell] = ValueCell{type, payload};
                break;
        }
        // Keeps the first error but goes on, so one failed cell does not stop the others from
        // being restored.
        if (rc != 0 && status == 0) status = rc;
    }
    // The evaluation stack's slots named cells of the old pool.
    for (int32_t s = 1; s < vm->stack.count; ++s) {
        // These cells are allocated after the image is in place, so they cannot take an index that
        // a restored variable uses.
        const int32_t cell = AllocCell(vm);
        if (cell == 0) return kErrInsufficientMemory;
        Cell(vm, cell) = ValueCell{kCellInt, 0};
        vm->stack.slots[s] = cell;
    }
    return status;
}

}  // namespace engine
