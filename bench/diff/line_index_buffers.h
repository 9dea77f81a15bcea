// The editor the difference benchmark puts behind the API library: each buffer is its file's
// bytes in one piece with an index of where every line starts, shown in a view of its own, so
// that going to a line, reading it and stepping the read cursor to the next line each cost
// constant time, whatever the buffer's size. Only what the difference engine's fast path
// calls is there (views, the cursor line, the line-end text, the buffer size and the read
// cursor); the text never changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_diff {

class LineIndexBuffers {
  public:
    // Installs this editor's functions in the API library's table; the last one made serves.
    LineIndexBuffers();

    // A view of a buffer holding `text` (lines ended by "\n"; a last line without one is a
    // line too); its view id.
    int32_t AddView(std::string text);

    // ---- What the API table's functions reach (see the .cc file).
    struct Buffer {
        std::string text;
        std::vector<int64_t> line_starts;  // line k starts at line_starts[k - 1]; then the end
        int32_t line_count() const { return int32_t(line_starts.size()) - 1; }
    };
    // The read cursor: inside line `line` (0: before the first line) at byte `at`.
    struct ReadCursor {
        int32_t view = 0;
        int32_t line = 0;
        int64_t at = 0;
    };
    struct View {
        Buffer buffer;
        int32_t cursor_line = 0;
    };
    View& current() { return views_[size_t(current_ - 1)]; }
    int32_t current_id() const { return current_; }
    bool SetCurrent(int32_t view);
    View& cursor_view() { return views_[size_t(cursor_.view - 1)]; }
    ReadCursor& cursor() { return cursor_; }

  private:
    std::vector<View> views_;  // view k at index k - 1
    int32_t current_ = 0;
    ReadCursor cursor_;
};

}  // namespace bench_diff
