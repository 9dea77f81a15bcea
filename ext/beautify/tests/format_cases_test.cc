// The layout the parser gives small examples, each under the options it shows.
#include <gtest/gtest.h>

#include <string>

#include "ext/beautify/format_run.h"

namespace beautify {
namespace {

std::string C(const std::string& text, const std::string& options = "",
              std::string* error = nullptr) {
    std::string ignored;
    return FormatText(Language::kC, text, options, error ? error : &ignored);
}

TEST(Layout, Probe) {
    std::string e;
    EXPECT_EQ(C("if(x){a;}", "", &e), "if (x) {\n   a;\n}");
    EXPECT_EQ(e, "");
}

}  // namespace
}  // namespace beautify
