/*
 * Checks how the option words of an edit command are read, without opening a file, buffer or
 * window. TakeEditWord cuts the next word off the text, and ApplyEditOption applies it to options
 * set up by StartEditCommand, taking further text itself when an option has arguments. The outcome
 * is spread over an error code, the bits and values in the options, and an action for the caller
 * to carry out. Tables cover the bits and line ends, and separate tests cover values, load
 * letters, windows, actions and word splitting.
 */
#include "engine/editing/files/edit_options.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"

namespace engine {

namespace {

// Runs every option word of `command` on fresh options; stops at the first error.
struct Parsed {
    // The code of the first word that failed, or 0; later words are then not looked at.
    int32_t rc = 0;
    EditCommandOptions options;
    // Written again for each word, so it ends up describing the last one applied.
    EditOptionAction action;
    std::string rest;
};

// Each word is handed over as an option, so a plain file name works only where an option takes it
// as its argument. An empty command runs the loop zero times and gives the starting values.
Parsed ParseOptions(std::string_view command) {
    Parsed p;
    StartEditCommand(&p.options);
    std::string_view rest = command, word;
    while (TakeEditWord(&rest, &word)) {
        p.rc = ApplyEditOption(word, &rest, &p.options, &p.action);
        if (p.rc != 0) break;
    }
    p.rest = std::string(rest);
    return p;
}

struct WordCase {
    const char* command;
    int32_t rc;
    // Compared only when rc is 0; in the error rows the 0 is just a filler.
    uint32_t word;
};

TEST(EditOptions, OptionWordBits) {
    // Letters count in either case, and a minus usually clears what the plus set. "-t" and "-v"
    // are exceptions that set the same bit as the plus form. The limits are tried from both sides:
    // a tab width of 2 passes and 1 fails, 0 undo steps pass and -1 fails. "+i:" needs four
    // numbers, and a word after them must begin with a known state letter.
    const WordCase cases[] = {
        {"", 0, 0},
        {"+m +d +c +s +q +r +n +a", 0,
         kEditDoNotRemember | kEditDuplicate | kEditNewView | kEditKeepChunks | kEditQuiet |
             kEditReplace | kEditLock | kEditReadOnlyWhole},
        {"+M +D -m -D", 0, 0},
        {"+w", 0, kEditShowWhereShown},
        {"+w -w", 0, 0},
        {"+l", 0, kEditReadWhole},
        {"+l -l", 0, 0},
        {"+e", 0, kEditExpandTabs},
        {"+e -e", 0, 0},
        {"+e:2", 0, kEditExpandTabs},
        {"+e:1", kErrInvalidOption, 0},
        {"+e:x", kErrInvalidOption, 0},
        {"+e:99999999999", kErrInvalidOption, 0},
        {"+u:0", 0, kEditUndoSteps},
        {"+u:-1", kErrInvalidOption, 0},
        {"+t", 0, kEditNewFile},
        {"-t", 0, kEditNewFile},
        {"-tU", 0, kEditNewFile},
        {"+t10", 0, kEditNewFile | kEditLineEndsGiven},
        {"+bp", 0, kEditRingFollow},
        {"+bp -bp", 0, 0},
        {"+v", 0, kEditViewGiven},
        {"-v", 0, kEditViewGiven},
        {"+", kErrInvalidOption, 0},
        {"-", kErrInvalidOption, 0},
        {"+k", kErrInvalidOption, 0},
        {"+#", kErrInvalidOption, 0},
        {"+cx", kErrInvalidOption, 0},
        {"+b", kErrInvalidOption, 0},
        {"+b   ", kErrInvalidOption, 0},
        {"-b name", kErrInvalidOption, 0},
        {"+bx name", kErrInvalidOption, 0},
        {"+i:10 20 300 200 x", kErrInvalidOption, 0},
        {"+i:10 20 300", kErrInvalidOption, 0},
        {"+i:", kErrInvalidOption, 0},
        {"+i:a 20 300 200 M", kErrInvalidOption, 0},
    };
    for (const WordCase& c : cases) {
        Parsed p = ParseOptions(c.command);
        EXPECT_EQ(p.rc, c.rc) << c.command;
        if (c.rc == 0) {
            EXPECT_EQ(p.options.word, c.word) << c.command;
        }
    }
}

struct LineEndCase {
    const char* command;
    uint8_t first, last;
    bool given;
};

// A minus form still stores its pair but drops the "given" mark, so "+fU -fD" ends at 13, 10 and
// not given. A number is used for both bytes: "+f13" gives 13, 13. "+f" alone and "+fR" leave an
// earlier choice as it was. After "+t" a number marks the ends as given, while the letter in "+tU"
// does not.
TEST(EditOptions, LineEnds) {
    const LineEndCase cases[] = {
        {"+fD", 13, 10, true},   {"+fM", 13, 13, true},  {"+fU", 10, 10, true},
        {"+fu", 10, 10, true},   {"+f13", 13, 13, true}, {"-fD", 13, 10, false},
        {"+fU -fD", 13, 10, false}, {"+fU +fR", 10, 10, true}, {"+f", 10, 10, false},
        {"+fU -f", 10, 10, true}, {"+tU", 10, 10, false}, {"+t0", 0, 0, true},
    };
    for (const LineEndCase& c : cases) {
        Parsed p = ParseOptions(c.command);
        ASSERT_EQ(p.rc, 0) << c.command;
        EXPECT_EQ(p.options.first_line_end, c.first) << c.command;
        EXPECT_EQ(p.options.last_line_end, c.last) << c.command;
        EXPECT_EQ(p.options.Has(kEditLineEndsGiven), c.given) << c.command;
    }
    // The ends are single bytes, so 256 is one too many.
    EXPECT_EQ(ParseOptions("+f256").rc, kErrInvalidOption);
    EXPECT_EQ(ParseOptions("+fX").rc, kErrInvalidOption);
}

// A bare number is the record length, with plus or minus. "-0" is raised to 1, which keeps it
// apart from the 0 that means no length was named.
TEST(EditOptions, LocalValues) {
    Parsed p = ParseOptions("+e:4 +u:7 +80");
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.options.tab_width, 4);
    EXPECT_EQ(p.options.undo_steps, 7);
    EXPECT_EQ(p.options.record_length, 80);
    EXPECT_EQ(ParseOptions("-0").options.record_length, 1);  // at least 1
    EXPECT_EQ(ParseOptions("+8x").rc, kErrInvalidOption);
    Parsed d = ParseOptions("");
    EXPECT_EQ(d.options.tab_width, 8);
    EXPECT_EQ(d.options.undo_steps, 32000);
    EXPECT_EQ(d.options.record_length, 0);
}

// Letters after "+l" are applied one by one. W turns on three load settings together without the
// read-whole bit, whereas Z sets that bit too.
TEST(EditOptions, LoadLetters) {
    Parsed w = ParseOptions("+lW");
    EXPECT_TRUE(w.options.load.binary && w.options.load.show_line_ends && w.options.load.keep_ctrl_z);
    EXPECT_FALSE(w.options.Has(kEditReadWhole));
    EXPECT_TRUE(ParseOptions("+lW -lW").options.load.binary);  // W means nothing with minus
    // "-lW" leaves the setting alone, so the single letter B is needed to clear it.
    EXPECT_FALSE(ParseOptions("+lW -lB").options.load.binary);

    Parsed z = ParseOptions("+lz");
    EXPECT_TRUE(z.options.load.stop_at_ctrl_z);
    EXPECT_TRUE(z.options.Has(kEditReadWhole));
    Parsed zc = ParseOptions("+lZC -lC");
    EXPECT_FALSE(zc.options.load.stop_at_ctrl_z || zc.options.load.split_at_once);
    EXPECT_FALSE(zc.options.Has(kEditReadWhole));
    Parsed cf = ParseOptions("+lCF");
    EXPECT_FALSE(cf.options.load.split_at_once);  // F clears C
    EXPECT_TRUE(cf.options.load.count_lines);
    Parsed minus = ParseOptions("+lC -l");
    EXPECT_FALSE(minus.options.load.split_at_once || minus.options.Has(kEditReadWhole));
    EXPECT_EQ(ParseOptions("+lq").rc, 0);  // other letters are ignored
}

// "+i" and "+w" exclude each other and the later one wins. The state is the first letter of the
// last word in upper case: "maximized" gives 'M' and "i" gives 'I'.
TEST(EditOptions, NewWindow) {
    Parsed p = ParseOptions("+w +i:10 20 300 200 maximized");
    ASSERT_EQ(p.rc, 0);
    EXPECT_TRUE(p.options.new_window_pending);
    EXPECT_FALSE(p.options.Has(kEditShowWhereShown));
    EXPECT_TRUE(p.options.geometry.given);
    EXPECT_EQ(p.options.geometry.x, 10);
    EXPECT_EQ(p.options.geometry.height, 200);
    EXPECT_EQ(p.options.geometry.state, 'M');

    // The numbers may start after a blank, in which case the option word is only "+i:" and all
    // four are taken from the rest of the text. A negative position is accepted.
    Parsed split = ParseOptions("+i: -5 6 7 8 i");
    ASSERT_EQ(split.rc, 0);
    EXPECT_EQ(split.options.geometry.x, -5);
    EXPECT_EQ(split.options.geometry.state, 'I');

    EXPECT_FALSE(ParseOptions("+i +w").options.new_window_pending);
    EXPECT_FALSE(ParseOptions("+i -i").options.new_window_pending);
    Parsed plain = ParseOptions("+i");
    EXPECT_TRUE(plain.options.new_window_pending);
    EXPECT_FALSE(plain.options.geometry.given);
}

TEST(EditOptions, Actions) {
    // The name runs to the end of the command: blanks around it are dropped, the one inside stays.
    Parsed b = ParseOptions("+b  my file.c  ");
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.action.kind, EditOptionKind::kShowByName);
    EXPECT_EQ(b.action.text, "my file.c");
    EXPECT_EQ(b.action.flags, 0);
    EXPECT_EQ(ParseOptions("+bb x").action.flags, kMatchNoDocumentNames);
    EXPECT_EQ(ParseOptions("+BD x").action.flags, kMatchNoFileNames);

    Parsed bi = ParseOptions("+bi 7");
    EXPECT_EQ(bi.action.kind, EditOptionKind::kShowById);
    EXPECT_EQ(bi.action.number, 7);
    EXPECT_EQ(ParseOptions("+bi").rc, kErrInvalidOption);

    Parsed v = ParseOptions("+v -3");
    EXPECT_EQ(v.action.kind, EditOptionKind::kShowView);
    EXPECT_EQ(v.action.number, -3);
    // Calls ApplyEditOption directly, because ParseOptions would go on and treat "file.c" as an
    // option too.
    std::string_view rest = " file.c", word;
    EditCommandOptions o;
    EditOptionAction a;
    StartEditCommand(&o);
    ASSERT_EQ(ApplyEditOption("+v", &rest, &o, &a), 0);
    EXPECT_EQ(a.kind, EditOptionKind::kShowCurrentView);
    ASSERT_TRUE(TakeEditWord(&rest, &word));
    EXPECT_EQ(word, "file.c");  // a name after "+v" stays for the command

    EXPECT_EQ(ParseOptions("+c +t").action.kind, EditOptionKind::kNewUnnamed);
    rest = " name";
    // Reuses the action left by "+v" above, so kNone also shows that an earlier kind does not
    // linger.
    ASSERT_EQ(ApplyEditOption("+t", &rest, &o, &a), 0);
    EXPECT_EQ(a.kind, EditOptionKind::kNone);  // "+t" before a name makes that name new
}

TEST(EditOptions, Words) {
    std::string_view rest = "  a  \"b c\" \"open", word;
    // Left unset on purpose of the check below: TakeEditWord has to write it for an unquoted word
    // as well.
    bool quoted;
    ASSERT_TRUE(TakeEditWord(&rest, &word, &quoted));
    EXPECT_EQ(word, "a");
    EXPECT_FALSE(quoted);
    ASSERT_TRUE(TakeEditWord(&rest, &word, &quoted));
    EXPECT_EQ(word, "b c");
    EXPECT_TRUE(quoted);
    // A quote that is never closed runs to the end of the text. The third argument may be left
    // out.
    ASSERT_TRUE(TakeEditWord(&rest, &word));
    EXPECT_EQ(word, "open");
    EXPECT_FALSE(TakeEditWord(&rest, &word));
    rest = "   ";
    EXPECT_FALSE(TakeEditWord(&rest, &word));
}

}  // namespace

}  // namespace engine
