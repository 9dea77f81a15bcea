// A small editor behind the API library, for the tests: buffers of lines with line flags, views
// with a cursor line, the hidden view, and a read cursor over blocks of whole lines (a line
// longer than a block goes on in the next one), so the library's walks over pieces are really
// exercised. Only what the version-control library calls is there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fake {

struct Buffer {
    int id = 0;
    std::string name;
    std::vector<std::string> lines;  // lines[0] is line 1
    std::vector<int> flags;
    std::string line_end = "\n";
    bool last_line_ended = true;
    int modified = 0;
    void* line_colors = nullptr;                // callback type 15
    std::map<int, std::vector<void*>> lists;    // callback lists by type (0, 1, 3)
};

// The text of a buffer as one string with its line ends.
std::string TextOf(const Buffer& buffer);

class Editor {
  public:
    // A fresh editor with the API library's table pointing at it; blocks hold `block_bytes`.
    static Editor& Reset(size_t block_bytes = 64);
    static Editor& Get();

    // A buffer holding `text` (split at `line_end`; a final line end is optional) shown in a
    // new view; returns the view's id (a window id).
    int AddView(const std::string& name, const std::string& text,
                const std::string& line_end = "\n");
    Buffer& BufferOfView(int view);
    Buffer* FindBuffer(int id);
    Buffer* FindBufferNamed(const std::string& name);
    int cursor_line(int view) { return views_[view].line; }
    // The colours the buffer's line-colour callback gives for a line of `length` characters
    // (empty when it has none).
    std::vector<uint8_t> LineColors(int buffer_id, int line, int length);

    std::map<int, int> cell_values;          // value cells set by the library
    std::vector<std::string> commands;       // command lines run with NXEXECUTE
    std::map<std::pair<int, int>, int> object_values;  // properties set on other objects
    std::vector<std::string> captions;
    std::vector<std::string> registered;     // prototypes given to NXDLLEXPORT
    std::map<std::string, std::string> environment;  // the editor's environment (NXGETENV)
    std::vector<std::string> messages;       // texts given to NXMESSAGE
    int command_result = 0;                  // what NXEXECUTE answers (6: Yes to a question)
    std::function<void(const std::string&)> on_command;  // runs each command line, when set
    int refreshes = 0;
    bool has_delete_all = true;              // whether the macro "delete-all" exists

    // ---- The engine functions (public for the table; see fake_editor.cc).
    struct View {
        int id = 0;
        int buffer = 0;
        int line = 0;
        int column = 1;
    };
    struct Cursor {
        int32_t buffer = 0;
        int32_t block = 0;
        int64_t position = 0;
        int32_t at_top = 0;
    };
    View& current() { return views_[current_]; }
    Buffer& current_buffer() { return buffers_[current().buffer]; }
    void Blocks(Buffer& buffer);  // builds blocks_ of the buffer
    int current_ = 0;
    int next_buffer_id_ = 1;
    int next_view_id_ = 1;
    size_t block_bytes_ = 64;
    std::map<int, Buffer> buffers_;
    std::map<int, View> views_;
    // The read cursor's buffer laid out in blocks: each block's bytes and its offset.
    int blocks_of_ = -1;
    std::vector<std::string> blocks_;
    std::vector<int64_t> block_starts_;
    std::vector<int64_t> line_starts_;  // offset of line k at index k - 1, then the text's end
    Cursor cursor_;
};

}  // namespace fake
