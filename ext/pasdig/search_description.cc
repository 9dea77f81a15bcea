/*
 * Turns the text given to a search into a name and a class-and-type filter, tests candidates
 * against it, and builds the text a match answers. Parse fills the description, and Matches
 * compares it exactly, letter case included. ClassAndType gives a candidate the same form Parse
 * reads, and DescribeMatch puts that form between its parentheses.
 */
#include "ext/pasdig/search_description.h"

namespace pasdig {

SearchDescription SearchDescription::Parse(std::string_view text) {
    text = text.substr(0, kMaxDescriptionLength);
    SearchDescription d;
    size_t open = text.find('(');
    if (open == std::string_view::npos) {
        d.name = text;
        return d;
    }
    size_t name_end = open;
    // A "()" directly before another parenthesis belongs to the name. In "operator()(cls:func)"
    // open moves from 8 to 10, so the name is "operator()" and the class and type are "cls:func".
    if (text.substr(open + 1, 2) == ")(") {
        name_end = open + 2;  // the name keeps its "()"
        open += 2;
    }
    d.name = text.substr(0, name_end);
    const size_t close = text.find(')', open + 1);
    if (close == std::string_view::npos) return d;
    d.class_type = text.substr(open + 1, close - open - 1);
    if (d.class_type == "proc") {
        d.class_type = "func";
    } else if (const size_t proc = d.class_type.find(":proc"); proc != std::string::npos) {
        d.class_type.replace(proc, std::string::npos, ":func");
    }
    return d;
}

bool SearchDescription::Matches(std::string_view candidate_name,
                                std::string_view candidate_class_type) const {
    return (name.empty() || name == candidate_name) &&
           (class_type.empty() || class_type == candidate_class_type);
}

std::string ClassAndType(std::string_view qualified_class, std::string_view type_name) {
    std::string text(qualified_class);
    if (!text.empty()) text += ':';
    text += type_name;
    return text;
}

std::string DescribeMatch(std::string_view name, std::string_view class_type, uint32_t flags,
                          std::string_view signature) {
    constexpr size_t kRoomForSignature = 240;
    std::string text(name);
    text += '(';
    text += class_type;
    text += ')';
    if (text.size() > kMaxDescriptionLength) text.resize(kMaxDescriptionLength);
    if (signature.empty() || text.size() >= kRoomForSignature) return text;
    text += std::to_string(flags);
    const size_t separator = signature.find('\x01');
    if (separator == std::string_view::npos) {
        text += "()";
        text += signature;
        if (text.size() > kMaxDescriptionLength) text.resize(kMaxDescriptionLength);
        return text;
    }
    std::string tail = "(";
    tail += signature.substr(separator + 1);
    tail += ')';
    tail += signature.substr(0, separator);
    // The tail goes in whole or not at all, so arguments are not cut halfway. With flags 0, return
    // type "Integer" and arguments "A:Integer", "Twice(func)" becomes
    // "Twice(func)0(A:Integer)Integer".
    if (text.size() + tail.size() < kMaxDescriptionLength) text += tail;
    return text;
}

}  // namespace pasdig
