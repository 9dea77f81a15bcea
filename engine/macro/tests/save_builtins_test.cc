// The save (216) and file-copy (241) built-ins on a buffer shown in a window.
#include "engine/macro/builtins/files/save_builtins.h"

#include <fstream>
#include <sstream>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/macro/builtins/files/file_copy_builtin.h"
#include "engine/macro/core/opcode_table.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class SaveBuiltins : public ViewBuiltins {
  protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SaveBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[216].handler, OpSave);
    EXPECT_EQ(kOpcodeTable[241].handler, OpCopyFile);
}

TEST_F(SaveBuiltins, SavesTheCurrentBufferWithItsOptions) {
    Load("a\r\nb\r\n");
    ASSERT_EQ(StoreFileName(&buffer_->file_name, dir_.File("file")), 0);
    const std::string out = dir_.File("out.txt");
    Push("+fu +o " + out);
    BuiltinSave(&vm, 1);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Read(out), "a\nb\n");

    Push("+q");  // a bad option is reported as a macro error
    BuiltinSave(&vm, 1);
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidOption});

    SetCurrentWindow(nullptr);  // no view: the macro halts
    BuiltinSave(&vm, 0);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
    SetCurrentWindow(window_);
}

// A save the user cancels (here: the file changed on disk, and the answer is Cancel) gives its
// code in rc without a report: its own message line, which says that nothing was written and
// why, stays instead of a bare "Command cancelled".
TEST_F(SaveBuiltins, ACancelledSaveKeepsItsOwnMessage) {
    Load("a\n");
    const std::string file = dir_.File("file");
    ASSERT_EQ(StoreFileName(&buffer_->file_name, file), 0);
    Push("+o");
    BuiltinSave(&vm, 1);
    ASSERT_EQ(Rc(), 0);
    std::ofstream(file) << "another program's text, longer than before\n";
    ui_.file_answers = {2};  // Cancel
    Push("+o");
    BuiltinSave(&vm, 1);
    EXPECT_EQ(Rc(), kErrCommandCancelled);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(MessageLine().pending_status, 0);
    EXPECT_NE(std::string(MessageLine().current.view()).find("nothing was written, because another "
                                                              "program changed " + file),
              std::string::npos)
        << MessageLine().current.view();
    EXPECT_EQ(Read(file), "another program's text, longer than before\n");
}

TEST_F(SaveBuiltins, CopyGivesItsCodeInRcAndAsResult) {
    const std::string source = dir_.File("src");
    std::ofstream(source) << "copied";
    const std::string destination = dir_.File("dst");
    Push(source);
    Push(destination);
    BuiltinCopyFile(&vm, 2);
    EXPECT_EQ(Pop(), "0");
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Read(destination), "copied");
    Push(dir_.File("missing"));
    Push(destination);
    BuiltinCopyFile(&vm, 2);
    EXPECT_EQ(Pop(), std::to_string(kErrFileNotFound));
    EXPECT_EQ(Rc(), kErrFileNotFound);
}

}  // namespace

}  // namespace engine
