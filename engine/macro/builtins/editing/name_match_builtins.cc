#include "engine/macro/builtins/editing/name_match_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/files/buffer_names.h"
#include "engine/editing/windows/window_names.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// Bits of the buffer match letters "HEVXBD" as the alphabet orders them.
constexpr int32_t kLetterH = 0x1;
constexpr int32_t kLetterE = 0x2;
constexpr int32_t kLetterV = 0x4;
constexpr int32_t kLetterX = 0x8;
constexpr int32_t kLetterB = 0x10;
constexpr int32_t kLetterD = 0x20;

// The walk of the buffer-match built-in: the id of the buffer the last match found, -1 when it
// found none or a find-first restarts it; the next match without find-first goes on after it.
struct BufferMatchWalk {
    int32_t last_buffer_index = -1;
};
BufferMatchWalk g_buffer_walk;

// The three arguments of both built-ins: option letters, a flag, a name. 0 or the status (an
// option error is reported here).
int PopMatchArguments(ValueMemory* vm, int32_t argc, const char* alphabet, int32_t* letters,
                      int32_t* flag, std::string* name) {
    for (int32_t i = 3; i < argc; ++i) PopCell(vm);
    int status = 0;
    if (argc >= 3) {
        const lstr* text = nullptr;
        if ((status = PopString(vm, &text)) != 0) return status;
        name->assign(text->view());
    }
    if (argc >= 2 && (status = PopInt(vm, flag)) != 0) return status;
    if (argc >= 1) return PopOptionBits(vm, letters, alphabet);
    return 0;
}

int32_t BufferMatchFlags(int32_t letters) {
    int32_t flags = 0;
    if (letters & kLetterH) flags |= kMatchHidden;
    if (letters & (kLetterE | kLetterX)) flags |= kMatchWhole;
    if (letters & kLetterB) flags |= kMatchNoDocument;
    if (letters & kLetterD) flags |= kMatchNoFile;
    return flags;
}

std::string MatchAnswer(const BufferRecord* b, bool long_answer) {
    std::string name(LastMatchWasDocumentName() && b->document_name ? b->document_name->view()
                                                                    : b->file_name.view());
    if (!long_answer) return name;
    return std::to_string(b->id) + " " + std::to_string(b->modified) + " " +
           std::to_string(b->buffer_flags) + " " + name;
}

}  // namespace

int BuiltinBufferMatch(ValueMemory* vm, int32_t argc) {
    int32_t letters = 0, find_first = 0;
    std::string name;
    if (const int status = PopMatchArguments(vm, argc, "HEVXBD", &letters, &find_first, &name);
        status != 0) {
        return status;
    }
    if (find_first != 0) g_buffer_walk.last_buffer_index = -1;
    const BufferRecord* b =
        MatchBufferName(name, &g_buffer_walk.last_buffer_index, BufferMatchFlags(letters));
    if (b == nullptr) {
        g_buffer_walk.last_buffer_index = -1;
        SetMacroRc(vm, kErrStringNotFound);
        return PushZString(vm, "");
    }
    SetMacroRc(vm, 0);
    const std::string answer = MatchAnswer(b, (letters & kLetterV) != 0);
    return PushBytes(vm, answer.data(), int32_t(answer.size()));
}

int BuiltinWindowMatch(ValueMemory* vm, int32_t argc) {
    int32_t flags = 0, restart = 0;
    std::string name;
    if (const int status = PopMatchArguments(vm, argc, "IXHENA", &flags, &restart, &name);
        status != 0) {
        return status;
    }
    const WindowRecord* w = MatchWindowBufferName(name, restart != 0, flags);
    return PushInt(vm, w != nullptr ? w->id : 0);
}

void OpBufferMatch(Interpreter& in) {
    BuiltinBufferMatch(in.vm, in.FetchByte());
}
void OpWindowMatch(Interpreter& in) {
    BuiltinWindowMatch(in.vm, in.FetchByte());
}

}  // namespace engine
