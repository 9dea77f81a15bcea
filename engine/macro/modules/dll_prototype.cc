/*
 * Reads a prototype text into a DllPrototype and packs that into the byte record kept in the names
 * heap. ParseDllPrototype splits the text at the first "(": the head gives the flags, return type,
 * library and function name, the rest gives the parameters. NXLIBEXPORT is the user of both steps.
 * On an error the output may be partly filled, so it counts only when the result is 0.
 */
#include "engine/macro/modules/dll_prototype.h"

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {

// The next word of the head (a double-quoted word may hold blanks); empty at the end.
std::string_view NextWord(std::string_view* rest) {
    *rest = TrimBlanksAndTabs(*rest);
    if (rest->empty()) return {};
    size_t end;
    std::string_view word;
    if (rest->front() == '"') {
        end = rest->find('"', 1);
        // A missing closing quote lets the word run to the end of the head.
        if (end == std::string_view::npos) end = rest->size();
        word = rest->substr(1, end - 1);
        // Steps over the closing quote only if there is one; going past the end of a view is
        // undefined.
        rest->remove_prefix(end < rest->size() ? end + 1 : end);
        return word;
    }
    end = rest->find_first_of(" \t");
    if (end == std::string_view::npos) end = rest->size();
    word = rest->substr(0, end);
    rest->remove_prefix(end);
    return word;
}

bool HasExtension(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    // The dot must come after the last separator: "/opt/v1.2/mylib" has no extension.
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

}  // namespace

uint8_t DllTypeIndex(std::string_view word) {
    // The position in the word table is the enum value, so kDllTypeWords and DllTypeWord must stay
    // in the same order.
    for (uint8_t i = 0; i < std::size(kDllTypeWords); ++i) {
        if (kDllTypeWords[i] == word) return i;
    }
    return kDllInvalidType;
}

std::string DllPrototype::Record() const {
    std::string r(size_t(kDllPrototypeHeader + count), '\0');
    // Written byte by byte, low byte first, so the layout does not depend on the machine.
    // `_command int mylib:my_func(NXPSZ text, NXHREFVAR result)` gives FD FF 02 01 03 06.
    r[0] = char(argument_bits & 0xFF);
    r[1] = char(argument_bits >> 8);
    r[2] = char(count);
    r[3] = char(return_type);
    for (int32_t i = 0; i < count; ++i) r[size_t(kDllPrototypeHeader + i)] = char(types[i]);
    return r;
}

int32_t ParseDllPrototype(std::string_view text, DllPrototype* out) {
    *out = DllPrototype{};
    if (text.size() > size_t(kDllPrototypeMax)) return kErrNamedInvalidArgument;
    const size_t paren = text.find('(');
    std::string_view head = text.substr(0, paren);
    std::string_view parameters =
        paren == std::string_view::npos ? std::string_view() : text.substr(paren + 1);
    // The last word of the head is the name; each earlier one _command or a type word.
    std::string_view name = NextWord(&head);
    // Reads one word ahead, because a word is known to be a modifier only once another follows. In
    // "_command int mylib:my_func" the first two are handled in the loop and the third is left in
    // `name`.
    for (std::string_view next = NextWord(&head); !next.empty(); next = NextWord(&head)) {
        if (name == "_command") {
            out->command = true;
        } else {
            const uint8_t type = DllTypeIndex(name);
            if (type == kDllInvalidType) return kErrInvalidDllType;
            out->return_type = type;
        }
        name = next;
    }
    if (name.empty()) return kErrNamedInvalidArgument;
    const size_t colon = name.find(':');
    if (colon != std::string_view::npos) {
        // "mylib:my_func" gives library "mylib.dll" and function "my_func".
        out->library.assign(name.substr(0, colon));
        if (!HasExtension(out->library)) out->library += ".dll";
        name.remove_prefix(colon + 1);
        if (name.empty()) return kErrNamedInvalidArgument;
    }
    out->function.assign(name);
    for (;;) {
        parameters = TrimBlanksAndTabs(parameters);
        const size_t end = parameters.find_first_of(",)");
        std::string_view token = TrimBlanksAndTabs(parameters.substr(0, end));
        parameters.remove_prefix(end == std::string_view::npos ? parameters.size() : end + 1);
        // Covers "()" and a text without parentheses too: both end here with no parameters.
        if (token.empty()) break;
        const std::string_view word = token.substr(0, token.find_first_of(" \t"));
        if (word.empty()) break;
        const uint8_t type = DllTypeIndex(word);
        if (type == kDllInvalidType) return kErrInvalidDllType;
        // Tested before the store, which keeps the index inside the 15 slots of `types`.
        if (out->count == kDllMaxParameters) return kErrNamedInvalidArgument;
        if (type != kDllHrefvar) out->argument_bits |= uint16_t(1u << out->count);
        out->types[out->count++] = type;
    }
    // With two parameters this sets 0xFFFC; if the first is NXPSZ and the second NXHREFVAR, bit 0
    // is added and the result is 0xFFFD.
    out->argument_bits |= uint16_t(0xFFFFu << out->count);
    return 0;
}

}  // namespace engine
