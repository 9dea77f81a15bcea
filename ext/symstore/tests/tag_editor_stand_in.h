// A small stand-in editor for the tag library's tests of its list, tree and listing functions:
// value cells (integers, texts and arrays) with the macro call's extra arguments, global
// variables and callback procedures found by name, one tree control, one list window with a
// current line, the current view's buffer name, cursor line and offset, column widths and a
// fixed-pitch text width. Installed into the API table for one test at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/api_slots.h"
#include "api/testing/stand_in_api_table.h"

namespace tag_stand_in {

// Functions with the editor API's signatures that read and change one Editor through g_editor, so
// Install must run before any of them is called. Values travel as handles: a handle is a cell's
// 1-based place in the deque, and 0 stands for no cell. A test fills cells, arguments and globals
// on its Editor, the called code reaches the same cells through the installed table, and the test
// reads the results back with TextOf and IntOf. Nothing here removes a cell, so a handle keeps its
// meaning as more are added.
struct Cell {
    bool is_text = false;
    int number = 0;
    std::string text;
    std::vector<int> elements;
    // HvarGetLstr returns a pointer into this string, so it lives in the cell and not in the call;
    // the next HvarGetLstr of the same cell rewrites it.
    std::string lstr;  // the length-prefixed copy handed out
};

struct TreeNode {
    // Index into Editor::tree, not a pointer, so it survives the vector's growth.
    int parent = 0;
    std::string caption;
    int bitmap = 0;
    int show_children = 0;
    int flags = 0;
    int user_info = 0;  // the cell handed to the node
};

constexpr int kTreeWindow = 7;
constexpr int kListWindow = 9;
constexpr int kCharWidth = 7;

struct Editor {
    std::deque<Cell> cells;  // deque: references stay valid as cells are added
    std::vector<int> arguments;  // the call's arguments, as cell handles
    std::map<std::string, int> globals;  // name -> cell
    std::map<std::string, std::function<int(int, const NXCALLARG*)>> procedures;
    // Filled by FindIndex in the order procedures are first looked up. Entries must not be removed
    // or reordered, since indexes already handed out count on their places.
    std::vector<std::string> procedure_names;  // index - 1 -> name
    std::vector<TreeNode> tree{TreeNode{}};  // node 0 is the root
    std::vector<std::string> list_lines;
    int list_current = 0;  // 1-based; 0 before the first line
    std::map<int, int> column_widths;
    std::string buffer_name;
    int cursor_line = 0;
    int cursor_offset = 0;

    int NewCell() {
        cells.emplace_back();
        return int(cells.size());
    }
    // The handle must be from 1 to cells.size(). Nothing checks this, so a caller that may hold 0
    // tests for it first, as HvarGetI does.
    Cell& At(int handle) { return cells[size_t(handle - 1)]; }
    int Int(int value) {
        const int h = NewCell();
        At(h).number = value;
        return h;
    }
    int Text(const std::string& value) {
        const int h = NewCell();
        At(h).is_text = true;
        At(h).text = value;
        return h;
    }
    // Each text gets a cell of its own and the array keeps their handles: in an empty editor,
    // {"a", "b"} gives array 1 with elements 2 and 3.
    int Array(const std::vector<std::string>& texts) {
        const int h = NewCell();
        for (const std::string& t : texts) {
            const int e = Text(t);
            At(h).elements.push_back(e);
        }
        return h;
    }
    std::string TextOf(int handle) {
        Cell& c = At(handle);
        return c.is_text ? c.text : std::to_string(c.number);
    }
    // A text counts by its leading number: "12ab" gives 12, and "ab" gives 0.
    int IntOf(int handle) {
        Cell& c = At(handle);
        return c.is_text ? std::atoi(c.text.c_str()) : c.number;
    }
};

inline Editor* g_editor = nullptr;

inline int HvarGetI(int h) {
    return h > 0 ? g_editor->IntOf(h) : 0;
}
// Lays out a 4-byte length in the machine's byte order, then the text. A number is converted
// first, so a cell holding 42 gives length 2 and "42".
inline const lstr* HvarGetLstr(int h) {
    Cell& c = g_editor->At(h);
    const std::string text = g_editor->TextOf(h);
    const int32_t length = int32_t(text.size());
    c.lstr.assign(reinterpret_cast<const char*>(&length), sizeof length);
    c.lstr += text;
    return reinterpret_cast<const lstr*>(c.lstr.data());
}
// The old text stays in the cell but no longer counts once is_text is false; array elements are
// left alone.
inline int HvarSetI(int h, int value) {
    Cell& c = g_editor->At(h);
    c.is_text = false;
    c.number = value;
    return 0;
}
// The length decides, so the text may hold null bytes and needs no terminator.
inline int HvarSetB(int h, const char* text, int length) {
    Cell& c = g_editor->At(h);
    c.is_text = true;
    c.text.assign(text, size_t(length));
    return 0;
}
inline int HvarSetZ(int h, const char* text) {
    return HvarSetB(h, text, int(std::strlen(text)));
}
inline int HvarAlloc(int) {
    return g_editor->NewCell();
}
// The index is 0-based, and asking past the end lengthens the array with new cells of number 0:
// index 4 of a two-element array adds three, and HvarArrayLength then gives 5.
inline int HvarArrayEl(int h, int index) {
    Cell& c = g_editor->At(h);
    while (int(c.elements.size()) <= index) {
        const int e = g_editor->NewCell();
        g_editor->At(h).elements.push_back(e);
    }
    return g_editor->At(h).elements[size_t(index)];
}
inline int HvarArrayLength(int h) {
    return int(g_editor->At(h).elements.size());
}
// Below 1 gives the argument count, past the end gives 0: with two arguments, Arg(0) is 2 and
// Arg(3) is 0.
inline int Arg(int n) {
    const int count = int(g_editor->arguments.size());
    if (n < 1) return count;
    return n > count ? 0 : g_editor->arguments[size_t(n - 1)];
}
// A global gives its cell handle, a procedure its 1-based place in procedure_names with bit
// 0x10000 set, and an unknown name 0. The first procedure looked up gets 0x10001, and gets it
// again on later lookups.
inline int FindIndex(const char* name, int kind) {
    Editor& e = *g_editor;
    if (kind == 4) {
        auto it = e.globals.find(name);
        return it == e.globals.end() ? 0 : it->second;
    }
    if (kind == 1 && e.procedures.count(name)) {
        auto it = std::find(e.procedure_names.begin(), e.procedure_names.end(), name);
        if (it == e.procedure_names.end()) {
            e.procedure_names.push_back(name);
            return int(e.procedure_names.size()) | 0x10000;
        }
        return int(it - e.procedure_names.begin() + 1) | 0x10000;
    }
    return 0;
}
inline int GetVar(int index) {
    return index;  // global indexes are their cells
}
// Takes an index FindIndex gave for a procedure: 0x10002 masks to 2, the name at place 1. The name
// is looked up again on each call, so a callback replaced in the meantime takes effect.
inline int CallIndex(int, int index, int count, const NXCALLARG* args) {
    Editor& e = *g_editor;
    const std::string& name = e.procedure_names[size_t((index & 0xFFFF) - 1)];
    return e.procedures[name](count, args);
}
// A parent must be added before its children, because its index has to exist already. The first
// node added gets 1, as the root holds 0; a refused call leaves the tree unchanged.
inline int TreeAddItem(int window, int parent, const char* caption, int flags, int bitmap,
                       int, int show_children, int node_flags) {
    if (window != kTreeWindow || flags != 2) return -3015;
    Editor& e = *g_editor;
    if (parent < 0 || parent >= int(e.tree.size())) return -3015;
    e.tree.push_back({parent, caption, bitmap, show_children, node_flags, 0});
    return int(e.tree.size() - 1);
}
inline int TreeSetUserInfo(int, int node, int cell) {
    g_editor->tree[size_t(node)].user_info = cell;
    return 0;
}
// Widths are keyed by window * 100 + column, so column 3 of window 9 is 903 and columns must stay
// below 100. One never set reads as 0.
inline int ColWidthGet(int window, int column, int* width) {
    *width = g_editor->column_widths[window * 100 + column];
    return 0;
}
inline int ColWidthSet(int window, int column, int width) {
    g_editor->column_widths[window * 100 + column] = width;
    return 0;
}
// Counts bytes up to the null and ignores the last argument: "abcd" is 28 wide.
inline int TextWidth(int, const char* text, int) {
    return int(std::strlen(text)) * kCharWidth;
}
inline int InsertLine(const char* text, int length) {
    Editor& e = *g_editor;
    e.list_lines.insert(e.list_lines.begin() + e.list_current,
                        std::string(text, length < 0 ? std::strlen(text) : size_t(length)));
    ++e.list_current;
    return 0;
}
inline int BeginLine(int) {
    return 0;
}
inline int PropGetI(int, int property) {
    if (property == 107) return g_editor->list_current;
    if (property == 206) return g_editor->cursor_line;
    return 0;
}
// The copy is cut to size - 1 bytes, but *length gets the full length: a 10-byte name with size 8
// copies 7 and reports 10. The size must be at least 1, since the subtraction is turned into an
// unsigned limit.
inline int PropGetZ(int, int property, char* buffer, int size, int* length) {
    const std::string text = property == 110 ? g_editor->buffer_name : "";
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    if (length) *length = int(text.size());
    return 0;
}
inline int QrOffset(int) {
    return g_editor->cursor_offset;
}
// Positions are 1-based and count from the start of the text, not from start: "b" in "abcb" from 3
// gives 4. No match gives 0, and option bit 1 ignores case.
inline int StrPos(const char* pattern, int plen, const char* text, int tlen, int start,
                  int options) {
    std::string p(pattern, size_t(plen < 0 ? std::strlen(pattern) : size_t(plen)));
    std::string t(text, size_t(tlen < 0 ? std::strlen(text) : size_t(tlen)));
    if (options & 1) {
        for (char& c : p) c = char(std::tolower(uint8_t(c)));
        for (char& c : t) c = char(std::tolower(uint8_t(c)));
    }
    const size_t at = t.find(p, size_t(start - 1));
    return at == std::string::npos ? 0 : int(at + 1);
}
// No active window is kept, so there is nothing to switch; *saved is still set, giving the caller
// a defined value to pass to RestoreWindow.
inline int SelectWindow(int, int* saved) {
    *saved = 0;
    return 0;
}
inline int RestoreWindow(int*) {
    return 0;
}

// Installs the stand-in for `editor` (the tests' own object, alive while the test runs).
inline void Install(Editor* editor) {
    g_editor = editor;
    // Static, so the table outlives this call; a later Install fills the same slots again and only
    // g_editor changes.
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutMemoryCalls(table);
    stand_in::PutApi(table, "NXHVARGETI", &HvarGetI);
    stand_in::PutApi(table, "NXHVARGETLSTR", &HvarGetLstr);
    stand_in::PutApi(table, "NXHVARSETI", &HvarSetI);
    stand_in::PutApi(table, "NXHVARSETB", &HvarSetB);
    stand_in::PutApi(table, "NXHVARSETZ", &HvarSetZ);
    stand_in::PutApi(table, "NXHVARALLOC", &HvarAlloc);
    stand_in::PutApi(table, "NXHVARARRAYEL", &HvarArrayEl);
    stand_in::PutApi(table, "NXHVARARRAYLENGTH", &HvarArrayLength);
    stand_in::PutApi(table, "NXARG", &Arg);
    stand_in::PutApi(table, "NXFINDINDEX", &FindIndex);
    stand_in::PutApi(table, "NXGETVAR", &GetVar);
    stand_in::PutApi(table, "NXCALLINDEX", &CallIndex);
    stand_in::PutApi(table, "NXTREEADDITEM", &TreeAddItem);
    stand_in::PutApi(table, "NXTREESETUSERINFO", &TreeSetUserInfo);
    stand_in::PutApi(table, "NXCOLWIDTHGET", &ColWidthGet);
    stand_in::PutApi(table, "NXCOLWIDTHSET", &ColWidthSet);
    stand_in::PutApi(table, "NXQTEXTWIDTH", &TextWidth);
    stand_in::PutApi(table, "NXINSERTLINE", &InsertLine);
    stand_in::PutApi(table, "NXBEGINLINE", &BeginLine);
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPGETZ", &PropGetZ);
    stand_in::PutApi(table, "NXQROFFSET", &QrOffset);
    stand_in::PutApi(table, "NXSTRPOS", &StrPos);
    // These two go in by slot number. The cast drops the signature, so the compiler won't notice
    // if their parameters stop matching what callers pass.
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

}  // namespace tag_stand_in
