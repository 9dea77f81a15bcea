/*
 * Answers the editor API from one in-memory editor, so code that calls the API can run in a test.
 * Reset replaces the global instance and installs a table of the free functions below; they reach
 * that instance through E() and work on its current window. A window's cursor is 0 above the first
 * line and otherwise a 1-based index into its lines, and the flag calls index their own array by
 * the same number. Reset must run before any API call, since until then E() has no instance to
 * return.
 */
#include "help_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace help_test {
namespace {

HelpEditor* g_editor = nullptr;

HelpEditor& E() {
    return *g_editor;
}

int PropGetI(int, int property) {
    switch (property) {
        case 103: return E().current_;
        case 107: return E().current().line;
        case 108: return static_cast<int>(E().current().lines.size());
        default: return 0;
    }
}

int PropSetI(int, int property, int value) {
    // An id with no window leaves the current window as it was, and the caller still gets 0.
    if (property == 103 && E().windows_.count(value)) E().current_ = value;
    return 0;
}

int Top() {
    E().current().line = E().current().lines.empty() ? 0 : 1;
    return 0;
}
int Up(int count) {
    if (E().current().line - count < 0) return -2025;
    E().current().line -= count;
    return 0;
}
int Down(int count) {
    HelpEditor::Window& w = E().current();
    if (w.line + count > static_cast<int>(w.lines.size())) return -2024;
    w.line += count;
    return 0;
}

int GetLine(char* buffer, int size) {
    HelpEditor::Window& w = E().current();
    const std::string text = w.line < 1 ? std::string() : w.lines[w.line - 1];
    // One byte is kept for the NUL: with size 4, "draw" comes back as "dra" and the result is 3.
    const int copied = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

int InsertLine(const char* text, int length) {
    HelpEditor::Window& w = E().current();
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    w.line = std::min(w.line, static_cast<int>(w.lines.size()));  // the test may empty a list
    // The cursor is 1-based, so begin() + line is the place just after the cursor line. The cursor
    // then moves onto the new line, which keeps a run of inserts in order.
    w.lines.insert(w.lines.begin() + w.line, std::string(text, n));
    ++w.line;
    return 0;
}

int Execute(int, const char* command, const char*) {
    const std::string line(command);
    E().commands.push_back(line);
    HelpEditor::Window& w = E().current();
    if (line == "delete_all") {
        w.lines.clear();
        w.line = 0;
    }
    const std::string dump = "dump_all_api_entries ";
    if (line.rfind(dump, 0) == 0) {
        // A help file with no entry in the map dumps nothing, as the lookup makes an empty list
        // for it.
        for (const std::string& keyword : E().help_keywords[line.substr(dump.size())])
            w.lines.push_back(" " + keyword);
    }
    return 0;
}

int QueryLineFlags(int) {
    HelpEditor::Window& w = E().current();
    return E().Flags(E().current_)[w.line];
}

int SetLineFlags(int, int flags, int mask) {
    HelpEditor::Window& w = E().current();
    int& word = E().Flags(E().current_)[w.line];
    word &= ~((mask != 0 ? mask : flags) & ~0xff);
    int settable = flags & 0x7ffe00;
    if (w.line == 1) settable &= ~0x1000;
    word |= settable;
    return 0;
}

void Message(const char* text) {
    E().messages.emplace_back(text);
}

int DllExport(const char* prototype, const char*, int flags) {
    E().registered.emplace_back(prototype, flags);
    return 0;
}

int SelectWindow(int window, int* saved) {
    if (!E().windows_.count(window)) return -2088;
    *saved = E().current_;
    E().current_ = window;
    return 0;
}
int RestoreWindow(int* saved) {
    if (E().windows_.count(*saved)) E().current_ = *saved;
    return 0;
}

void InstallTable() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXTOP", &Top);
    stand_in::PutApi(table, "NXUP", &Up);
    stand_in::PutApi(table, "NXDOWN", &Down);
    stand_in::PutApi(table, "NXGETLINE", &GetLine);
    stand_in::PutApi(table, "NXINSERTLINE", &InsertLine);
    stand_in::PutApi(table, "NXEXECUTE", &Execute);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXQLINEFLAGS", &QueryLineFlags);
    stand_in::PutApi(table, "NXSETLINEFLAGS", &SetLineFlags);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutMemoryCalls(table);
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

}  // namespace

HelpEditor& HelpEditor::Reset() {
    delete g_editor;
    g_editor = new HelpEditor;
    InstallTable();
    return *g_editor;
}

int HelpEditor::AddWindow(const std::vector<std::string>& lines) {
    // Ids start at 1, which leaves 0 in current_ to mean that no window exists yet.
    const int id = static_cast<int>(windows_.size()) + 1;
    windows_[id] = Window{lines, 0, {}};
    if (current_ == 0) current_ = id;
    return id;
}

}  // namespace help_test

namespace help_test {

std::vector<int>& HelpEditor::Flags(int window) {
    Window& w = windows_[window];
    // Sized afresh on each call because tests change the lines directly. Flags stay at their index
    // and do not move with inserted lines; added lines start at 0.
    w.flags.resize(w.lines.size() + 1, 0);
    return w.flags;
}

}  // namespace help_test
