/*
 * Keeps, for each buffer, an array of color blocks indexed by line number, and fills a caller's
 * byte array from it. SetLine creates the node and grows the array on demand, and Serve reads it
 * back. LinesInserted and LinesDeleted shift entries so that blocks move with their lines.
 * `highest` bounds the lines Serve looks at and the range an insertion moves, so storing and
 * shifting both adjust it.
 */
#include "ext/nxvcs/difference/color_info_store.h"

#include <algorithm>
#include <cstring>

namespace nxvcs {

ColorInfoStore::Node* ColorInfoStore::Find(int32_t buffer_id) {
    for (Node& node : nodes_)
        if (node.buffer_id == buffer_id) return &node;
    return nullptr;
}

const ColorInfoStore::Node* ColorInfoStore::Find(int32_t buffer_id) const {
    for (const Node& node : nodes_)
        if (node.buffer_id == buffer_id) return &node;
    return nullptr;
}

ColorInfoStore::Node& ColorInfoStore::Obtain(int32_t buffer_id, bool* created) {
    Node* node = Find(buffer_id);
    *created = node == nullptr;
    if (node != nullptr) return *node;
    // Adding a node may move the others, so a Node pointer or reference must not be held across a
    // call that can create one.
    nodes_.push_back(Node{buffer_id, 0, {}});
    return nodes_.back();
}

void ColorInfoStore::Reserve(Node& node, int32_t count) {
    if (count > static_cast<int32_t>(node.entries.size())) node.entries.resize(count);
}

void ColorInfoStore::SetLine(int32_t buffer_id, int32_t line, std::vector<uint8_t> block,
                             int32_t length, bool* created) {
    if (line < 0) return;
    Node& node = Obtain(buffer_id, created);
    const int64_t capacity = static_cast<int64_t>(node.entries.size());
    if (line >= capacity) {
        const int64_t grown = capacity == 0 ? int64_t(line) + 1000 : 2 * capacity;
        Reserve(node, static_cast<int32_t>(std::max<int64_t>(grown, int64_t(line) + 1)));
    }
    node.entries[line] = Entry{length, std::move(block)};
    node.highest = std::max(node.highest, line);
}

void ColorInfoStore::Serve(int32_t buffer_id, int32_t line, uint8_t* colors, int32_t length) {
    Node* node = Find(buffer_id);
    // Without a node or entries `colors` is left untouched; past this point it is zeroed, so a
    // line without a block gives zeros.
    if (node == nullptr || node->entries.empty() || length <= 0) return;
    std::memset(colors, 0, static_cast<size_t>(length));
    if (line < 0 || line > node->highest || line >= static_cast<int32_t>(node->entries.size()))
        return;
    const Entry& entry = node->entries[line];
    if (entry.colors.size() < 2) return;
    // Byte 0 of a block is not a color and is skipped. A block of 6 bytes with length 5, asked for
    // 3, copies bytes 1 to 3.
    const int32_t available = std::min<int32_t>(entry.length,
                                                static_cast<int32_t>(entry.colors.size()) - 1);
    std::memcpy(colors, entry.colors.data() + 1, static_cast<size_t>(std::min(available, length)));
}

void ColorInfoStore::LinesInserted(int32_t buffer_id, int32_t line, int32_t count) {
    Node* node = Find(buffer_id);
    if (node == nullptr || count <= 0 || line < 0) return;
    const int64_t needed = int64_t(line) + count + 1001;
    const int64_t capacity = static_cast<int64_t>(node->entries.size());
    if (int64_t(node->highest) + count >= capacity || needed > capacity)
        Reserve(*node, static_cast<int32_t>(std::max({2 * capacity, int64_t(1000), needed})));
    auto& e = node->entries;
    if (line + 1 <= node->highest) {
        std::move_backward(e.begin() + line + 1, e.begin() + node->highest + 1,
                           e.begin() + node->highest + 1 + count);
    }
    for (int32_t i = line + 1; i <= line + count; ++i) e[i] = Entry{};
    if (node->highest > line) node->highest += count;
}

void ColorInfoStore::LinesDeleted(int32_t buffer_id, int32_t line, int32_t count) {
    Node* node = Find(buffer_id);
    if (node == nullptr || line < 0 || count <= 0) return;
    auto& e = node->entries;
    const int32_t size = static_cast<int32_t>(e.size());
    if (line >= size) return;
    // Deletion starts at `line` itself, whereas insertion starts after it. The end is held at the
    // array size, so a count reaching past it is harmless.
    const int32_t from = static_cast<int32_t>(std::min<int64_t>(int64_t(line) + count, size));
    std::move(e.begin() + from, e.end(), e.begin() + line);
    for (int32_t i = size - (from - line); i < size; ++i) e[i] = Entry{};
    node->highest = std::max(node->highest - count, 0);
}

void ColorInfoStore::ClearAll(int32_t buffer_id) {
    Node* node = Find(buffer_id);
    if (node == nullptr) return;
    // The node and its entry count stay, so Serve goes on writing zeros for this buffer; after
    // Remove it would leave the caller's bytes alone.
    for (Entry& entry : node->entries) entry = Entry{};
}

void ColorInfoStore::Remove(int32_t buffer_id) {
    std::erase_if(nodes_, [buffer_id](const Node& n) { return n.buffer_id == buffer_id; });
}

void ColorInfoStore::RemoveAllNodes() {
    // Swapping with an empty vector also gives back the memory, which clear() would keep.
    std::vector<Node>().swap(nodes_);
}

}  // namespace nxvcs
