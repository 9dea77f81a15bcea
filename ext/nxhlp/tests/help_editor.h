// A small editor behind the API library for the help-index tests: windows with a buffer of
// lines and a cursor line, the current window switched by property 103, the messages shown,
// the commands run, and the two editor commands the index build relies on ("delete_all" empties
// the current buffer, "dump_all_api_entries <help file>" fills it with that help file's
// keywords, one per line after one leading character), and line flags set as the editor sets
// them (the low byte kept, bits 0x200 to 0x400000 settable, 0x1000 never on the first line).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace help_test {

class HelpEditor {
  public:
    // A fresh editor with the API library's table pointing at it.
    static HelpEditor& Reset();

    // A window showing `lines`; returns its id. The first window made is current.
    int AddWindow(const std::vector<std::string>& lines);
    std::vector<std::string>& Lines(int window) { return windows_[window].lines; }
    // The line flags of a window's lines, index 0 being the top-of-file line.
    std::vector<int>& Flags(int window);

    std::map<std::string, std::vector<std::string>> help_keywords;  // by name as listed
    std::vector<std::string> messages;
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, int>> registered;  // prototype, flags

    struct Window {
        std::vector<std::string> lines;
        int line = 0;  // 0: above the first line
        std::vector<int> flags;  // line flags; flags[0] is the top-of-file line's
    };
    Window& current() { return windows_[current_]; }
    int current_ = 0;
    std::map<int, Window> windows_;
};

}  // namespace help_test
