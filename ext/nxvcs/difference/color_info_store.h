// Per-buffer character colors of compared lines, served to the display line by line: for each
// buffer a node with one entry per line, the entry holding a block whose byte 1 + i is the
// color of the line's character i (byte 0 holds nothing). The entries follow the buffer's
// inserted and deleted lines so that colors stay with their lines while the user edits.
#pragma once

#include <cstdint>
#include <vector>

namespace nxvcs {

class ColorInfoStore {
  public:
    struct Entry {
        int32_t length = 0;           // color bytes in use, from byte 1 of the block
        std::vector<uint8_t> colors;  // empty: no colors for the line
    };
    struct Node {
        int32_t buffer_id = 0;
        int32_t highest = 0;          // highest line index in use
        std::vector<Entry> entries;   // size is the capacity
    };

    // The node of a buffer, or null.
    Node* Find(int32_t buffer_id);
    const Node* Find(int32_t buffer_id) const;
    // The node of a buffer, made when missing; *created tells whether it was.
    Node& Obtain(int32_t buffer_id, bool* created);
    // Makes the node hold at least `count` entries.
    static void Reserve(Node& node, int32_t count);

    // Stores a line's color block (replacing the one stored before); the entries grow to twice
    // their capacity (1000 more than the line when empty) and always far enough for the line.
    void SetLine(int32_t buffer_id, int32_t line, std::vector<uint8_t> block, int32_t length,
                 bool* created);
    // Fills `colors` with `length` color bytes of a line: nothing without a node or entries;
    // zeros past the highest index or for a line without colors.
    void Serve(int32_t buffer_id, int32_t line, uint8_t* colors, int32_t length);
    // Lines inserted after `line`: later entries move `count` places up; the new ones are empty.
    void LinesInserted(int32_t buffer_id, int32_t line, int32_t count);
    // Lines deleted from `line` on: later entries move `count` places down.
    void LinesDeleted(int32_t buffer_id, int32_t line, int32_t count);
    // Empties every entry of the buffer's node; the node stays.
    void ClearAll(int32_t buffer_id);
    // Removes the buffer's node with everything it holds.
    void Remove(int32_t buffer_id);
    void RemoveAllNodes();

  private:
    std::vector<Node> nodes_;
};

}  // namespace nxvcs
