// libbeautify.so in the running program: a macro loads the library and formats a file into
// another file and a buffer (read through its view) into the current buffer, through the real
// engine's binding and argument marshalling; then a file whose parse fails is left as it was
// and the error comes back with its line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/program_session.h"
#include "desktop/objects/object_model_install.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/view_id.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "tests/program_launch.h"
#include "winsys/testing/png_io.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The start module: `bf_run` loads the library and formats the file `in` into `out` and the
// buffer of the view in the global bf_view into the current buffer; `bf_fail` formats `bad`
// over itself. Results and error texts are kept in globals.
std::string StartListing(const std::string& in, const std::string& out, const std::string& bad) {
    return R"(listing 1
entry defmain main
global bf_view
global st_file
global st_file_error
global st_buffer
global st_line
global st_bad
global st_bad_error
extern nxc_format 7
extern nxcf_iserror 0
extern nxcf_adjusted_linenum 0
proc main params 1
body
    push_short 0
    return
endproc
proc bf_run command
body
    push_str "beautify"
    load_dll 1
    push_str ")" +
           in + R"("
    push_short 0
    push_str ")" +
           out + R"("
    push_short 0
    push_short 0
    push_str "+si 2"
    push_short 0
    call 7 nxc_format
    store st_file
    call 0 nxcf_iserror
    store st_file_error
    push_str ""
    push_var bf_view
    push_str ""
    push_short 0
    push_short 3
    push_str "+bs 2"
    push_short 0
    call 7 nxc_format
    store st_buffer
    call 0 nxcf_adjusted_linenum
    store st_line
    return_void
endproc
proc bf_load command
body
    push_str "beautify"
    load_dll 1
    return_void
endproc
proc bf_fail command
body
    push_str ")" +
           bad + R"("
    push_short 0
    push_str ")" +
           bad + R"("
    push_short 0
    push_short 0
    push_str ""
    push_short 0
    call 7 nxc_format
    store st_bad
    call 0 nxcf_iserror
    store st_bad_error
    return_void
endproc
)";
}

class BeautifyInTheProgram : public ProgramTest {
  protected:
    // Starts the whole program on a start module assembled from `listing`, with the extension
    // libraries of this build where the macros load them from.
    void Launch(const std::string& listing) {
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(listing.c_str()));
        DrainMessages();
        ASSERT_EQ(SetEnvValue(EngineEnvironment(), "NORVEXBIN", NX_TEST_EXTENSION_DIR), 0);
        ASSERT_NE(CurrentWindow(), nullptr);
    }
    int32_t Global(const char* name) {
        const int32_t index = NXFINDINDEX(name, kNameGlobal);
        EXPECT_GT(index, 0) << name;
        return NXHVARGETI(NXGETVAR(index));
    }
    std::string GlobalText(const char* name) {
        const int32_t index = NXFINDINDEX(name, kNameGlobal);
        EXPECT_GT(index, 0) << name;
        const lstr* text = NXHVARGETLSTR(NXGETVAR(index));
        return text ? std::string(text->view()) : std::string();
    }
    std::string Text() {
        std::string text(4096, '\0');
        const int n = NXGETTEXT(0, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
    }
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(BeautifyInTheProgram, AMacroFormatsAFileAndABuffer) {
    InstallObjectModel();
    const std::string in = dir.File("in.c"), out = dir.File("out.c"), bad = dir.File("bad.c");
    std::ofstream(in, std::ios::binary) << "int f()\n{\nif(x){a;}\n}\n";
    std::ofstream(bad, std::ios::binary) << "x;\ncase 1: y;\n";
    ASSERT_NO_FATAL_FAILURE(Launch(StartListing(in, out, bad)));
    // The buffer to format, then an empty buffer that receives the result, each in a window.
    std::ofstream(dir.File("source.c"), std::ios::binary) << "if(x){a;\n\nb;}\n";
    ASSERT_EQ(NXLOADFILES(("+i " + dir.File("source.c")).c_str()), 0);
    DrainMessages();
    const int32_t source_view = QueryWindowViewId(CurrentWindow());
    ASSERT_EQ(NXLOADFILES(("+i +t " + dir.File("result.c")).c_str()), 0);
    DrainMessages();
    const int32_t view_index = NXFINDINDEX("bf_view", kNameGlobal);
    ASSERT_GT(view_index, 0);
    ASSERT_EQ(NXHVARSETI(NXGETVAR(view_index), source_view), 0);

    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "bf_run", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_file"), 0);
    EXPECT_EQ(GlobalText("st_file_error"), "");
    EXPECT_EQ(FileText(out), "int f()\n{\n  if (x) {\n    a;\n  }\n}\n");
    EXPECT_EQ(Global("st_buffer"), 0);
    // Inserted at the cursor of the new buffer, before its one empty line.
    EXPECT_EQ(Text(), "if (x)\n{\n   a;\n\n   b;\n}\n\n") << Text();
    EXPECT_EQ(Global("st_line"), 5);  // input line 3 (b;) is output line 5
    // As a person sees it: the formatted text in the result window, from its first line.
    NXTOP();
    RefreshScreen();
    DrainMessages();
    winsys::WritePng(::testing::TempDir() + "beautify_buffer_desktop.png",
                     winsys::CaptureDesktop());

    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "bf_fail", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_bad"), 0);
    EXPECT_EQ(GlobalText("st_bad_error"), "2 : Unexpected case");
    EXPECT_EQ(FileText(bad), "x;\ncase 1: y;\n");
}

// A class template whose head gives a default argument formats like any other class: the "="
// in the angle brackets is no assignment to align on. A raw string is copied as it stands,
// its braces, blanks and line starts included.
TEST_F(BeautifyInTheProgram, AClassTemplateAndARawStringFormat) {
    const std::string in = dir.File("vec.cc");
    std::ofstream(in, std::ios::binary)
        << "namespace geo {\ntemplate <typename T, int N = 3>\nclass Vec {\nT v[N];\n};\n}\n"
           "int f() {\nconst char* k = R\"x(a {\n  b; }  )\" c\n)x\";\nreturn 1;\n}\n";
    ASSERT_NO_FATAL_FAILURE(Launch(StartListing(in, dir.File("unused.cc"), in)));
    // bf_fail formats the file over itself after loading the library.
    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "bf_load", 0, true);
    ExecuteCommandInWindow(*session.in, CurrentWindow()->id, "bf_fail", 0, true);
    DrainMessages();
    EXPECT_EQ(Global("st_bad"), 0);
    EXPECT_EQ(GlobalText("st_bad_error"), "");
    EXPECT_EQ(FileText(in),
              "namespace geo {\n   template <typename T, int N = 3>\n"
              "   class Vec {\n      T v[N];\n   };\n}\n"
              "int f() {\n   const char* k = R\"x(a {\n  b; }  )\" c\n)x\";\n"
              "   return 1;\n}\n");
}

}  // namespace
