// The whole program prints: a macro command chooses "print to file" with a printer spec and
// prints the file it edits with a macro procedure as the print's callback, which writes down
// every call it gets.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/lstr.h"
#include "common/tests/temp_dir.h"
#include "desktop/frontend/tests/pdf_reader.h"
#include "desktop/frontend/windows/main_frame.h"
#include "engine/display/printing/print_state.h"
#include "engine/editing/macro_services.h"
#include "tests/program_launch.h"
#include "winsys/core/message_loop.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// "printit" sets the printer to the spec "TARGET" (the test puts a file's path there), then
// prints with the footer "%P/%N" and "on_print" as the callback, which appends "kind:a:b;" to
// the global "log".
constexpr char kStartListing[] = R"(listing 1
entry defmain main
global log = ""
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc on_print params 3 optional 2
default 2
    push_str ""
default 3
    push_str ""
body
    push_var log
    push_var 0
    concat
    push_str ":"
    concat
    push_var 1
    concat
    push_str ":"
    concat
    push_var 2
    concat
    push_str ";"
    concat
    store log
    push_short 0
    return
endproc
proc printit command
body
    push_str "TARGET"
    push_str "R"
    printer_setup 2
    drop
    push_str "quarterly"
    push_str ""
    push_funcptr on_print
    push_str ""
    push_str ""
    push_str "%P/%N"
    print 6
    push_short 0
    return
endproc
)";

class PrinterProgram : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string listing = kStartListing;
        listing.replace(listing.find("TARGET"), 6, pdf + ",not used");
        text_file = dir.File("report.txt");
        {
            std::ofstream out(text_file);
            for (int i = 1; i <= 130; ++i) out << "Report line " << i << "\n";
        }
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(listing.c_str(), {text_file}));
    }
    void TearDown() override {
        ProgramTest::TearDown();
        // Cairo and fontconfig keep the fonts they found in caches of their own.
        cairo_debug_reset_static_data();
        FcFini();
    }
    std::string Global(const char* name) {
        LstrWork text;
        Macros().GetVariableText(Macros().FindGlobalVariable(name), &text);
        return std::string(text.view());
    }
    const std::string pdf = dir.File("quarterly.pdf");
    std::string text_file;
};

TEST_F(PrinterProgram, AMacroPrintsToAFileWithItsCallbackToldOfEveryPage) {
    ASSERT_NE(MainFrame().host, nullptr);
    ASSERT_EQ(MainFrame().host->ExecuteInWindow(0, "printit"), 0);
    EXPECT_EQ(Printing().queue, pdf);
    EXPECT_FALSE(Printing().printing);
    // Told of the start (with the file's name), of each page in both passes (the number of
    // pages is 0 while counting), and of the end.
    EXPECT_EQ(Global("log"),
              "0:report.txt:;2:1:0;2:2:0;2:3:0;2:1:3;2:2:3;2:3:3;1::;");
    ASSERT_EQ(PdfPageCount(pdf), 3);
    EXPECT_NE(PdfPageText(pdf, 0).find("1/3"), std::string::npos);
    EXPECT_NE(PdfPageText(pdf, 2).find("Report line 130"), std::string::npos);
    EXPECT_TRUE(WritePdfPagePng(pdf, 0, ::testing::TempDir() + "printer_program_page1.png"));
}

}  // namespace
