// The peer of the line-editing benchmark: a piece table, the structure many editors keep their
// text in. The text is a sequence of pieces, each a run of bytes of one of two buffers that
// never change once written: the original file (mapped read-only) and an append buffer that
// every inserted byte is added to. Each buffer has an index of where its line ends are.
//
// The pieces are the nodes of a treap in text order, each node carrying the byte and line-end
// counts of its subtree, so finding the byte where a line starts, inserting and deleting all
// take O(log pieces) expected time, whatever the size of the file. Inserting at the end of the
// piece that the append buffer ends with (typing on) grows that piece in place, with one walk
// down the tree and no split or merge.
//
// Left out, as the benchmark needs none of it: undo, line ends other than "\n", reading text
// out of the table beyond what locating lines needs, and giving memory back.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace bench_text {

class PieceTable {
  public:
    // Maps `path` and indexes its line ends; aborts when the file cannot be read.
    explicit PieceTable(const std::string& path);
    ~PieceTable();
    PieceTable(const PieceTable&) = delete;
    PieceTable& operator=(const PieceTable&) = delete;

    int64_t size() const;
    // Lines: every "\n" ends one, and the text after the last one is a line when not empty.
    int64_t line_count() const;
    // The offset of the first byte of line `line` (1-based); size() past the last line.
    int64_t LineStart(int64_t line) const;

    void Insert(int64_t offset, std::string_view bytes);
    void Delete(int64_t offset, int64_t length);

    // The text from `offset`, at most `length` bytes (for checking the table).
    std::string Read(int64_t offset, int64_t length) const;

  private:
    enum class Source : uint8_t { kOriginal, kAdded };
    struct Piece {
        Source source;
        int64_t start;
        int64_t length;
        int64_t line_ends;
    };
    struct Node {
        Piece piece;
        uint32_t priority;
        int32_t left = -1, right = -1;
        int64_t bytes = 0;      // of the subtree
        int64_t line_ends = 0;  // of the subtree
    };

    const char* BufferOf(Source source) const;
    const std::vector<int64_t>& LineEndsOf(Source source) const;
    // A piece of a buffer, with its line ends counted from the buffer's index.
    Piece MakePiece(Source source, int64_t start, int64_t length) const;
    int32_t NewNode(const Piece& piece);
    void Update(int32_t node);
    int64_t Bytes(int32_t node) const { return node < 0 ? 0 : nodes_[size_t(node)].bytes; }
    int64_t LineEnds(int32_t node) const { return node < 0 ? 0 : nodes_[size_t(node)].line_ends; }
    int32_t Merge(int32_t left, int32_t right);
    // Splits the subtree at byte `offset` into the text before and the text from there,
    // cutting the piece that holds the offset in two.
    void Split(int32_t node, int64_t offset, int32_t* before, int32_t* after);
    // The node whose piece ends exactly at text offset `offset` (> 0), or -1.
    int32_t PieceEndingAt(int64_t offset) const;
    // Grows that piece, and the counts of every subtree above it, by `bytes` and `line_ends`.
    void GrowPieceEndingAt(int64_t offset, int64_t bytes, int64_t line_ends);

    const char* original_ = nullptr;
    int64_t original_size_ = 0;
    std::vector<int64_t> original_line_ends_;  // offsets of each "\n", ascending
    std::string added_;
    std::vector<int64_t> added_line_ends_;
    std::vector<Node> nodes_;
    std::vector<int32_t> free_nodes_;
    std::vector<int32_t> delete_pending_;  // Delete's work list, kept to spare an allocation
    int32_t root_ = -1;
    std::mt19937 priorities_{7};
};

}  // namespace bench_text
