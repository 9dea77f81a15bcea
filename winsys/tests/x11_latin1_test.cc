// Text between the X server's UTF-8 and the editor's ISO-8859-1 bytes.
#include "winsys/x11/latin1.h"

#include <gtest/gtest.h>

namespace {

using namespace winsys;

TEST(X11Latin1Test, RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    std::string utf8 = Latin1ToUtf8(all);
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    EXPECT_EQ(Utf8ToLatin1(utf8, '?'), all);
}

TEST(X11Latin1Test, MalformedAndWideCharactersAreReplaced) {
    struct Case {
        std::string utf8, latin1;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "? 5"},     // outside ISO-8859-1
        {"\xF0\x9F\x98\x80!", "?!"},   // four bytes
        {"a\xC3", "a?"},               // cut short
        {"\xC0\xAF/", "??/"},          // overlong: each byte on its own
        {"\xED\xA0\x80x", "???x"},     // a surrogate
        {"\x80\xBFz", "??z"},          // stray continuation bytes
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToLatin1(c.utf8, '?'), c.latin1) << c.utf8;
}

TEST(X11Latin1Test, EditorBytesKeepTheirSequencesAndWidenStrayBytes) {
    struct Case {
        std::string bytes, utf8;
    } cases[] = {
        {"/tmp/\xC3\xBCni.txt", "/tmp/\xC3\xBCni.txt"},  // a UTF-8 file name stays
        {"caf\xE9", "caf\xC3\xA9"},                      // a lone byte is ISO-8859-1
        {"\xE2\x82\xAC\xE9", "\xE2\x82\xAC\xC3\xA9"},    // both in one text
        {"a\xC3", "a\xC3\x83"},                          // a cut sequence: its byte
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                // overlong: each byte
    };
    for (const Case& c : cases) EXPECT_EQ(BytesToUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
