// A small editor behind the API library for the socket library's tests: macro variables (text
// or number), files on disk through the editor's file calls, views whose text grows by
// insertion, the current view (property 155), messages and registered prototypes. Only what the
// socket library calls is there; the version-control tests' stand-in has no variables or files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sockfake {

struct Registration {
    std::string prototype;
    int flags = 0;
};

struct Editor {
    // A fresh editor with the API library's table pointing at it; views -1 and -2 exist and
    // -1 is current.
    static Editor& Reset();

    std::map<int, std::string> texts;    // variables set as text
    std::map<int, int> numbers;          // variables set or read as numbers
    std::map<int, std::string> views;    // view id -> inserted text
    int current_view = -1;
    std::vector<std::string> messages;
    std::vector<Registration> registered;
};

Editor& TheEditor();

}  // namespace sockfake
