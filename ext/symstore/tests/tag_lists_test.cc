// The in-memory context, locals and matches lists through their macro-callable functions:
// bounds of the outer context, clearing locals from an id, prefix searches with their cursor,
// the innermost entry at the cursor (checked against a plain scan on random nestings, with the
// cache on), details by number, signatures split into return type and arguments, and the
// transfer of the context list into a tag database.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tests/tag_library_fixture.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

class TagLists : public TagLibraryTest {
  protected:
    // A context entry of the file "a.c" over the byte range [start, end) on the lines of
    // those offsets (10 bytes a line, from line 1).
    int Context(const char* name, int start, int end, int outer = 0, const char* type = "proc",
                const char* klass = "", const char* signature = "") {
        return TAG_INSERT_CONTEXT(outer, const_cast<char*>(name), const_cast<char*>(type),
                                  const_cast<char*>("a.c"), start / 10 + 1, start,
                                  start / 10 + 1, start, end / 10 + 1, end,
                                  const_cast<char*>(klass), 0, const_cast<char*>(signature));
    }
    int Local(const char* name, int line = 1) {
        return TAG_INSERT_LOCAL(const_cast<char*>(name), const_cast<char*>("lvar"),
                                const_cast<char*>("a.c"), line, nullptr, 0, nullptr);
    }
    // The buffer must be shown first: TAG_CURRENT_CONTEXT takes no arguments and reads the file
    // and offset from the editor.
    int CursorAt(int offset) {
        ShowBuffer(editor, "a.c", offset);
        return TAG_CURRENT_CONTEXT();
    }
    // A detail number is the list times 256 plus the field, here list 2 (the locals) and field 1
    // (the name). The variable starts as "?" so that a call that writes nothing can't pass for a
    // found name.
    std::string LocalName(int id) {
        const int v = editor.Text("?");
        TAG_GET_DETAIL2(2 * 256 + 1, id, v);
        return editor.TextOf(v);
    }
};

TEST_F(TagLists, OuterContextMustNameAnExistingEntry) {
    // The list is still empty, so 1 is the id this very entry would get, and an entry can't be its
    // own outer one.
    EXPECT_EQ(Context("f", 0, 100, 1), kErrDbInvalidSeekPosition);
    EXPECT_EQ(Context("f", 0, 100, 0), 1);
    EXPECT_EQ(Context("g", 10, 50, 1), 2);  // outer = the count: accepted
    EXPECT_EQ(Context("h", 10, 50, 3), kErrDbInvalidSeekPosition);
    EXPECT_EQ(Context("h", 10, 50, -1), kErrDbInvalidSeekPosition);
    // The refused inserts left nothing behind: only "f" and "g" count.
    EXPECT_EQ(TAG_GET_NUM_OF_CONTEXT(), 2);
}

TEST_F(TagLists, ClearingLocalsKeepsTheIdsUpToTheOneGiven) {
    struct Case {
        int keep;
        int count;
    };
    // The argument is the last id to keep. Of five locals, 2 keeps "a" and "b", a negative number
    // clears as 0 does, and 9, beyond the end, keeps all five.
    for (const Case c : {Case{2, 2}, Case{-5, 0}, Case{0, 0}, Case{9, 5}, Case{5, 5}}) {
        TAG_CLEAR_LOCALS(0);
        for (const char* name : {"a", "b", "c", "d", "e"}) Local(name);
        EXPECT_EQ(TAG_CLEAR_LOCALS(c.keep), 0);
        EXPECT_EQ(TAG_GET_NUM_OF_LOCALS(), c.count) << c.keep;
        if (c.count >= 2) {
            EXPECT_EQ(LocalName(2), "b");
        }
        // Appending goes on from the kept ids.
        EXPECT_EQ(Local("z"), c.count + 1);
        // After keeping 2, "z" takes id 3, which "c" held before; reading it back shows that the
        // old entry is gone.
        EXPECT_EQ(LocalName(c.count + 1), "z");
    }
}

TEST_F(TagLists, PrefixSearchesKeepTheirCursor) {
    Context("alpha", 0, 100);
    Context("", 0, 100);
    Context("Alpine", 0, 100);
    Context("beta", 0, 100);
    Context("alpaca", 0, 100);
    // The second argument asks for the whole name instead of a prefix, the third for matching
    // case. An empty prefix fits any name, so the first entry is found.
    EXPECT_EQ(TAG_FIND_CONTEXT(const_cast<char*>(""), 0, 0), 1);
    EXPECT_EQ(TAG_FIND_CONTEXT(const_cast<char*>(""), 1, 0), 2);  // the first without a name
    EXPECT_EQ(TAG_FIND_CONTEXT(nullptr, 1, 0), 2);
    char al[] = "al";
    EXPECT_EQ(TAG_FIND_CONTEXT(al, 0, 1), 1);
    EXPECT_EQ(TAG_NEXT_CONTEXT(al, 0, 1), 5);  // "Alpine" differs in case
    // A new find starts from the top again, although the search before it had reached entry 5.
    EXPECT_EQ(TAG_FIND_CONTEXT(al, 0, 0), 1);
    EXPECT_EQ(TAG_NEXT_CONTEXT(al, 0, 0), 3);
    EXPECT_EQ(TAG_NEXT_CONTEXT(al, 0, 0), 5);
    // Past the last hit the cursor stays at the end: a repeated call fails again instead of
    // wrapping round to entry 1.
    EXPECT_EQ(TAG_NEXT_CONTEXT(al, 0, 0), kErrDbRecordNotFound);
    EXPECT_EQ(TAG_NEXT_CONTEXT(al, 0, 0), kErrDbRecordNotFound);
    char beta[] = "BETA";
    EXPECT_EQ(TAG_FIND_CONTEXT(beta, 1, 0), 4);
    EXPECT_EQ(TAG_FIND_CONTEXT(beta, 1, 1), kErrDbRecordNotFound);
}

TEST_F(TagLists, SearchesTakeAClassAndFlaggedEntries) {
    TAG_INSERT_CONTEXT(0, const_cast<char*>("m"), const_cast<char*>("proc"), nullptr, 1, 0, 1, 0,
                       2, 10, const_cast<char*>("Shape"), 0, nullptr);
    TAG_INSERT_CONTEXT(0, const_cast<char*>("m"), const_cast<char*>("proc"), nullptr, 1, 0, 1, 0,
                       2, 10, nullptr, 0, nullptr);
    TAG_INSERT_CONTEXT(0, const_cast<char*>("zz"), const_cast<char*>("proc"), nullptr, 1, 0, 1,
                       0, 2, 10, nullptr, int(kFlagNotDeclaration), nullptr);
    char m[] = "m";
    // The class to search for isn't a parameter of the C++ function; it is taken from the editor's
    // argument list, as the fifth argument.
    editor.arguments = {editor.Text("m"), editor.Int(1), editor.Int(1), editor.Int(0),
                        editor.Text("")};
    EXPECT_EQ(TAG_FIND_CONTEXT(m, 1, 1), 2);  // the empty class: global entries only
    editor.arguments[4] = editor.Text("shape");
    // "shape" finds "Shape" because the call passes 0 for case, though the third entry of the
    // argument list is still 1: the parameter decides.
    EXPECT_EQ(TAG_FIND_CONTEXT(m, 1, 0), 1);
    EXPECT_EQ(TAG_FIND_CONTEXT(m, 1, 1), kErrDbRecordNotFound);
    // With four arguments there is no class to compare, so both entries named "m" are hits, the
    // one in "Shape" and the global one.
    editor.arguments = {editor.Text("m"), editor.Int(1), editor.Int(1), editor.Int(1)};
    EXPECT_EQ(TAG_FIND_CONTEXT(m, 1, 1), 1);
    EXPECT_EQ(TAG_NEXT_CONTEXT(m, 1, 1), 2);
    EXPECT_EQ(TAG_NEXT_CONTEXT(m, 1, 1), 3);  // flagged: a hit whatever its name
}

TEST_F(TagLists, CurrentContextIsTheInnermostAndTheFirstOnTies) {
    EXPECT_EQ(CursorAt(5), 0);  // an empty list
    const int outer = Context("file", 0, 1000);
    const int f = Context("f", 100, 400, outer);
    const int g1 = Context("g1", 200, 300, f);
    const int g2 = Context("g2", 200, 300, f);
    EXPECT_EQ(CursorAt(50), outer);
    EXPECT_EQ(CursorAt(150), f);
    // Offset 250 lies in all four entries. "g1" and "g2" are the shortest at 100 bytes each, and
    // the earlier one wins.
    EXPECT_EQ(CursorAt(250), g1);
    EXPECT_NE(CursorAt(250), g2);
    EXPECT_EQ(CursorAt(300), f);  // the end is outside
    EXPECT_EQ(CursorAt(999), outer);
    EXPECT_EQ(CursorAt(1000), 0);
    ShowBuffer(editor, "b.c");
    EXPECT_EQ(TAG_CURRENT_CONTEXT(), 0);
    ShowBuffer(editor, "");
    EXPECT_EQ(TAG_CURRENT_CONTEXT(), 0);
    // A later entry inside the range the cache holds is seen at once.
    EXPECT_EQ(CursorAt(600), outer);
    // "late" names no outer entry, yet it wins over "file" at 600, since its range is 100 bytes
    // against 1000.
    const int late = Context("late", 550, 650);
    EXPECT_EQ(CursorAt(600), late);
}

// The cached answer against a plain scan, on random nestings and random cursor walks.
TEST_F(TagLists, CurrentContextAgreesWithAPlainScan) {
    // The fixed seed makes each run draw the same ranges and walks, so the round and offset in a
    // failure message can be reproduced.
    std::mt19937 random(70);
    for (int round = 0; round < 40; ++round) {
        TAG_CLEAR_CONTEXT();
        struct Range {
            int start, end;
        };
        std::vector<Range> ranges;
        const int count = 1 + int(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Starts run from 0 to 899 and lengths from 1 to 300, so no range ends after 1199,
            // while the walk below goes on to 1300 and also asks beyond all of them.
            const int start = int(random() % 900);
            const int end = start + 1 + int(random() % 300);
            ranges.push_back({start, end});
            Context("e", start, end);
        }
        int offset = int(random() % 1000);
        for (int step = 0; step < 200; ++step) {
            // Steps of -20 to 20 bytes keep many queries in a row inside one range, where a cached
            // answer can be reused, and still cross the edges often.
            offset = std::clamp(offset + int(random() % 41) - 20, 0, 1300);
            ShowBuffer(editor, "a.c", offset);
            int expected = 0;
            for (int i = 0; i < count; ++i) {
                const Range& r = ranges[size_t(i)];
                const bool holds = r.start <= offset && offset < r.end &&
                                   r.start / 10 <= offset / 10 && offset / 10 <= r.end / 10;
                // The strict comparison keeps the earlier entry when two ranges are equally long.
                // expected is an id, so its range is at expected - 1.
                if (holds && (expected == 0 || r.end - r.start < ranges[size_t(expected - 1)].end -
                                                                    ranges[size_t(expected - 1)].start))
                    expected = i + 1;
            }
            ASSERT_EQ(TAG_CURRENT_CONTEXT(), expected) << "round " << round << " offset " << offset;
        }
    }
}

TEST_F(TagLists, NearestContextStartsAtOrBeforeTheLine) {
    Context("a", 100, 200);  // line 11
    Context("b", 300, 400);  // line 31
    Context("c", 300, 350);  // line 31 too
    EXPECT_EQ(TAG_NEAREST_CONTEXT(6), 0);
    EXPECT_EQ(TAG_NEAREST_CONTEXT(11), 1);
    EXPECT_EQ(TAG_NEAREST_CONTEXT(30), 1);
    EXPECT_EQ(TAG_NEAREST_CONTEXT(31), 2);
    EXPECT_EQ(TAG_NEAREST_CONTEXT(100), 2);
}

TEST_F(TagLists, DetailsByNumber) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the "c" of "char" is one.
    const int f = Context("f", 100, 400, 0, "proc", "Shape", "int\x01" "char *s,int n");
    Context("g", 200, 300, 0);  // no outer given
    const int v = editor.Int(77);
    TAG_GET_DETAIL2(1 * 256 + 14, 2, v);
    EXPECT_EQ(editor.IntOf(v), f);  // looked up: the innermost enclosing entry
    TAG_GET_DETAIL2(1 * 256 + 14, f, v);
    EXPECT_EQ(editor.IntOf(v), 0);  // none encloses it
    TAG_GET_DETAIL2(1 * 256 + 12, f, v);
    EXPECT_EQ(editor.TextOf(v), "char *s, int n");
    TAG_GET_DETAIL2(1 * 256 + 13, f, v);
    EXPECT_EQ(editor.TextOf(v), "int");
    TAG_GET_DETAIL2(1 * 256 + 10, f, v);
    EXPECT_EQ(editor.TextOf(v), "Shape");
    // An id without an entry still overwrites the result, with "0" for field 4 and with empty text
    // for field 3.
    TAG_GET_DETAIL2(1 * 256 + 4, 999, v);
    EXPECT_EQ(editor.TextOf(v), "0");
    TAG_GET_DETAIL2(1 * 256 + 3, 999, v);
    EXPECT_EQ(editor.TextOf(v), "");
    // A match whose outer id is 0 leaves the result alone; list 5 does nothing.
    ASSERT_EQ(TAG_INSERT_MATCH(const_cast<char*>("t.vtg"), const_cast<char*>("m"), nullptr,
                               nullptr, 3, nullptr, 0, nullptr),
              1);
    editor.SetText(v, "probe");
    TAG_GET_DETAIL2(3 * 256 + 14, 1, v);
    EXPECT_EQ(editor.TextOf(v), "probe");
    TAG_GET_DETAIL2(5 * 256, 1, v);
    EXPECT_EQ(editor.TextOf(v), "probe");
    TAG_GET_DETAIL2(3 * 256 + 0, 1, v);
    EXPECT_EQ(editor.TextOf(v), "t.vtg");
    TAG_GET_DETAIL2(1 * 256 + 16, 1, v);
    EXPECT_EQ(editor.TextOf(v), "t.vtg");  // above 15: unchanged
    // A context entry copied into the matches keeps its outer id.
    EXPECT_EQ(TAG_INSERT_MATCH_FAST(1, 2), 2);
    TAG_GET_DETAIL2(3 * 256 + 14, 2, v);
    EXPECT_EQ(editor.IntOf(v), f);
    EXPECT_EQ(TAG_INSERT_MATCH_FAST(1, 9), kErrDbRecordNotFound);
    // List 3 is the matches list itself; copying from it answers 0 rather than a new id, while a
    // list number of 4 is an error.
    EXPECT_EQ(TAG_INSERT_MATCH_FAST(3, 1), 0);
    EXPECT_EQ(TAG_INSERT_MATCH_FAST(4, 1), kErrInvalidArgument);
}

TEST_F(TagLists, SignaturesSplitIntoReturnTypeAndArguments) {
    struct Case {
        const char* signature;
        const char* arguments;
        const char* return_type;
    };
    // The text before \x01 is the return type and the text after it the arguments. Without a \x01
    // the whole signature is the return type.
    const Case cases[] = {
        {"int\x01" "char *s", "char *s", "int"},
        {"unsigned long", "", "unsigned long"},
        {"\x01" "void", "void", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        TAG_CLEAR_LOCALS(0);
        TAG_INSERT_LOCAL(const_cast<char*>("f"), const_cast<char*>("proc"), nullptr, 4, nullptr,
                         0, const_cast<char*>(c.signature));
        int v[8];
        // Each case gets new variables, so no text from the case before can stand in for a result
        // that wasn't written.
        for (int& h : v) h = editor.Int(0);
        ASSERT_EQ(TAG_GET_LOCAL(1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), 0);
        EXPECT_EQ(editor.TextOf(v[6]), c.arguments) << c.signature;
        EXPECT_EQ(editor.TextOf(v[7]), c.return_type) << c.signature;
        EXPECT_EQ(editor.IntOf(v[3]), 4);
    }
    int v[8];
    for (int& h : v) h = editor.Int(0);
    EXPECT_EQ(TAG_GET_LOCAL(2, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]),
              kErrDbRecordNotFound);
}

TEST_F(TagLists, TransferWritesTheContextOfItsOwnFile) {
    const std::string db = dir.File("t.vtg");
    ASSERT_EQ(TheTagDatabases().Create(db.c_str(), 0), 0);
    char file[] = "a.c";
    EXPECT_EQ(TAG_TRANSFER_CONTEXT(file), kErrDbRecordNotFound);  // no context list
    // The ids returned here link the entries, while the class texts spell out the same nesting
    // with slashes: "area" lies in "geo/Shape".
    const int ns = Context("geo", 0, 900, 0, "package");
    const int shape = Context("Shape", 10, 500, ns, "class", "geo");
    Context("area", 20, 100, shape, "proc", "geo/Shape", "double\x01");
    char parents[] = "Base;Drawable";
    EXPECT_EQ(TAG_SET_CONTEXT_PARENTS(shape, parents), 0);
    EXPECT_EQ(TAG_SET_CONTEXT_PARENTS(9, parents), kErrDbRecordNotFound);
    char other[] = "b.c";
    // The list holds entries of "a.c" only, so a transfer for another file finds nothing to write.
    EXPECT_EQ(TAG_TRANSFER_CONTEXT(other), kErrDbRecordNotFound);
    EXPECT_EQ(TAG_TRANSFER_CONTEXT(file), 0);
    char area[] = "area";
    EXPECT_EQ(TAG_FIND_EQUAL(area), 0);
    char geo_shape[] = "geo/Shape";
    const int v = editor.Int(0);
    // The parents were set on the list entry by its id; after the transfer they are found in the
    // database under the class's full name, "geo/Shape".
    EXPECT_EQ(TAG_GET_INHERITANCE(geo_shape, v), 0);
    EXPECT_EQ(editor.TextOf(v), "Base;Drawable");
    // The current buffer's check compares with the context's file.
    ShowBuffer(editor, "a.c");
    // -1 means that the buffer is the context's file. "A.c" gives 0 because the names are compared
    // with case, and so does "a.c" once the list is cleared.
    EXPECT_EQ(TAG_CHECK_CONTEXT(), -1);
    ShowBuffer(editor, "A.c");
    EXPECT_EQ(TAG_CHECK_CONTEXT(), 0);
    TAG_CLEAR_CONTEXT();
    ShowBuffer(editor, "a.c");
    EXPECT_EQ(TAG_CHECK_CONTEXT(), 0);
}

}  // namespace
}  // namespace symstore
