/*
 * Stands in for the editor that the API library calls, so that a test can inspect what was done.
 * Reset builds a new editor and hands the library a table of the plain functions below. Those
 * functions carry no object pointer, so they reach the state through one global, and Reset must
 * come before any API call.
 */
#include "beautify_editor.h"

#include <algorithm>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace beautify_test {
namespace {

BeautifyEditor* g_editor = nullptr;
BeautifyEditor& E() { return *g_editor; }

int PropGetI(int, int property) { return property == 155 ? E().current : 0; }
int PropSetI(int, int property, int value) {
    // A view number not in the map is ignored, yet the result is still 0; tests must add a view
    // before switching to it.
    if (property == 155 && E().views.count(value)) E().current = value;
    return 0;
}
int GetText(int, int count, int offset, char* buffer) {
    BeautifyEditor::View& v = E().views[E().current];
    ++v.reads;
    if (offset < 0 || size_t(offset) > v.text.size()) return -2026;
    // Clips the count to what is left: with 10 bytes of text, offset 8 and count 5 copy 2. Offset
    // 10 copies none and gives an empty string. The buffer needs one byte beyond the copied ones
    // for the terminator.
    const int copied = std::min<int>(count, int(v.text.size()) - offset);
    std::memcpy(buffer, v.text.data() + offset, size_t(copied));
    buffer[copied] = '\0';
    return copied;
}
int InsertText(const char* text, int length, int, char, char) {
    BeautifyEditor::View& v = E().views[E().current];
    v.text.insert(v.cursor, text, size_t(length));
    // Moves past the inserted text so that successive inserts follow one another in order.
    v.cursor += size_t(length);
    return 0;
}
int QueryLineLength(int) { return 7; }
int Execute(int, const char* command, const char*) {
    E().commands.emplace_back(command);
    return 0;
}
void Message(const char* text) { E().messages.emplace_back(text); }
int DllExport(const char* prototype, const char*, int flags) {
    E().registered.emplace_back(prototype, flags);
    return 0;
}
int SelectWindow(int, int* saved) {
    *saved = 0;
    return 0;
}
int RestoreWindow(int*) { return 0; }

void InstallTable() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXGETTEXT", &GetText);
    stand_in::PutApi(table, "NXINSERTTEXT", &InsertText);
    stand_in::PutApi(table, "NXQLINELENGTH", &QueryLineLength);
    stand_in::PutApi(table, "NXEXECUTE", &Execute);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutMemoryCalls(table);
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

}  // namespace

BeautifyEditor& BeautifyEditor::Reset() {
    // References from an earlier Reset dangle after this.
    delete g_editor;
    g_editor = new BeautifyEditor;
    g_editor->views[1] = View{};
    InstallTable();
    return *g_editor;
}

}  // namespace beautify_test
