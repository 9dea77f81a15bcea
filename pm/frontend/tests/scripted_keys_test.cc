// The whole program on a headless window system: the editor starts on a file, typed keys go
// through the input translation and key dispatch into the buffer, and a key bound to a command
// that leaves the editor ends the message loop with that command's exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/editing/text_at_cursor.h"
#include "platform/pm/input.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/tests/pm_fixture.h"
#include "pm/frontend/program_start.h"
#include "tools/nxtw/assembler.h"

namespace {

// The start module: defmain opens the file arguments; F2 runs "leave", which ends the editor
// with 3. Printable keys are unbound and type themselves.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc leave command
body
    push_short 3
    exit_editor 1
    push_short 0
    return
endproc
events "default-keys" parent none 355 leave
)";

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ScriptedKeys : public PmTest {};

TEST_F(ScriptedKeys, TypedKeysEditTheFileAndALeaveKeyEndsWithItsCode) {
    TempDir dir;
    Assembly module;
    AssemblyError error;
    ASSERT_TRUE(AssembleListing(kStartListing, &module, &error)) << error.message;
    const std::string start_file = dir.File("start.ex");
    WriteFile(start_file, module.file);
    const std::string text_file = dir.File("notes.txt");
    {
        std::ofstream out(text_file);
        out << "hello\n";
    }
    std::string program = dir.File("nx");
    std::vector<char*> argv;
    std::string q = "-q", fresh = "-new", x = "-x";
    for (std::string* s : {&program, &q, &fresh, &x})
        argv.push_back(s->data());
    argv.push_back(const_cast<char*>(start_file.c_str()));
    argv.push_back(const_cast<char*>(text_file.c_str()));
    std::string config = "NORVEXCONFIG=" + dir.path(), misc = "NORVEXMISC=", norvex = "NORVEX=";
    char* environment[] = {config.data(), misc.data(), norvex.data(), nullptr};

    ClearProgramExitRequest();
    ProgramSession session;
    ASSERT_EQ(StartProgram(session, int(argv.size()), argv.data(), environment, true), -1);
    ASSERT_NE(session.frame, 0u);

    for (char c : std::string("ab c"))
        pm::InjectChar(c);
    pm::KeyEvent f2;
    f2.virtualKey = pm::VK_F1 + 1;
    f2.scanCode = 60;
    pm::InjectKey(f2);
    EXPECT_EQ(RunMainMessageLoop(*session.in, session.lexer_errors.get()), 3);

    char text[64] = {};
    ASSERT_GT(NXGETTEXT(0, 20, 0, text), 0);
    EXPECT_EQ(std::string(text).substr(0, 10), "ab chello\n");
    ShutDownProgram(session);
    ClearProgramExitRequest();
}

}  // namespace
