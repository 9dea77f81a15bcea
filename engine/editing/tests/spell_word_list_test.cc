#include "engine/editing/spelling/spell_word_list.h"
#include "engine/editing/testing/spell_word_list_testing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "refusing_folder.h"
#include "spell_dictionary_writer.h"

namespace engine {

namespace {

using spell_test::ReadFile;
using spell_test::WriteFile;

class WordListTest : public ::testing::Test {
  protected:
    void TearDown() override { UnloadWordList(&list_); }
    TempDir dir_;
    WordList list_;
};

TEST_F(WordListTest, SizeLimitsOfTheCommonListAndTheUserDictionaries) {
    const std::string path = dir_.File("scommon.lst");
    WriteFile(path, std::string(kCommonListLimit - 5, 'a') + "\nword");
    EXPECT_EQ(LoadCommonWords(&list_, path.c_str()), 0);
    EXPECT_EQ(FindListWord(&list_, "WORD"), "word");
    WriteFile(path, std::string(kCommonListLimit + 1, 'a'));
    EXPECT_EQ(LoadCommonWords(&list_, path.c_str()), kErrCommonWordDictionaryTooLarge);
    EXPECT_EQ(LoadCommonWords(&list_, dir_.File("none.lst").c_str()), kErrSpellFileNotFound);

    WriteFile(path, std::string(kUserListLoadLimit + 1, 'a'));
    EXPECT_EQ(LoadUserList(&list_, path.c_str()), kErrUserDictionaryTooLarge);
    EXPECT_FALSE(list_.loaded);
    EXPECT_EQ(AddListWord(&list_, "word"), kErrUserDictionaryNotLoaded);

    // Additions stop before the text passes 1,499,999 bytes.
    WriteFile(path, std::string(kUserListLoadLimit - 1, 'a') + "\n");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);
    const std::string word(1000, 'w');
    int rc = 0;
    while (rc == 0) rc = AddListWord(&list_, word);
    EXPECT_EQ(rc, kErrUserDictionaryTooLarge);
    EXPECT_LE(list_.length, kUserListGrowLimit);
    EXPECT_EQ(AddListWord(&list_, std::string(1024, 'x')), kErrWordTooLarge);
}

TEST_F(WordListTest, LineEndsSplitWordsWithoutEmptyOnes) {
    const std::string path = dir_.File("userdct1.lst");
    WriteFile(path, "one\r\ntwo\r\n\r\nThree[x\rfour");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);
    EXPECT_EQ(std::string(list_.separator, size_t(list_.separator_length)), "\r\n");
    EXPECT_EQ(FindListWord(&list_, "three"), "Three");
    EXPECT_EQ(FindListWord(&list_, "four"), "four");
    EXPECT_EQ(FindListWord(&list_, ""), "");
    // A word added after a last line without a line end stays a word of its own.
    ASSERT_EQ(AddListWord(&list_, "five"), 0);
    EXPECT_EQ(std::string(list_.text, size_t(list_.length)),
              "one\r\ntwo\r\n\r\nThree[x\rfour\r\nfive\r\n");
    EXPECT_EQ(FindListWord(&list_, "four"), "four");
    ASSERT_EQ(DeleteListWord(&list_, "two"), 0);
    ASSERT_EQ(DeleteListWord(&list_, "Three"), 0);
    EXPECT_EQ(std::string(list_.text, size_t(list_.length)), "one\r\n\r\nfour\r\nfive\r\n");
    EXPECT_EQ(FindListWord(&list_, "five"), "five");
}

// Random additions and deletions against a model: every word stays findable with its own
// spelling and the text is the model's words, one per line.
TEST_F(WordListTest, DeletionsKeepEveryLaterWordFindable) {
    const std::string path = dir_.File("userdct1.lst");
    WriteFile(path, "Alpha\nbeta\nGamma\n");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);
    std::vector<std::string> model = {"Alpha", "beta", "Gamma"};
    std::mt19937 random(28);
    const std::vector<std::string> pool = {"Delta", "epsilon", "Zeta", "eta",   "Theta", "c++",
                                           "x2",    "O'Neil",  "iota", "Kappa", "beta"};
    for (int step = 0; step < 400; ++step) {
        const std::string& word = pool[random() % pool.size()];
        if (random() % 2 == 0) {
            ASSERT_EQ(AddListWord(&list_, word), 0);
            model.push_back(word);
        } else {
            ASSERT_EQ(DeleteListWord(&list_, word), 0);
            // The entry found first is the last one entered.
            for (size_t i = model.size(); i-- > 0;) {
                if (model[i] == word) {
                    model.erase(model.begin() + long(i));
                    break;
                }
            }
        }
        std::string text;
        for (const std::string& w : model) {
            text += w + "\n";
            ASSERT_EQ(FindListWord(&list_, w), w) << "step " << step;
        }
        ASSERT_EQ(std::string(list_.text, size_t(list_.length)), text) << "step " << step;
    }
}

TEST_F(WordListTest, SavingWritesThroughATemporaryFile) {
    const std::string path = dir_.File("userdct2.lst");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);  // missing: empty
    EXPECT_TRUE(list_.loaded);
    ASSERT_EQ(AddListWord(&list_, "norvex"), 0);
    ASSERT_EQ(SaveWordList(&list_, nullptr), 0);
    EXPECT_EQ(ReadFile(path), "norvex\n");

    // An emptied list is written: the deleted word stays deleted.
    ASSERT_EQ(DeleteListWord(&list_, "norvex"), 0);
    ASSERT_EQ(SaveWordList(&list_, ""), 0);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A list that is not loaded never replaces a file.
    WriteFile(path, "kept\n");
    UnloadWordList(&list_);
    EXPECT_EQ(SaveWordList(&list_, path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), "kept\n");
}

// The new text goes to a file of its own: a file that happens to have the temporary file's
// name is neither overwritten nor removed.
TEST_F(WordListTest, SavingLeavesAFileThatHasTheTemporaryNameAlone) {
    const std::string path = dir_.File("userdct1.lst");
    WriteFile(path + ".tmp", "someone's notes\n");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);
    ASSERT_EQ(AddListWord(&list_, "word"), 0);
    ASSERT_EQ(SaveWordList(&list_, nullptr), 0);
    EXPECT_EQ(ReadFile(path), "word\n");
    EXPECT_EQ(ReadFile(path + ".tmp"), "someone's notes\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"userdct1.lst", "userdct1.lst.tmp"}));
}

// A save replaces the file a symbolic link names (the link stays a link, relative or not) and
// keeps the old file's permission bits.
TEST_F(WordListTest, SavingKeepsPermissionsAndWritesThroughLinks) {
    const std::string sub = dir_.File("real");
    std::filesystem::create_directory(sub);
    const std::string real = sub + "/words.lst";
    WriteFile(real, "old\n");
    chmod(real.c_str(), 0640);
    const std::string link = dir_.File("userdct1.lst");
    std::filesystem::create_symlink("real/words.lst", link);
    ASSERT_EQ(LoadUserList(&list_, link.c_str()), 0);
    ASSERT_EQ(AddListWord(&list_, "new"), 0);
    ASSERT_EQ(SaveWordList(&list_, nullptr), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "old\nnew\n");
    struct stat info;
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(real + ".tmp"));

    // A link to a file not made yet creates that file; a loop of links is refused.
    const std::string fresh = dir_.File("fresh.lst");
    std::filesystem::create_symlink(dir_.File("made.lst"), fresh);
    ASSERT_EQ(SaveWordList(&list_, fresh.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(fresh));
    EXPECT_EQ(ReadFile(dir_.File("made.lst")), "old\nnew\n");
    std::filesystem::create_symlink("loop.lst", dir_.File("loop.lst"));
    EXPECT_EQ(SaveWordList(&list_, dir_.File("loop.lst").c_str()), kErrOpeningUserDictionary);
}

TEST_F(WordListTest, AFailedSaveLeavesTheOldFile) {
    const std::string sub = dir_.File("locked");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/userdct1.lst";
    WriteFile(path, "old\n");
    ASSERT_EQ(LoadUserList(&list_, path.c_str()), 0);
    ASSERT_EQ(AddListWord(&list_, "new"), 0);
    EXPECT_EQ(SaveWordList(&list_, dir_.File("no/such/dir.lst").c_str()),
              kErrOpeningUserDictionary);
    // The new text is written but cannot take the target's place: the temporary file goes.
    const std::string taken = dir_.File("taken.lst");
    std::filesystem::create_directory(taken);
    EXPECT_EQ(SaveWordList(&list_, taken.c_str()), kErrUpdatingUserDictionary);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_FALSE(std::filesystem::exists(taken + ".tmp"));

    // A folder that takes no new file, by each way that works here (a child each: a mount
    // namespace changes the process): the save is refused and the old file stays.
    int refusing_ways = 0;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        const Refusal refusal = InChild([&] {
            const bool made = way == 0 ? MountFolderReadOnly(sub)
                              : way == 1
                                  ? SetImmutable(sub, true)
                                  : chmod(sub.c_str(), 0500) == 0 && access(sub.c_str(), W_OK) != 0;
            if (!made) return Refusal::kNotHere;
            return SaveWordList(&list_, nullptr) == kErrOpeningUserDictionary
                       ? Refusal::kRefused
                       : Refusal::kNotRefused;
        });
        SetImmutable(sub, false);
        chmod(sub.c_str(), 0700);
        if (refusal == Refusal::kNotHere) continue;
        ++refusing_ways;
        EXPECT_EQ(refusal, Refusal::kRefused);
        EXPECT_EQ(ReadFile(path), "old\n");
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    if (refusing_ways == 0) GTEST_SKIP() << "no way to make a folder refuse this user";
}

}  // namespace

}  // namespace engine
