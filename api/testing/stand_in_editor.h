// The small editor behind the API library that the extension libraries' tests put in place of
// the real one. It holds what those libraries call:
// - buffers of lines with line flags (and the top-of-file line's) shown in views, each
//   view with its cursor line and column; a hidden view of its own; the current view, switched
//   by the property the real editor has for it and around each call on a given window;
// - a read cursor over a buffer laid out in blocks of whole lines (a line longer than a block
//   goes on in the next one), so that a library's walks over pieces are really exercised;
// - value cells (numbers, texts, arrays), the arguments of the call in progress, global
//   variables and macro procedures found by name;
// - the files of the machine through the editor's file calls;
// - a tree control and column widths of list windows, with a fixed-pitch text width;
// - what the library told the editor: messages, command lines run, prototypes registered,
//   captions set, refreshes asked for.
// A test configures what it needs: the block size, the views and their text, the procedures
// and globals there are, what a command line does (`on_command`) and what it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/api_call_argument.h"

namespace stand_in {

struct Buffer {
    int id = 0;
    std::string name;
    std::vector<std::string> lines;  // lines[0] is line 1
    std::vector<int> flags;  // flags[0] is line 1's
    int top_flags = 0;       // the top-of-file line's
    std::string line_end = "\n";
    bool last_line_ended = true;
    int modified = 0;
    void* line_colors = nullptr;                // callback type 15
    std::map<int, std::vector<void*>> lists;    // callback lists by type (0, 1, 3)
};

// The text of a buffer as one string with its line ends.
std::string TextOf(const Buffer& buffer);

// A value cell: a number or a text, with the elements of an array as cells of their own.
struct Cell {
    bool is_text = false;
    int number = 0;
    std::string text;
    std::vector<int> elements;
    std::string lstr;  // the length-prefixed copy last handed out
};

struct TreeNode {
    int parent = 0;
    std::string caption;
    int bitmap = 0;
    int show_children = 0;
    int flags = 0;
    int user_info = 0;  // the cell handed to the node
};

// What the library registered with NXDLLEXPORT.
struct Registration {
    std::string prototype;
    int flags = 0;
    bool operator==(const Registration&) const = default;
};

// The window id of the hidden view.
inline constexpr int kHiddenView = -9;
// The tree control's window: the only one that takes tree items.
inline constexpr int kTreeWindow = 7;
// The width of every character, in pixels.
inline constexpr int kCharWidth = 7;

class Editor {
  public:
    // A fresh editor with the API library's table pointing at it; the read cursor's blocks hold
    // `block_bytes`. Only the hidden view exists, and it is current.
    static Editor& Reset(size_t block_bytes = 64);
    static Editor& Get();

    // A buffer holding `text` (split at `line_end`; a final line end is optional) shown in a
    // new view; returns the view's id (a window id). The first view made becomes current.
    int AddView(const std::string& name, const std::string& text,
                const std::string& line_end = "\n");
    // The same with the window id `id`, for a library that is given window ids.
    int AddViewWithId(int id, const std::string& name, const std::string& text);
    Buffer& BufferOfView(int view);
    Buffer* FindBuffer(int id);
    Buffer* FindBufferNamed(const std::string& name);
    int cursor_line(int view) { return views_[view].line; }
    // The view's lines, and their flags (as many as there are lines).
    std::vector<std::string>& Lines(int view) { return BufferOfView(view).lines; }
    std::vector<int>& Flags(int view);
    // The flags of the top-of-file line, then of each line; and those set.
    std::vector<int> FlagsFromTop(int view);
    void SetFlagsFromTop(int view, const std::vector<int>& flags);
    // The view's text, and its text replaced (the cursor goes to the first line).
    std::string ViewText(int view) { return stand_in::TextOf(BufferOfView(view)); }
    void SetViewText(int view, const std::string& text);
    // The cursor of a view as an offset into its text, that cursor moved to `offset` (0, or
    // -2026 past the end), and the line of an offset (from 1).
    int64_t CursorOffset(int view);
    int MoveCursorTo(int view, int64_t offset);
    int LineOf(int view, int64_t offset);
    // The colors the buffer's line-color callback gives for a line of `length` characters
    // (empty when it has none).
    std::vector<uint8_t> LineColors(int buffer_id, int line, int length);

    // ---- Value cells.
    int NewCell();
    Cell& At(int handle) { return cells[handle]; }
    int Int(int value);
    int Text(const std::string& value);
    int Array(const std::vector<std::string>& texts);
    void SetInt(int handle, int value);
    void SetText(int handle, const std::string& value);
    // Element `index` (from 0) of an array cell, made (with those before it) when missing.
    int Element(int handle, int index);
    std::string TextOf(int handle);
    int IntOf(int handle);
    // The arguments of the next call: each text a cell of its own (a number cell reads it as
    // its decimal value).
    void SetArguments(const std::vector<std::string>& texts);

    std::map<int, Cell> cells;
    std::vector<int> arguments;                   // the call's arguments, as cell handles
    std::map<std::string, int> globals;           // global variable name -> cell
    // Macro procedures found by name (NXFINDINDEX) and run by NXCALLINDEX with the window
    // given to the call current.
    std::map<std::string, std::function<int(int, const NXCALLARG*)>> procedures;
    std::vector<std::string> procedure_names;     // index - 1 -> name

    std::vector<TreeNode> tree{TreeNode{}};       // node 0 is the root
    std::map<int, int> column_widths;             // window * 100 + column -> width

    std::vector<std::string> commands;       // command lines run with NXEXECUTE
    std::function<void(const std::string&)> on_command;  // runs each command line, when set
    int command_result = 0;                  // what NXEXECUTE answers (6: Yes to a question)
    std::map<std::pair<int, int>, int> object_values;  // properties set on other objects
    std::vector<std::string> captions;
    std::vector<Registration> registered;
    std::vector<std::string> RegisteredPrototypes() const;
    std::map<std::string, std::string> environment;  // the editor's environment (NXGETENV)
    std::string editor_path;                 // what NXGETEDITORNAME answers for the program
    std::vector<std::string> messages;       // texts given to NXMESSAGE
    int refreshes = 0;

    // ---- The engine's state (public for the table; see stand_in_editor.cc).
    struct View {
        int id = 0;
        int buffer = 0;
        int line = 0;  // 0: on the top-of-file line
        int column = 1;
        int text_reads = 0;  // NXGETTEXT calls on the view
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
    int current_ = kHiddenView;
    int next_buffer_id_ = 1;
    int next_view_id_ = 1;
    int next_cell_ = 1;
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

}  // namespace stand_in
