// The whole program reads the font, printer and screen translations of its ini file at start,
// and the fonts it then chooses follow them: a screen font through the font table (as every
// window and the status line realise theirs), a printer font through the printer layer, and a
// printer font shown on the screen through the screen translations.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/windows/main_frame.h"
#include "engine/display/printing/print_state.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/modules/default_fonts.h"
#include "tests/program_launch.h"
#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/session_start.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
)";

// The realised face and size (tenths of a point) of a font-table key.
std::string Chosen(const char* face, int32_t points, uint32_t style = 0) {
    FontKey key;
    std::strncpy(key.face, face, sizeof key.face - 1);
    key.size = points;
    key.style = style;
    key.charSet = 1;
    const winsys::FontAttrs* attrs = GetFontAttrs(FindOrAddFont(key));
    return attrs == nullptr ? "(none)" : attrs->face;
}

class IniFontTranslations : public WinsysTest {
  protected:
    // Starts the program with the ini text in its configuration directory.
    void Launch(const std::string& ini) {
        if (!ini.empty()) std::ofstream(dir.File("norvex.ini")) << ini;
        const std::string start_file = WriteStartModule(dir, kStartListing);
        ASSERT_FALSE(start_file.empty());
        session = std::make_unique<ProgramSession>();
        launch = std::make_unique<ProgramLaunch>();
        launched = true;
        ASSERT_EQ(LaunchProgram(*session, *launch, dir,
                                {dir.File("nx"), "-q", "+new", "-x", start_file}),
                  -1);
        ASSERT_NE(session->frame, 0u);
    }
    // Shuts the program down (which ends the window system with it).
    void ShutDown() {
        if (launched) EndLaunchedProgram(*session);
        launched = false;
        session.reset();
        launch.reset();
    }
    void TearDown() override {
        ShutDown();
        ResetDefaultFonts();
        WinsysTest::TearDown();
        cairo_debug_reset_static_data();
        FcFini();
    }
    // Two scalable faces of this machine other than what "Courier" becomes by itself.
    bool PickTargets(std::string* first, std::string* second) {
        std::vector<std::string> faces = winsys::QueryOutlineFaces();
        const std::string untranslated = Chosen("Courier", 10);
        std::erase_if(faces, [&](const std::string& f) {
            return f == untranslated || f.size() >= 31 || f.find(',') != std::string::npos;
        });
        if (faces.size() < 2) return false;
        *first = faces[0];
        *second = faces[1];
        return true;
    }
    TempDir dir;
    std::unique_ptr<ProgramLaunch> launch;
    std::unique_ptr<ProgramSession> session;
    bool launched = false;
};

TEST_F(IniFontTranslations, TheIniFileChangesTheFontsChosen) {
    std::string screen_face, printer_face;
    if (!PickTargets(&screen_face, &printer_face)) GTEST_SKIP() << "too few scalable faces here";
    ResetFontTable();  // what PickTargets realised belongs to no program
    Launch("[environment]\nNXFACE=" + screen_face +
           "\n[font translations]\nCourier,10=%NXFACE%,14\n"
           "[printer translations]\nCourier,10=" + printer_face + ",12\n"
           "[Screen translations]\nHelv,0=" + printer_face + ",0\n");
    if (HasFatalFailure()) return;
    // A screen font: the row's face at its size, for the exact size only.
    EXPECT_EQ(Chosen("Courier", 10), screen_face);
    EXPECT_NE(Chosen("Courier", 11), screen_face) << "the row is for 10 points";
    // The status line asked for Courier at 10 points realises the translated face; a person can
    // look at it.
    ASSERT_EQ(NXSETDEFAULTFONT(kStatusLineFontNumber, "Courier", 100, 0, 1), 0);
    const winsys::FontAttrs* status = GetFontAttrs(NXGUIQSTATUSHFONT());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->face, screen_face);
    NXMESSAGE("Translated: Courier 10 shown as the ini file says");
    DrainMessages();
    winsys::DumpWindowPng(session->frame,
                          ::testing::TempDir() + "ini_font_translation_status_line.png");
    // A printer font goes through the printer translations only.
    ASSERT_NE(Printing().host, nullptr);
    std::string face = "Courier";
    int32_t size = 10;
    Printing().host->TranslatePrintFont(&face, &size);
    EXPECT_EQ(face, printer_face);
    EXPECT_EQ(size, 12);
    // A printer font shown on the screen goes through the screen translations.
    EXPECT_EQ(Chosen("Helv", 8, kFontStylePrinter), printer_face);
}

// Without an ini file nothing is translated, and a second start in the same process does not
// keep the first one's rows.
TEST_F(IniFontTranslations, WithoutTheIniFileNothingIsTranslated) {
    std::string screen_face, printer_face;
    if (!PickTargets(&screen_face, &printer_face)) GTEST_SKIP() << "too few scalable faces here";
    ResetFontTable();
    Launch("[font translations]\nCourier,10=" + screen_face + ",14\n");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Chosen("Courier", 10), screen_face);
    ShutDown();
    std::remove(dir.File("norvex.ini").c_str());
    winsys::InitOptions o;
    o.width = 640;
    o.height = 480;
    ASSERT_TRUE(winsys::Initialize(std::move(o)));
    Launch("");
    if (HasFatalFailure()) return;
    EXPECT_NE(Chosen("Courier", 10), screen_face);
}

}  // namespace
