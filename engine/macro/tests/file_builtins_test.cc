// File built-ins by name, in a scratch directory.
#include "engine/macro/builtins/files/file_builtins.h"

#include <fstream>
#include <string>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/core/opcode_table.h"
#include "value_fixture.h"

namespace engine {

namespace {

// Runs built-ins on files in a scratch directory. The arguments are pushed first, then the
// built-in is called with their count; Rc turns the text of the RC cell into a number to compare
// with the error codes.
class FileBuiltins : public ValuesTest {
  protected:
    std::string Touch(const std::string& name) {
        const std::string path = dir.File(name);
        std::ofstream(path) << "x";
        return path;
    }
    int32_t Rc() {
        return std::stoi(Text(kRcCell));
    }
    TempDir dir;
};

TEST(DateTimeKeys, FieldsArePaddedToSortAsText) {
    // Year, month, day, hour and minute lead, then the struct's first field padded to five digits:
    // 9250 becomes 09250. Fixed widths make text order the same as time order.
    EXPECT_EQ(DateTimeKey(FileDateTime{9250, 5, 0, 7, 3, 2026}), "202603070005" "09250");
    EXPECT_EQ(DateTimeKey(FileDateTime{0, 59, 23, 31, 12, 1999}), "199912312359" "00000");
}

TEST_F(FileBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[218].handler, OpDeleteFile);
    EXPECT_EQ(kOpcodeTable[219].handler, OpCreateDirectory);
    EXPECT_EQ(kOpcodeTable[221].handler, OpRemoveDirectory);
    EXPECT_EQ(kOpcodeTable[246].handler, OpRenameFile);
    EXPECT_EQ(kOpcodeTable[365].handler, OpTouchFile);
    EXPECT_EQ(kOpcodeTable[455].handler, OpFileDateKey);
}

TEST_F(FileBuiltins, DirectoriesAndDeletesGiveTheirCodeInRc) {
    const std::string sub = dir.File("sub");
    // The blanks around the path are not part of the name: the directory made is sub itself.
    Push("  " + sub + " ");
    // The last argument picks the operation: 1 creates a directory, 3 removes one and 0 deletes a
    // file.
    BuiltinFileSystemOp(&vm, 1, 1);
    EXPECT_EQ(Top(), "#0");
    EXPECT_EQ(FileExists(sub.c_str()), 1);
    Push(sub);
    BuiltinFileSystemOp(&vm, 1, 1);
    EXPECT_EQ(Rc(), -5);  // exists already
    Push(sub);
    BuiltinFileSystemOp(&vm, 1, 3);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(FileExists(sub.c_str()), 0);
    const std::string file = Touch("f");
    Push(file);
    BuiltinFileSystemOp(&vm, 1, 0);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(FileExists(file.c_str()), 0);
    Push(file);
    BuiltinFileSystemOp(&vm, 1, 0);
    EXPECT_EQ(Rc(), kErrFileNotFound);
}

TEST_F(FileBuiltins, RenameTakesTheNewNameFirst) {
    const std::string old_name = Touch("old");
    const std::string new_name = dir.File("new");
    // The old name is pushed second and so lies above the new one; a third argument is accepted
    // and has no effect.
    Push(new_name);
    Push(old_name);
    Push("ignored");
    BuiltinRenameFile(&vm, 3);
    EXPECT_EQ(Top(), "#0");
    EXPECT_EQ(FileExists(new_name.c_str()), 1);
    EXPECT_EQ(FileExists(old_name.c_str()), 0);
}

TEST_F(FileBuiltins, NamesThatDoNotFitAreRefusedNotCut) {
    const std::string file = Touch("f");
    // A name shortened to fit could point at some other file, so the delete must fail without
    // touching anything.
    Push(file + std::string(2000, 'x'));
    BuiltinFileSystemOp(&vm, 1, 0);
    EXPECT_EQ(Rc(), kErrInvalidArgument);
    EXPECT_EQ(FileExists(file.c_str()), 1);
}

TEST_F(FileBuiltins, DateKeyNeedsOptionBAndAnExistingFile) {
    const std::string file = Touch("f");
    Push(file);
    BuiltinTouchFile(&vm, 1);
    EXPECT_EQ(Top(), "#0");
    Push("B");
    Push(file);
    BuiltinFileDateKey(&vm, 2);
    // Twelve digits of date and time plus the five at the end make 17.
    EXPECT_EQ(PopText().size(), 17u);
    for (const char* option : {"", "A", "U"}) {
        Push(option);
        Push(file);
        BuiltinFileDateKey(&vm, 2);
        EXPECT_EQ(PopText(), "");
    }
    EXPECT_EQ(reports, std::vector<int32_t>(3, kErrInvalidArgument));
    // A small b passes the option check, so the failure comes from the missing file and is set in
    // RC.
    Push("b");
    Push(dir.File("missing"));
    BuiltinFileDateKey(&vm, 2);
    EXPECT_EQ(PopText(), "");
    EXPECT_EQ(Rc(), kErrFileNotFound);
}

}  // namespace

}  // namespace engine
