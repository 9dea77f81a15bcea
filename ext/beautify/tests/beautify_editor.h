// A small editor behind the API library for the beautifier's export tests: one text buffer per
// view with a cursor offset (text is read with NXGETTEXT from a byte offset and inserted at the
// cursor with NXINSERTTEXT), the current view switched by property 155, the commands run and
// messages shown, and the prototypes registered.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace beautify_test {

class BeautifyEditor {
  public:
    // A fresh editor with the API library's table pointing at it; view 1 is current and empty.
    static BeautifyEditor& Reset();

    struct View {
        std::string text;
        size_t cursor = 0;
        int reads = 0;
    };
    std::map<int, View> views;
    int current = 1;
    std::vector<std::string> commands;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> registered;  // prototype, flags
};

}  // namespace beautify_test
