// Line ends of clipboard text between X (LF) and the stand-in (CR LF).
#include "winsys/x11/line_ends.h"

#include <gtest/gtest.h>

namespace {

using winsys::CrLfToLf;
using winsys::LfToCrLf;

TEST(X11LineEndsTest, LinesEndAsEachSideWantsAndLoneCarriageReturnsStay) {
    struct Case {
        std::string_view x, standIn;
    };
    // Each X text becomes the stand-in's text and back again unchanged.
    const Case cases[] = {
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},            // a lone CR is a character
        {"a\r", "a\r"},              // also at the end
        {"x\n\ry\n", "x\r\n\ry\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LfToCrLf(c.x), c.standIn) << c.x;
        EXPECT_EQ(CrLfToLf(c.standIn), c.x) << c.x;
    }
    // Text whose lines already end in CR LF on X keeps them coming in; going out they are LF.
    EXPECT_EQ(LfToCrLf("a\r\nb\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(LfToCrLf("\r\r\n"), "\r\r\n");
    EXPECT_EQ(CrLfToLf("\r\r\n"), "\r\n");
    EXPECT_EQ(CrLfToLf("a\nb"), "a\nb");  // a lone LF of the stand-in goes as it is
}

}  // namespace
