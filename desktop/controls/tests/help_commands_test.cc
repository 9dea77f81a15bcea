// Macro commands and named properties of a help viewer, the text it copies, and its options
// file: font translations, the scale and the query defaults.
#include "desktop/controls/helpview/help_commands.h"

#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_options.h"
#include "desktop/controls/helpview/help_selection.h"
#include "desktop/controls/tests/help_viewer_fixture.h"
#include "winsys/core/clipboard.h"

namespace desktop {

namespace {

std::string Property(HelpViewState& s, const char* name) {
    return GetHelpProperty(s, name, 1024);
}

// The clipboard's text as bytes, including the closing zero that the copy commands store, which is
// why the expected strings below end in '\0'. Gives an empty string when the clipboard cannot be
// opened or holds no text. The bytes are copied before the clipboard is closed.
std::string ClipboardText() {
    std::string out;
    if (!winsys::OpenClipboard(0)) return out;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (winsys::QueryClipboardData(winsys::CF_TEXT, &data, &size)) out.assign(data, data + size);
    winsys::CloseClipboard();
    return out;
}

TEST_F(HelpViewer, CommandsMoveBetweenTopicsAndScroll) {
    HelpFileWriter w = HelpSample();
    // The contents entry is a keyword and not a topic number, so the "contents" command below
    // lands on topic 1 and not on the first topic.
    w.contents = 1;  // keyword "edit"
    std::string many;
    // Forty rows make topic 2 taller than the window, so the scrolling commands have somewhere to
    // go.
    for (int i = 0; i < 40; ++i) many += "row " + std::to_string(i) + "\n";
    w.topics[2].text = many;
    const std::string path = Open(w);
    EXPECT_EQ(Property(*state, "file"), "");  // nothing until a topic is shown
    EXPECT_EQ(RunHelpCommand(*state, "NEXTTOPIC", ""), 0);
    // Moving on needs a topic to start from: with none shown the index stays -1, though the
    // command still answers 0.
    EXPECT_EQ(state->current_topic, -1);
    EXPECT_EQ(RunHelpCommand(*state, "contents", ""), 0);
    EXPECT_EQ(state->current_topic, 1);
    EXPECT_EQ(Property(*state, "file"), path);
    EXPECT_EQ(Property(*state, "TOPIC"), "Editing");
    // An unknown property name gives this message as its value, so a caller cannot tell it from a
    // real value by type.
    EXPECT_EQ(Property(*state, "title"), "Invalid argument string");
    EXPECT_EQ(Property(*state, "noftopics"), "3");
    EXPECT_EQ(Property(*state, "offset"), "0");
    RunHelpCommand(*state, "nexttopic", "");
    EXPECT_EQ(Property(*state, "topicindex"), "2");
    RunHelpCommand(*state, "nexttopic", "");  // the last: stays
    EXPECT_EQ(state->current_topic, 2);
    RunHelpCommand(*state, "bottom", "");
    EXPECT_EQ(HelpVerticalPosition(*state), state->v_max);
    EXPECT_NE(Property(*state, "offset"), "0");
    RunHelpCommand(*state, "top", "");
    EXPECT_EQ(HelpVerticalPosition(*state), 0);
    RunHelpCommand(*state, "scrolldown", "");
    EXPECT_GT(HelpVerticalPosition(*state), 0);
    // From topic 2 the three calls go to 1, to 0, and then stay at 0.
    RunHelpCommand(*state, "prevtopic", "");
    RunHelpCommand(*state, "prevtopic", "");
    RunHelpCommand(*state, "prevtopic", "");  // topic 0: stays
    EXPECT_EQ(state->current_topic, 0);
    // An unknown command is ignored and also answers 0, so the result does not show whether a
    // command exists.
    EXPECT_EQ(RunHelpCommand(*state, "no such command", ""), 0);
    // The first command picks the next link in topic 0 and the second follows it, to topic 1.
    RunHelpCommand(*state, "nextht", "");
    RunHelpCommand(*state, "gotoht", "");
    EXPECT_EQ(state->current_topic, 1);
    EXPECT_EQ(Property(*state, "selactive"), "0");
}

TEST_F(HelpViewer, CopyGivesTheLaidOutOrTheSourceText) {
    HelpFileWriter w = HelpSample();
    // A code runs from the 0x01 byte to the next space, and a doubled 0x01 stands for one literal
    // byte. The string is split after each \x01 because a hex escape takes in all the hex digits
    // that follow, and "c1" would become part of it.
    w.topics = {{"Copy", "\x01" "c1 Title\x01" "c0 \nA paragraph long enough to wrap over more than "
                         "one line of this narrow window.\nLast\x01\x01 line.\n"}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    // The source has three lines, so more than three means that the paragraph was wrapped. Without
    // a wrap the two copied forms would have the same line breaks.
    ASSERT_GT(state->lines.size(), 3u);
    // With no selection "copy" takes the whole topic; "N" the source without codes.
    EXPECT_EQ(RunHelpCommand(*state, "copy", "N"), 0);
    // Each line end of the source becomes CR LF, while the places where the window wrapped the
    // paragraph leave no trace.
    EXPECT_EQ(ClipboardText(), std::string("Title\r\nA paragraph long enough to wrap over more "
                                           "than one line of this narrow window.\r\nLast\x01 "
                                           "line.\r\n") + '\0');
    // The laid-out form ends every line: the soft-wrapped ones get CR LF too.
    RunHelpCommand(*state, "copyall", "");
    const std::string laid_out = ClipboardText();
    size_t breaks = 0;
    for (size_t at = laid_out.find("\r\n"); at != std::string::npos;
         at = laid_out.find("\r\n", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, state->lines.size());
    // A selection copies only its part.
    const std::string text(state->text.data(), size_t(state->text_length));
    // The selection is a pair of offsets into the laid-out text, and the end is not included: it
    // is the position of the space after the word.
    SetHelpSelection(*state, int32_t(text.find("paragraph")), int32_t(text.find(" long")));
    RunHelpCommand(*state, "copy", "");
    EXPECT_EQ(ClipboardText(), std::string("paragraph") + '\0');
    RunHelpCommand(*state, "deselect", "");
    EXPECT_EQ(Property(*state, "selactive"), "0");
}

TEST_F(HelpViewer, OptionsFileTranslatesFontsAndSetsTheScale) {
    const std::string ini = HelpTestPath("options.ini");
    {
        FILE* f = std::fopen(ini.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // A rule reads style, face, size = new face, new size. The lines mix blanks around the
        // separators with none and vary the case of section names, and the file ends in a 0x1A
        // end-of-file mark, all of which the reader has to accept.
        std::fputs("; help options\n"
                   "[help font translations 10]\n"
                   "Body, Helv, 0 = Courier, 0\n"
                   "Title,Tms Rmn,100=Helv,180\n"
                   "[help font translations 12]\n"
                   "Wide,Helv,0=System Monospaced,0\n"
                   "[Help Printer translations]\n"
                   "Print,Helv,0=Times,120\n"
                   "[help options]\n"
                   "Scale Mul=3\n"
                   "ShowWordsThat=2\n"
                   "\x1a",
                   f);
        std::fclose(f);
    }
    Open(HelpSample());
    ASSERT_EQ(RunHelpCommand(*state, "inifile", ini), 0);
    // The desktop is 1024 pixels wide: only the "10" section is the screen's.
    ASSERT_EQ(state->translations[0].size(), 2u);
    // List 0 holds the screen's rules and list 1 the printer's.
    ASSERT_EQ(state->translations[1].size(), 1u);
    EXPECT_EQ(state->scale_mul, 3);
    EXPECT_EQ(state->scale_div, 1);
    EXPECT_TRUE(state->scale_set);
    EXPECT_EQ(state->show_words_that, 2);
    // A size of 0 on the left matches every size, and a 0 on the right keeps the size asked for.
    // Faces match in any case. The second row stays Helv although another rule turns Helv into
    // Courier: a translated font is not looked up again.
    const struct {
        const char* face;
        int32_t size;
        bool printer;
        const char* new_face;
        int32_t new_size;
    } cases[] = {
        {"helv", 100, false, "Courier", 100},  // any size, the size kept
        {"Tms Rmn", 100, false, "Helv", 180},
        {"Tms Rmn", 120, false, "Tms Rmn", 120},  // another size: untouched
        {"Helv", 80, true, "Times", 120},
        {"Courier", 80, false, "Courier", 80},
    };
    for (const auto& c : cases) {
        // The call changes face and size in place, so each case works on copies.
        std::string face = c.face;
        int32_t size = c.size;
        TranslateHelpFont(*state, c.printer, &face, &size);
        EXPECT_EQ(face, c.new_face) << c.face;
        EXPECT_EQ(size, c.new_size) << c.face;
    }
    // A missing file changes nothing.
    EXPECT_NE(ReadHelpOptions(*state, ini + ".missing"), 0);
    EXPECT_EQ(state->translations[0].size(), 2u);
}

TEST_F(HelpViewer, FontStyleChangesScreenTranslationsAndTheScale) {
    Open(HelpSample());
    // Both rules turn Helv into itself. They are there so that the style has an entry in each list
    // for the command to change.
    AddHelpFontTranslation(*state, false, "Help Default", "Helv", 0, "Helv", 0);
    AddHelpFontTranslation(*state, true, "Help Default", "Helv", 0, "Helv", 0);
    ComputeHelpScale(*state);
    const int32_t mul = state->scale_mul;
    EXPECT_GT(mul, 1);
    EXPECT_TRUE(state->scale_div == 900 || state->scale_div == 4600);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    // The argument is a style name, matched in any case, then the new face and the new size.
    EXPECT_EQ(RunHelpCommand(*state, "fontstyle", "help default,Courier,100"), 0);
    EXPECT_EQ(state->translations[0][0].new_face, "Courier");
    EXPECT_EQ(state->translations[0][0].new_size, 100);
    EXPECT_EQ(state->translations[1][0].new_face, "Helv");  // the printer's stay
    // The font of the style follows the changed rule at once, so no font chosen earlier is still
    // in use.
    EXPECT_EQ(GetHelpStyleFont(*state, 0).attrs.face, "Courier");
    // The topic shown still has its laid-out lines after the font change.
    EXPECT_FALSE(state->lines.empty());
}

}  // namespace

}  // namespace desktop
