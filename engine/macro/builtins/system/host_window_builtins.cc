#include "engine/macro/builtins/system/host_window_builtins.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/host_window_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

constexpr int32_t kCommandLineWindowId = 4;

// Without a front end no editor is hosted in another program's window: no names, no
// rectangles, no icons.
class NeutralHostWindows final : public HostWindowServices {
  public:
    std::string EditorName(int32_t kind) override { return {}; }
    HostRect MdiClientRect() override { return {}; }
    HostRect HostChildRect(WindowRecord* window, char letter) override { return {}; }
    void IconPosition(WindowRecord* window, int32_t* x, int32_t* y) override { *x = *y = 0; }
    void SetIconPosition(WindowRecord* window, int32_t x, int32_t y) override {}
    int32_t SetHostChildRect(WindowRecord* window, const HostRect& rect, char letter) override {
        return 0;
    }
};

// The host windows the built-ins reach: those the front end installed, or the neutral ones
// while none are; `services` is never null.
struct InstalledHostWindows {
    NeutralHostWindows neutral;
    HostWindowServices* services = &neutral;
};
InstalledHostWindows g_host_windows;

// The editor-name kind of each letter of "ESRPVA".
int32_t EditorNameKind(char letter) {
    switch (letter) {
        case 'P': return 2;
        case 'S': return 3;
        case 'R': return 4;
        case 'V': return 5;
        case 'A': return 6;
        default: return 1;
    }
}

// Stores the values into the variables in order; the first failure, else 0.
int32_t StoreInts(ValueMemory* vm, const int32_t* cells, const int32_t* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (cells[i] <= 0) return kErrInvalidArgument;
        SetCellInt(vm, cells[i], values[i]);
    }
    return 0;
}

int CellToInt(ValueMemory* vm, int32_t cell, int32_t* out) {
    return ValueToIntNumber(vm, cell, out);
}

// The option letter of a value's text, matched on a copy (the value stays as it is).
int CellToOptionLetter(ValueMemory* vm, int32_t cell, char* letter, const char* alphabet) {
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (const int status = ValueToText(vm, cell, &text, &buffer)) return status;
    LstrWork copy;
    copy.assign(text->view());
    return MatchOptionLetter(letter, alphabet, copy);
}

bool IsShownHostedWindow(const WindowRecord* w) {
    return w != nullptr && IsHostMdiChild(w) && !IsWindowHidden(w);
}

}  // namespace

HostWindowServices& HostWindows() {
    return *g_host_windows.services;
}

HostWindowServices* InstallHostWindowServices(HostWindowServices* services) {
    HostWindowServices* previous = g_host_windows.services;
    g_host_windows.services = services ? services : &g_host_windows.neutral;
    return previous;
}

int BuiltinEditorName(ValueMemory* vm, int32_t argc) {
    char letter = 'E';
    if (argc >= 1 && PopOptionLetter(vm, &letter, "ESRPVA") != 0) {
        ReportValueError(vm, kErrInvalidArgument);
        return PushZString(vm, "");
    }
    const std::string name = HostWindows().EditorName(EditorNameKind(letter));
    return PushBytes(vm, name.data(), int32_t(name.size()));
}

int BuiltinMdiClientRect(ValueMemory* vm, int32_t argc) {
    int32_t cells[4] = {};
    for (int32_t i = 3; i >= 0; --i) cells[i] = argc > i ? PopCellIndex(vm) : 0;
    WindowRecord* current = CurrentWindow();
    if (current == nullptr || current != MdiFrameObject()) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    const HostRect r = HostWindows().MdiClientRect();
    const int32_t values[4] = {r.x, r.y, r.width, r.height};
    return PushInt(vm, StoreInts(vm, cells, values, 4));
}

int BuiltinQueryHostRect(ValueMemory* vm, int32_t argc) {
    // Every argument is popped before anything is reported: a report may halt the macro,
    // which takes the stack back to the level's base.
    int32_t icon_cells[2] = {};
    if (argc >= 7) icon_cells[1] = PopCellIndex(vm);
    if (argc >= 6) icon_cells[0] = PopCellIndex(vm);
    char letter = 'C';
    const bool bad_letter = argc >= 5 && PopOptionLetter(vm, &letter, "CNR") != 0;
    int32_t cells[4] = {};
    for (int32_t i = 3; i >= 0; --i) cells[i] = argc > i ? PopCellIndex(vm) : 0;
    if (bad_letter) {
        ReportValueError(vm, kErrInvalidArgument);
        return PushInt(vm, kErrInvalidArgument);
    }
    WindowRecord* current = CurrentWindow();
    if (!IsShownHostedWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    const HostRect r = HostWindows().HostChildRect(current, letter == 'R' ? 'N' : letter);
    const int32_t values[4] = {r.x, r.y, r.width, r.height};
    const int32_t status = StoreInts(vm, cells, values, 4);
    if (argc >= 6) {
        int32_t icon[2] = {};
        HostWindows().IconPosition(current, &icon[0], &icon[1]);
        for (int32_t i = 0; i < 2; ++i)
            if (icon_cells[i] > 0) SetCellInt(vm, icon_cells[i], icon[i]);
    }
    return PushInt(vm, status);
}

int BuiltinSetHostRect(ValueMemory* vm, int32_t argc) {
    // Popped as texts first, read as numbers after: a bad number is reported (which may halt
    // the macro) only once the stack holds none of the arguments any more.
    int32_t cells[7] = {};
    for (int32_t i = std::min(argc, int32_t(7)) - 1; i >= 0; --i) cells[i] = PopCellIndex(vm);
    int32_t values[4] = {};
    int32_t icon[2] = {};
    char letter = 'C';
    int status = 0;
    for (int32_t i = 0; i < 4 && i < argc && status == 0; ++i) {
        status = CellToInt(vm, cells[i], &values[i]);
    }
    if (status == 0 && argc >= 5) status = CellToOptionLetter(vm, cells[4], &letter, "CN");
    for (int32_t i = 0; i < 2 && argc >= 7 && status == 0; ++i) {
        status = CellToInt(vm, cells[5 + i], &icon[i]);
    }
    if (status != 0) {
        ReportValueError(vm, status);
        return PushInt(vm, status);
    }
    WindowRecord* current = CurrentWindow();
    if (!IsShownHostedWindow(current) || current->id == kCommandLineWindowId) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    if (argc >= 7) HostWindows().SetIconPosition(current, icon[0], icon[1]);
    const HostRect r{values[0], values[1], values[2], values[3]};
    const int32_t result = HostWindows().SetHostChildRect(current, r, letter);
    if (result != 0) ReportValueError(vm, result);
    return PushInt(vm, result);
}

void OpEditorName(Interpreter& in) {
    BuiltinEditorName(in.vm, in.FetchByte());
}

void OpMdiClientRect(Interpreter& in) {
    BuiltinMdiClientRect(in.vm, in.FetchByte());
}

void OpQueryHostRect(Interpreter& in) {
    BuiltinQueryHostRect(in.vm, in.FetchByte());
}

void OpSetHostRect(Interpreter& in) {
    BuiltinSetHostRect(in.vm, in.FetchByte());
}

}  // namespace engine
