// A small editor behind the API library for pasdig's tests: windows showing one text each with
// a cursor (an offset, its line and column), the buffer name, value cells (the arguments of
// the call in progress, the variables a call sets, the cells a tree takes), an optional macro
// variable def_proctree_flags, lines inserted per window, and the files of the machine. And a
// stand-in for the tag library's list, tree and context exports, recording every call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ext/dllglue/symstore_binding.h"

namespace pasdig_test {

class PascalEditor {
  public:
    // A fresh editor with the API library's table pointing at it.
    static PascalEditor& Reset();
    static PascalEditor& Get();

    struct Window {
        std::string name;
        std::string text;
        int64_t cursor = 0;  // offset of the cursor
        int column = 1;
        std::vector<std::string> inserted;  // lines inserted after the cursor line, in order
    };
    // A window showing `text` as the buffer `name`; the first one made is current. Its id.
    int AddWindow(const std::string& name, const std::string& text);
    Window& window(int id) { return windows_[id]; }
    // The line of an offset (from 1).
    int LineOf(int window, int64_t offset);

    // The arguments of the next call: texts and integers as value cells 1, 2, ...
    void SetArguments(const std::vector<std::string>& texts);
    // A cell holding `text` (a variable the call sets); its handle.
    int NewCell(const std::string& text);
    std::string CellText(int cell) { return cells_[cell].text; }
    int CellNumber(int cell) { return cells_[cell].number; }

    int current_ = 0;
    std::map<int, Window> windows_;
    bool has_proctree_flags = false;
    int proctree_flags = 0;
    std::string editor_path;  // what NXGETEDITORNAME answers for the program's path
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> registered;
    std::vector<std::pair<int, int>> tree_user_info;  // node, cell
    int argument_count = 0;

    struct Cell {
        std::string text;
        int number = 0;
    };
    std::map<int, Cell> cells_;
    int next_cell_ = 1000;
};

// The stand-in of the tag library's exports that pasdig binds: every call as one line
// ("context 3 TFoo class Unit1 4", "end 3 9", ...), ids counted from 1 per list.
struct SymstoreStandIn {
    std::vector<std::string> calls;
    int contexts = 0;
    int locals = 0;
    int nodes = 0;
    int context_answer = 0;  // when not 0, what every context insertion answers

    // Fresh, with the stand-in's exports in `entries` (the database insertion left as is).
    static SymstoreStandIn& Install(dllglue::SymstoreEntries* entries);
};

}  // namespace pasdig_test
