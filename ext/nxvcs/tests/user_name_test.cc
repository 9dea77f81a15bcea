// User names in records: upper-cased by whole UTF-8 characters, compared with names an older
// editor upper-cased byte by byte, and refused when they would split a record's fields.
#include "ext/nxvcs/versions/user_name.h"

#include <gtest/gtest.h>

namespace nxvcs {
namespace {

TEST(UserName, LettersAreUpperCasedWholeAndEverythingElseStaysAsWritten) {
    struct Case {
        const char* name;
        const char* upper;
    } cases[] = {
        {"josé müller", "JOSÉ MÜLLER"},
        {"straße", "STRAßE"},          // no one-letter upper case: as written
        {"ÿves", "ŸVES"},              // Latin-1 letter whose partner lies outside Latin-1
        {"łódź żółw", "ŁÓDŹ ŻÓŁW"},    // Latin Extended-A, both pair orders
        {"αβγ ός", "ΑΒΓ ΌΣ"},          // Greek, final sigma
        {"пётр ѳ", "ПЁТР Ѳ"},          // Cyrillic
        {"日本 x", "日本 X"},
        {"\xff\xc3x\xe9", "\xff\xc3X\xe9"},  // bytes that are no character stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCaseUserName(c.name), c.upper) << c.name;
}

TEST(UserName, ANameAnOlderEditorUpperCasedByteByByteIsTheSameUser) {
    EXPECT_TRUE(SameUser("JOSé MüLLER", "JOSÉ MÜLLER"));
    EXPECT_TRUE(SameUser("BOB", "BOB"));
    EXPECT_FALSE(SameUser("ANN", "BOB"));
    EXPECT_FALSE(SameUser("JOSE MULLER", "JOSÉ MÜLLER"));
}

TEST(UserName, CommasTabsAndControlCharactersDoNotFitTheRecords) {
    for (const char* name : {"smith,john", "a\tb", "line\nbreak", "del\x7f"}) {
        EXPECT_FALSE(UserNameFitsRecords(name)) << name;
    }
    for (const char* name : {"smith john", "josé müller", "o'brien"}) {
        EXPECT_TRUE(UserNameFitsRecords(name)) << name;
    }
}

}  // namespace
}  // namespace nxvcs
