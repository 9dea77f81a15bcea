/*
 * Converts class-file descriptors to readable text. DescriptorToText steps through an argument
 * list by calling TypeToText at each position and moving on by the byte count it reports;
 * TypeToText builds one type from AppendWord pieces. A count of 0 is the signal that no type was
 * found, and it stops the list.
 */
#include "ext/archscan/descriptor_text.h"

#include <algorithm>
#include <vector>

namespace archscan {
namespace {

constexpr size_t kTextLimit = 1022;  // a text plus a piece stays below this
constexpr int kNamedArguments = 52;  // A..Z, then a..z
// Stands for the arguments cut from a list that would not fit.
constexpr std::string_view kCutMark = "...";

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// An empty view means the code is no primitive, which TypeToText relies on to refuse it.
std::string_view PrimitiveName(char code) {
    switch (code) {
        case 'B':
            return "byte";
        case 'C':
            return "char";
        case 'D':
            return "double";
        case 'F':
            return "float";
        case 'I':
            return "int";
        case 'J':
            return "long";
        case 'S':
            return "short";
        case 'V':
            return "void";
        case 'Z':
            return "boolean";
        default:
            return {};
    }
}

// Index 0 is 'A', 25 'Z', 26 'a' and 51 'z'; the caller keeps it below kNamedArguments.
char ArgumentName(int index) {
    return index < 26 ? char('A' + index) : char('a' + index - 26);
}

}  // namespace

void AppendWord(std::string& text, std::string_view piece) {
    if (text.size() + piece.size() >= kTextLimit) return;
    // "int" and "x" become "int x", while "int" and "[]" join as "int[]".
    if (!text.empty() && !piece.empty() && IsLetterOrDigit(text.back()) &&
        IsLetterOrDigit(piece.front()))
        text += ' ';
    text += piece;
}

// For "[[J" two dimensions are counted, 'J' gives "long", three bytes are taken and the text is
// "long[][]".
std::string TypeToText(std::string_view descriptor, size_t* used) {
    size_t dimensions = 0;
    while (dimensions < descriptor.size() && descriptor[dimensions] == '[') ++dimensions;
    std::string text;
    size_t taken = 0;
    if (dimensions < descriptor.size()) {
        const char code = descriptor[dimensions];
        if (code == 'L') {
            const size_t end = descriptor.find(';', dimensions + 1);
            if (end != std::string_view::npos) {
                std::string name(descriptor.substr(dimensions + 1, end - dimensions - 1));
                if (name.size() > kMaxNameText) name.resize(kMaxNameText);
                // Every '/' becomes '.', the last one too, unlike in ConstantPool::ClassNameAt.
                for (char& c : name) c = c == '/' ? '.' : c == '$' ? ':' : c;
                AppendWord(text, name);
                taken = end + 1;
            }
        } else if (!PrimitiveName(code).empty()) {
            AppendWord(text, PrimitiveName(code));
            taken = dimensions + 1;
        }
    }
    // Reached by an empty descriptor, brackets with nothing after them, an 'L' without its ';' or
    // an unknown letter.
    if (taken == 0) {
        if (used) *used = 0;
        return {};
    }
    for (size_t i = 0; i < dimensions; ++i) AppendWord(text, "[]");
    if (used) *used = taken;
    return text;
}

std::string DescriptorToText(std::string_view descriptor, std::string* return_part,
                             size_t limit) {
    if (descriptor.empty() || descriptor.front() != '(') {
        if (!return_part) return TypeToText(descriptor);
        *return_part = descriptor.substr(0, kMaxNameText);
        return {};
    }
    limit = std::min(limit, kTextLimit);
    std::string text;
    std::vector<size_t> argument_ends;  // where each whole argument ends in the text
    bool cut = false;                   // the rest is only read past, to the return part
    size_t at = 1;
    for (int index = 0; at < descriptor.size() && descriptor[at] != ')'; ++index) {
        size_t used = 0;
        const std::string type = TypeToText(descriptor.substr(at), &used);
        if (used == 0) return text;  // names no type: the conversion ends here
        at += used;
        // Parsing goes on after the cut, since the return part is found only by stepping over the
        // remaining arguments.
        if (cut) continue;
        // Each argument whole ("," type, blank, name) or not at all.
        std::string argument = index > 0 ? "," + type : type;
        if (index < kNamedArguments) (argument += ' ') += ArgumentName(index);
        if (text.size() + argument.size() < limit) {
            text += argument;
            argument_ends.push_back(text.size());
            continue;
        }
        // Too long: whole arguments give way until the mark of the cut fits behind them.
        auto mark_fits = [&] {
            return text.size() + (text.empty() ? 0 : 1) + kCutMark.size() < limit;
        };
        // With limit 14, "(IJI)V" reaches "int A,long B" (12 bytes) and ",int C" does not fit. The
        // mark would need 16, so "long B" is dropped, and "int A,..." has 9.
        while (!mark_fits() && !argument_ends.empty()) {
            argument_ends.pop_back();
            text.resize(argument_ends.empty() ? 0 : argument_ends.back());
        }
        // Under a very small limit even the bare mark does not fit, and the text stays empty.
        if (mark_fits()) (text += text.empty() ? "" : ",") += kCutMark;
        cut = true;
    }
    // False when the descriptor ran out before ')'; `return_part` then keeps what the caller had
    // in it, as it does when the rest is too long.
    if (return_part && at < descriptor.size()) {
        const std::string_view rest = descriptor.substr(at + 1);
        if (rest.size() < kMaxNameText) *return_part = rest;
    }
    return text;
}

}  // namespace archscan
