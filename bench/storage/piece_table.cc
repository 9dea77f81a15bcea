/*
 * Keeps an editable text as a tree of pieces that point into two buffers, so an edit changes tree
 * nodes and never moves text already stored. The constructor turns the whole file into one piece;
 * Insert and Delete then cut the tree with Split at a byte offset and join the parts again with
 * Merge. Nodes live in one vector and refer to each other by index, with -1 for no subtree. Each
 * change must leave the subtree counts right, because every lookup by offset or line chooses its
 * way down from them alone.
 */
#include "bench/storage/piece_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bench_text {
namespace {

// The line ends of `bytes` (offsets from `base`), appended in order.
void IndexLineEnds(const char* bytes, int64_t length, int64_t base, std::vector<int64_t>* ends) {
    // With a length of 0 the loop never runs, which covers the empty file, whose buffer pointer is
    // still null.
    for (const char* at = bytes; at < bytes + length;) {
        const void* found = std::memchr(at, '\n', size_t(bytes + length - at));
        if (found == nullptr) return;
        const char* end = static_cast<const char*>(found);
        ends->push_back(base + (end - bytes));
        at = end + 1;
    }
}

// How many entries of the ascending `ends` lie in [from, to).
int64_t CountIn(const std::vector<int64_t>& ends, int64_t from, int64_t to) {
    const auto first = std::lower_bound(ends.begin(), ends.end(), from);
    // Both searches find the first entry not below their bound, so `from` counts and `to` does
    // not: with ends 3, 7, 12 the range [3, 12) gives 2.
    return std::lower_bound(first, ends.end(), to) - first;
}

}  // namespace

PieceTable::PieceTable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    original_size_ = st.st_size;
    // mmap rejects a length of 0, so an empty file gets no mapping and no piece, and root_ stays
    // -1.
    if (original_size_ > 0) {
        void* map = mmap(nullptr, size_t(original_size_), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) std::abort();
        original_ = static_cast<const char*>(map);
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    IndexLineEnds(original_, original_size_, 0, &original_line_ends_);
    if (original_size_ > 0) {
        root_ =
            NewNode({Source::kOriginal, 0, original_size_, int64_t(original_line_ends_.size())});
    }
}

PieceTable::~PieceTable() {
    if (original_ != nullptr) munmap(const_cast<char*>(original_), size_t(original_size_));
}

int64_t PieceTable::size() const {
    return Bytes(root_);
}

int64_t PieceTable::line_count() const {
    const int64_t ends = LineEnds(root_);
    // The last line end is followed by one more line only if bytes remain after it: "a\nb" has one
    // end and LineStart(2) is 2, below size 3, so 2 lines; for "a\n" it equals the size, so 1.
    return ends + (LineStart(ends + 1) < size() ? 1 : 0);
}

const char* PieceTable::BufferOf(Source source) const {
    return source == Source::kOriginal ? original_ : added_.data();
}

const std::vector<int64_t>& PieceTable::LineEndsOf(Source source) const {
    return source == Source::kOriginal ? original_line_ends_ : added_line_ends_;
}

PieceTable::Piece PieceTable::MakePiece(Source source, int64_t start, int64_t length) const {
    return {source, start, length, CountIn(LineEndsOf(source), start, start + length)};
}

// May grow nodes_ and so move every node: a Node reference taken before this call must not be used
// after it.
int32_t PieceTable::NewNode(const Piece& piece) {
    Node node;
    node.piece = piece;
    // The generator starts from a constant seed, so the same sequence of edits builds the same
    // tree on every run.
    node.priority = priorities_();
    node.bytes = piece.length;
    node.line_ends = piece.line_ends;
    if (!free_nodes_.empty()) {
        const int32_t index = free_nodes_.back();
        free_nodes_.pop_back();
        nodes_[size_t(index)] = node;
        return index;
    }
    nodes_.push_back(node);
    return int32_t(nodes_.size() - 1);
}

// Reads only the direct children's counts, so these must be right already; callers work from the
// bottom up.
void PieceTable::Update(int32_t node) {
    Node& n = nodes_[size_t(node)];
    n.bytes = Bytes(n.left) + n.piece.length + Bytes(n.right);
    n.line_ends = LineEnds(n.left) + n.piece.line_ends + LineEnds(n.right);
}

// All text of `left` must come before all text of `right`. The root with the higher priority stays
// on top, and the other tree is merged into its inner side, which keeps the text order.
int32_t PieceTable::Merge(int32_t left, int32_t right) {
    if (left < 0) return right;
    if (right < 0) return left;
    if (nodes_[size_t(left)].priority > nodes_[size_t(right)].priority) {
        const int32_t merged = Merge(nodes_[size_t(left)].right, right);
        nodes_[size_t(left)].right = merged;
        Update(left);
        return left;
    }
    const int32_t merged = Merge(left, nodes_[size_t(right)].left);
    nodes_[size_t(right)].left = merged;
    Update(right);
    return right;
}

void PieceTable::Split(int32_t node, int64_t offset, int32_t* before, int32_t* after) {
    if (node < 0) {
        *before = *after = -1;
        return;
    }
    const int32_t left = nodes_[size_t(node)].left;
    const int64_t left_bytes = Bytes(left);
    // An offset exactly between two pieces cuts neither: here the node goes whole to the after
    // side, and an offset at the end of its piece passes to the right subtree below. No piece of
    // length 0 arises.
    if (offset <= left_bytes) {
        int32_t inner_after = -1;
        Split(left, offset, before, &inner_after);
        nodes_[size_t(node)].left = inner_after;
        Update(node);
        *after = node;
        return;
    }
    // Copied, not referenced, since NewNode below may move the nodes.
    const Piece piece = nodes_[size_t(node)].piece;
    const int64_t into = offset - left_bytes;
    // With 4 bytes on the left, a piece at 100 of length 10 and offset 7, `into` is 3: the node
    // keeps 100 to 102 and the rest starts at 103 with length 7.
    if (into < piece.length) {
        // The offset lies inside this node's piece: the node keeps the first part, and the
        // rest becomes a node of its own at the front of the right subtree.
        const int32_t rest =
            NewNode(MakePiece(piece.source, piece.start + into, piece.length - into));
        Node& n = nodes_[size_t(node)];
        n.piece.length = into;
        // Subtracting the rest's count spares a second search of the index.
        n.piece.line_ends = piece.line_ends - nodes_[size_t(rest)].piece.line_ends;
        const int32_t right = n.right;
        n.right = -1;
        Update(node);
        *before = node;
        *after = Merge(rest, right);
        return;
    }
    int32_t inner_before = -1;
    Split(nodes_[size_t(node)].right, offset - left_bytes - piece.length, &inner_before, after);
    nodes_[size_t(node)].right = inner_before;
    Update(node);
    *before = node;
}

int64_t PieceTable::LineStart(int64_t line) const {
    int64_t passed = line - 1;  // line ends to pass
    if (passed <= 0) return 0;
    if (passed > LineEnds(root_)) return size();
    int64_t offset = 0;
    int32_t node = root_;
    for (;;) {
        const Node& n = nodes_[size_t(node)];
        // `passed` is at least 1 throughout, so a left subtree chosen here has line ends and
        // exists.
        if (passed <= LineEnds(n.left)) {
            node = n.left;
            continue;
        }
        passed -= LineEnds(n.left);
        offset += Bytes(n.left);
        if (passed <= n.piece.line_ends) {
            const std::vector<int64_t>& ends = LineEndsOf(n.piece.source);
            const auto first = std::lower_bound(ends.begin(), ends.end(), n.piece.start);
            return offset + (first[passed - 1] - n.piece.start) + 1;
        }
        passed -= n.piece.line_ends;
        offset += n.piece.length;
        node = n.right;
    }
}

int32_t PieceTable::PieceEndingAt(int64_t offset) const {
    int32_t node = root_;
    while (node >= 0) {
        const Node& n = nodes_[size_t(node)];
        const int64_t left_bytes = Bytes(n.left);
        // When equal, the piece ending at the offset is the last one of the left subtree.
        if (offset <= left_bytes) {
            node = n.left;
        } else if (offset <= left_bytes + n.piece.length) {
            return offset == left_bytes + n.piece.length ? node : -1;
        } else {
            offset -= left_bytes + n.piece.length;
            node = n.right;
        }
    }
    return -1;
}

// PieceEndingAt must have found a piece for this same offset, as the descent has no check for a
// missing node. Both take the same turns, so every node passed holds the grown piece in its
// subtree and can be updated on the way down.
void PieceTable::GrowPieceEndingAt(int64_t offset, int64_t bytes, int64_t line_ends) {
    int32_t node = root_;
    for (;;) {
        Node& n = nodes_[size_t(node)];
        n.bytes += bytes;
        n.line_ends += line_ends;
        const int64_t left_bytes = Bytes(n.left);
        if (offset <= left_bytes) {
            node = n.left;
        } else if (offset == left_bytes + n.piece.length) {
            n.piece.length += bytes;
            n.piece.line_ends += line_ends;
            return;
        } else {
            offset -= left_bytes + n.piece.length;
            node = n.right;
        }
    }
}

void PieceTable::Insert(int64_t offset, std::string_view bytes) {
    // An empty insert would otherwise add a piece of length 0.
    if (bytes.empty()) return;
    const int64_t start = int64_t(added_.size());
    added_.append(bytes);
    // The new offsets all lie past those already indexed, so the index stays ascending, as the
    // binary searches need.
    IndexLineEnds(bytes.data(), int64_t(bytes.size()), start, &added_line_ends_);
    const int64_t line_ends = CountIn(added_line_ends_, start, int64_t(added_.size()));
    // Typing: the piece that ends at the offset also ends where the append buffer did, so it
    // simply grows, and so do the counts on the way down to it; nothing is split or merged.
    const int32_t last = offset > 0 ? PieceEndingAt(offset) : -1;
    if (last >= 0) {
        const Piece& p = nodes_[size_t(last)].piece;
        // After typing "ab" the piece is at 0 with length 2, and "c" arrives with `start` 2, so it
        // grows to 3. Had other text been appended in between, `start` would be larger and a new
        // piece is needed.
        if (p.source == Source::kAdded && p.start + p.length == start) {
            GrowPieceEndingAt(offset, int64_t(bytes.size()), line_ends);
            return;
        }
    }
    int32_t before = -1, after = -1;
    Split(root_, offset, &before, &after);
    const int32_t added = NewNode({Source::kAdded, start, int64_t(bytes.size()), line_ends});
    root_ = Merge(Merge(before, added), after);
}

void PieceTable::Delete(int64_t offset, int64_t length) {
    if (length <= 0) return;
    int32_t before = -1, rest = -1, removed = -1, after = -1;
    Split(root_, offset, &before, &rest);
    // `rest` starts at the deleted range, so the second cut is given a length, not a text offset.
    // A length past the end removes everything up to the end.
    Split(rest, length, &removed, &after);
    // The removed subtree's nodes are reused.
    std::vector<int32_t>& pending = delete_pending_;
    pending.clear();
    if (removed >= 0) pending.push_back(removed);
    while (!pending.empty()) {
        const int32_t node = pending.back();
        pending.pop_back();
        // The children are read before any reuse, since NewNode overwrites a freed node whole. The
        // bytes themselves stay in their buffer.
        const Node& n = nodes_[size_t(node)];
        if (n.left >= 0) pending.push_back(n.left);
        if (n.right >= 0) pending.push_back(n.right);
        free_nodes_.push_back(node);
    }
    root_ = Merge(before, after);
}

std::string PieceTable::Read(int64_t offset, int64_t length) const {
    std::string text;
    // In-order walk, skipping subtrees that end before the offset.
    std::vector<std::pair<int32_t, int64_t>> pending;  // node, offset of its subtree
    int32_t node = root_;
    int64_t base = 0;
    while ((node >= 0 || !pending.empty()) && int64_t(text.size()) < length) {
        if (node >= 0 && base + Bytes(node) <= offset) {
            node = -1;
            continue;
        }
        if (node >= 0) {
            pending.push_back({node, base});
            // The left subtree starts at the same text offset as its parent, so `base` stays as it
            // is.
            node = nodes_[size_t(node)].left;
            continue;
        }
        // Reached once the left subtree is done or skipped; the loop condition ensures that a node
        // is waiting.
        const auto [top, top_base] = pending.back();
        pending.pop_back();
        const Node& n = nodes_[size_t(top)];
        const int64_t piece_at = top_base + Bytes(n.left);
        const int64_t from = std::max(offset, piece_at);
        const int64_t to = std::min(offset + length, piece_at + n.piece.length);
        if (from < to) {
            text.append(BufferOf(n.piece.source) + n.piece.start + (from - piece_at),
                        size_t(to - from));
        }
        node = n.right;
        base = piece_at + n.piece.length;
    }
    return text;
}

}  // namespace bench_text
