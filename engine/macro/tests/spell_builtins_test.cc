/*
 * Runs the spelling built-ins on a checker whose dictionaries are small files in a temporary
 * folder. A call pushes its arguments and passes the checker and their count; the outcome is
 * mostly read from rc, while a check also fills cells with the word, its replacement and its
 * place. The fixture leaves the checker closed, and the first built-in that needs it opens it, so
 * file names can still be changed before that call.
 */
#include "engine/macro/builtins/spelling/spell_builtins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/tests/spell_dictionary_writer.h"
#include "engine/macro/core/eval_stack.h"
#include "value_fixture.h"

namespace engine {

namespace {

using spell_test::BuildMainDictionary;
using spell_test::ReadFile;
using spell_test::WriteFile;

class SpellBuiltins : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        WriteFile(dir_.File("smain.dct"), BuildMainDictionary({"the", "house", "receive"}));
        WriteFile(dir_.File("other.dct"), BuildMainDictionary({"the", "zyzzyva"}));
        WriteFile(dir_.File("scommon.lst"), "and\n");
        // Leads the checker to the temporary folder for its word lists, which is also where the
        // user dictionaries are saved. The variable belongs to the whole process, so TearDown
        // removes it.
        setenv("NORVEXCONFIG", dir_.path().c_str(), 1);
        checker_ = std::make_unique<SpellChecker>();
        checker_->file_names[kSpellMain] = dir_.File("smain.dct");
        out_ = {NewCell(), NewCell(), NewCell()};
        SetText(out_.word, "unchanged");
    }
    void TearDown() override {
        CloseSpellChecker(checker_.get());
        unsetenv("NORVEXCONFIG");
        ValuesTest::TearDown();
    }
    int32_t Rc() { return Cell(&vm, kRcCell).payload; }
    int Call(int (*builtin)(ValueMemory*, SpellChecker*, int32_t), std::vector<std::string> args) {
        // Pushed in order, so the last argument ends on top of the stack.
        for (const std::string& a : args) Push(a);
        return builtin(&vm, checker_.get(), int32_t(args.size()));
    }
    int CheckText(const std::string& text) {
        Push(text);
        return BuiltinSpellCheck(&vm, checker_.get(), 1, out_);
    }

    TempDir dir_;
    std::unique_ptr<SpellChecker> checker_;
    SpellOutCells out_;
};

TEST_F(SpellBuiltins, CheckingATextStopsAtTheFirstWordNotAccepted) {
    CheckText("and the house, the  the receive");
    EXPECT_EQ(Rc(), kErrRepeatedWord);
    EXPECT_EQ(Shown(out_.word), "the");
    // Places count from 1: the second "the" of the pair starts after 20 characters, and the two
    // blanks between them do not hide the repetition.
    EXPECT_EQ(Shown(out_.place), "#21");
    EXPECT_TRUE(checker_->open);

    CheckText("house and");
    // This code is the good outcome: the check reached the end of the text and accepted every
    // word.
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    EXPECT_EQ(Shown(out_.word), "the");  // left as it was

    Call(BuiltinSpellAddHistory, {"teh", "the"});
    EXPECT_EQ(Rc(), 0);
    CheckText("Teh");
    EXPECT_EQ(Rc(), kErrWordHasReplacement);
    // The history entry is in lower case, but the replacement takes the capital of the word in the
    // text.
    EXPECT_EQ(Shown(out_.replacement), "The");
    // Once the entry is gone, "teh" is merely an unknown word.
    Call(BuiltinSpellDeleteWord, {"teh", "h"});
    CheckText("teh");
    EXPECT_EQ(Rc(), kErrWordNotFound);

    EXPECT_TRUE(halts.empty());
    BuiltinSpellCheck(&vm, checker_.get(), 0, out_);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
}

TEST_F(SpellBuiltins, OptionsAndFileNames) {
    Call(BuiltinSpellOption, {"R", "0"});
    EXPECT_EQ(PopText(), "0");
    EXPECT_EQ(checker_->option_word & kSpellOptionRepeats, 0);
    CheckText("the the");
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    Call(BuiltinSpellOption, {" u ", "1"});
    EXPECT_EQ(PopText(), "2");
    // The loaded dictionary lacks this word; it passes because the option accepts words in
    // capitals.
    CheckText("ZYZZYVA");
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    Call(BuiltinSpellOption, {"U", "0"});
    PopText();

    // A new main dictionary name reloads it at once.
    CheckText("zyzzyva");
    EXPECT_EQ(Rc(), kErrWordNotFound);
    Call(BuiltinSpellOption, {"m", dir_.File("other.dct")});
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(PopText(), dir_.File("other.dct"));
    CheckText("zyzzyva");
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    Call(BuiltinSpellOption, {});
    EXPECT_EQ(PopText(), "userdct1.lst");

    EXPECT_TRUE(halts.empty());
    // An unknown option letter halts the macro, while a bad number, below, is only reported.
    Call(BuiltinSpellOption, {"X"});
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});
    Call(BuiltinSpellOption, {"R", "yes"});
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
}

TEST_F(SpellBuiltins, UserWordsAreSavedOnceAndAgainAfterAFailure) {
    Call(BuiltinSpellAddWord, {"Norvex", "2"});
    EXPECT_EQ(Rc(), 0);
    // The word was added with a capital: all capitals pass, all lower case does not. "NORVEX "
    // takes 7 characters, so the rejected word is at 8.
    CheckText("NORVEX norvex");
    EXPECT_EQ(Rc(), kErrWordNotFound);
    EXPECT_EQ(Shown(out_.place), "#8");

    Call(BuiltinSpellSave, {"", dir_.File("no/such/dir.lst")});
    EXPECT_EQ(Rc(), kErrOpeningUserDictionary);
    // The failed save keeps the changed mark, which is why the next save still writes the word.
    EXPECT_TRUE(checker_->dictionaries_changed);
    Call(BuiltinSpellSave, {});
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(ReadFile(dir_.File("userdct2.lst")), "Norvex\n");
    // Nothing has changed in the checker since the last save, so another save must leave this
    // outside edit alone.
    WriteFile(dir_.File("userdct2.lst"), "edited elsewhere\n");
    Call(BuiltinSpellSave, {});
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(ReadFile(dir_.File("userdct2.lst")), "edited elsewhere\n");

    Call(BuiltinSpellDeleteWord, {"Norvex", "2"});
    Call(BuiltinSpellSave, {});
    // The deletion is a change, so the file is rewritten from the list in memory, now empty, and
    // the outside edit goes.
    EXPECT_EQ(ReadFile(dir_.File("userdct2.lst")), "");

    Call(BuiltinSpellForget, {"1"});
    EXPECT_EQ(Rc(), 0);
    // The empty number falls to dictionary 1, which has just been forgotten.
    Call(BuiltinSpellAddWord, {"word", ""});
    EXPECT_EQ(Rc(), kErrUserDictionaryNotLoaded);
}

TEST_F(SpellBuiltins, AMissingMainDictionaryIsReportedByEveryBuiltin) {
    checker_->file_names[kSpellMain] = dir_.File("none.dct");
    CheckText("the");
    EXPECT_EQ(Rc(), kErrSpellFileNotFound);
    Call(BuiltinSpellAddWord, {"word"});
    EXPECT_EQ(Rc(), kErrSpellFileNotFound);
    // A failed open leaves the checker closed, so a later call tries again with the name then set.
    EXPECT_FALSE(checker_->open);
    // The name can still be mended.
    Call(BuiltinSpellOption, {"M", dir_.File("smain.dct")});
    PopText();
    CheckText("the house");
    EXPECT_EQ(Rc(), kErrNoMoreWords);
}

}  // namespace

}  // namespace engine
