/*
 * Stands in for the editor by filling a function table with small fakes and handing it to the API
 * library. The fakes all work on one heap-allocated state, which a test prepares or inspects
 * directly while the code under test reaches it through the API calls. File calls go to real
 * descriptors on disk, and the other calls read or change maps and lists in memory. Reset must run
 * before any call, since nothing here checks that the state exists.
 */
#include "socket_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace sockfake {
namespace {

Editor* g_editor = nullptr;

int HvarGetI(int cell) {
    // Reading a cell that was never set creates it with the value 0, so this never fails.
    return g_editor->numbers[cell];
}
int HvarSetI(int cell, int value) {
    g_editor->numbers[cell] = value;
    return 0;
}
int HvarSetZ(int cell, const char* text) {
    g_editor->texts[cell] = text;
    return 0;
}

// Mode 0 reads an existing file, 1 creates or replaces one; errors as the editor numbers them.
int FileOpen(const char* name, int mode) {
    // The close-on-exec flag keeps test files from leaking into child processes.
    const int fd = mode == 0 ? open(name, O_RDONLY | O_CLOEXEC)
                             : open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The descriptor itself serves as the editor's file handle.
    return fd < 0 ? -2 : fd;
}
int FileClose(int handle) {
    return close(handle) == 0 ? 0 : -35;
}
int32_t FileRead(int handle, void* into, int32_t size) {
    const ssize_t n = read(handle, into, static_cast<size_t>(size));
    return n < 0 ? -33 : static_cast<int32_t>(n);
}
int32_t FileWrite(int handle, const void* from, int32_t size) {
    const ssize_t n = write(handle, from, static_cast<size_t>(size));
    // Success answers 0 here, not the number of bytes as the read does.
    return n < 0 ? -34 : 0;
}
int64_t FileSeek(int handle, int64_t offset, int method) {
    // Methods 1 and 2 count from the current position and the end; any other value counts from the
    // start.
    const off_t at = lseek(handle, offset, method == 2 ? SEEK_END : method == 1 ? SEEK_CUR : SEEK_SET);
    return at < 0 ? -33 : at;
}

int InsertText(const char* text, int length, int, char, char) {
    // The length decides how much is copied, so the text may hold null bytes and needs no
    // terminator.
    g_editor->views[g_editor->current_view].append(text, static_cast<size_t>(length));
    return 0;
}
int PropGetI(int, int property) {
    return property == 155 ? g_editor->current_view : 0;
}
int PropSetI(int, int property, int value) {
    // Only property 155 can be set, and only to a view that already exists, so the current view
    // always has an entry.
    if (property != 155 || !g_editor->views.count(value)) return -3009;
    g_editor->current_view = value;
    return 0;
}

void Message(const char* text) {
    g_editor->messages.emplace_back(text);
}
int GetMessage(int code, char* buffer, int size, int* length) {
    const std::string text = "Editor message " + std::to_string(code);
    // The reported length includes the terminator, and it is the full length even when the buffer
    // is too small.
    if (length != nullptr) *length = static_cast<int>(text.size()) + 1;
    if (buffer != nullptr && size > 0) {
        // strncpy adds no terminator when the text fills the space, so the last byte is set
        // separately.
        std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
        buffer[size - 1] = '\0';
    }
    return 0;
}
int DllExport(const char* prototype, const char*, int flags) {
    g_editor->registered.push_back({prototype, flags});
    return 0;
}
int SelectWindow(int window, int* saved) {
    // Window 0 means stay where you are: the current view is still saved, but no switch is made.
    if (window != 0 && !g_editor->views.count(window)) return -2088;
    *saved = g_editor->current_view;
    if (window != 0) g_editor->current_view = window;
    return 0;
}
int RestoreWindow(int* saved) {
    g_editor->current_view = *saved;
    return 0;
}

void InstallTable() {
    // Being static, the table outlives this call, and slots that are not filled below stay null.
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXHVARGETI", &HvarGetI);
    stand_in::PutApi(table, "NXHVARSETI", &HvarSetI);
    stand_in::PutApi(table, "NXHVARSETZ", &HvarSetZ);
    stand_in::PutApi(table, "NXFILEOPEN", &FileOpen);
    stand_in::PutApi(table, "NXFILECLOSE", &FileClose);
    stand_in::PutApi(table, "NXFILEREAD", &FileRead);
    stand_in::PutApi(table, "NXFILEWRITE", &FileWrite);
    stand_in::PutApi(table, "NXFILESEEK", &FileSeek);
    stand_in::PutApi(table, "NXINSERTTEXT", &InsertText);
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXMESSAGE", &Message);
    stand_in::PutApi(table, "NXGETMESSAGE", &GetMessage);
    stand_in::PutApi(table, "NXDLLEXPORT", &DllExport);
    stand_in::PutMemoryCalls(table);
    // These two calls are placed by slot number instead of by name.
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

}  // namespace

Editor& Editor::Reset() {
    // References from an earlier Reset dangle after this, so tests must take the new one.
    delete g_editor;
    g_editor = new Editor;
    g_editor->views[-1] = "";
    g_editor->views[-2] = "";
    InstallTable();
    return *g_editor;
}

Editor& TheEditor() {
    // Valid only after the first Reset; before that the pointer is null.
    return *g_editor;
}

}  // namespace sockfake
