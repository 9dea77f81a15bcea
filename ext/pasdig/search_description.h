// The description a procedure or local search is given, and the description it answers.
//
// Given: name "(" class ":" type ")"; the name alone matches any class and type. A name may
// end in "()" ("operator()(cls:func)"). Pascal procedures are tagged "func" by the searches, so
// a class and type of "proc", or one holding ":proc", asks for ":func".
// Answered: name "(" class-and-type ")", then, for a declaration with a signature, its flags in
// decimal, "(" its arguments ")" and its return type, all within 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pasdig {

inline constexpr size_t kMaxDescriptionLength = 255;

struct SearchDescription {
    std::string name;        // "" matches every name
    std::string class_type;  // "" matches every class and type

    // Reads at most kMaxDescriptionLength characters of `text`.
    static SearchDescription Parse(std::string_view text);
    bool Matches(std::string_view name, std::string_view class_type) const;
};

// The class-and-type text of a declaration: qualified class ":" (when there is one), then the
// type name.
std::string ClassAndType(std::string_view qualified_class, std::string_view type_name);

// The answer of a search for a declaration.
std::string DescribeMatch(std::string_view name, std::string_view class_type, uint32_t flags,
                          std::string_view signature);

}  // namespace pasdig
