#include "common/regex/regex_classes.h"

#include "common/chars.h"

namespace common {

namespace {

struct NamedClass {
    char letter;
    const char* text;  // syntax R; "(" groups without capturing
};

// Runs ("#") are maximal; ":p" reuses ":f" for its names.
constexpr NamedClass kClasses[] = {
    {'a', R"x([A-Za-z0-9])x"},                                       // letter or digit
    {'b', R"x(([ \t]#))x"},                                          // blanks and tabs
    {'c', R"x([A-Za-z])x"},                                          // letter
    {'d', R"x([0-9])x"},                                             // digit
    {'f', R"x(([~\[\]\:\\/<>|=+;, \t]#))x"},                         // file-name characters
    {'h', R"x(([0-9A-Fa-f]#))x"},                                    // hexadecimal digits
    {'i', R"x(([0-9]#))x"},                                          // integer
    {'n', R"x((([0-9]#(.[0-9]#|)|.[0-9]#)([Ee](\+|-|)[0-9]#|)))x"},  // floating-point number
    {'p', R"x((([A-Za-z]\:|\\\\|)(\\|/|)(:f(\\|/))@:f))x"},          // path
    {'q', R"x(("[~"]@"|'[~']@'))x"},                                 // quoted string
    {'v', R"x(([A-Za-z_$][A-Za-z0-9_$]@))x"},                        // identifier
    {'w', R"x(([A-Za-z]#))x"},                                       // word
};

}  // namespace

const char* RegexNamedClassText(char letter) {
    const char lower = char(LowerByte(uint8_t(letter)));
    for (const NamedClass& c : kClasses) {
        if (c.letter == lower) return c.text;
    }
    return nullptr;
}

}  // namespace common
