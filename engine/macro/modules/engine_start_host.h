// EngineStartHost: what the engine's start needs of the front end that starts it, the user-
// interface callbacks of the engine init record: handing the command line to an instance that
// already runs, message boxes, leaving the program, the screen size, font translations,
// reading ini sections (the ini reader belongs to the display layer, above the interpreter),
// the lexer color maps, letting the display scroll windows, the focus and this instance's
// server name.
//
// Without a front end a neutral host answers, so the engine starts headless. Every method is
// the front end's to define.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/macro/modules/default_colors.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The main window's geometry saved in the restore file ("SCREEN:" and eight numbers, then the
// state letter). Unless a restore line was found for this screen size, x, y, width and height
// are all kSystemPlacedGeometry: the window system places the window.
inline constexpr int32_t kSystemPlacedGeometry = 0x7FFFFFFF;
struct ScreenGeometry {
    int32_t x = kSystemPlacedGeometry, y = kSystemPlacedGeometry;
    int32_t width = kSystemPlacedGeometry, height = kSystemPlacedGeometry;
    int32_t icon_x = 0, icon_y = 0;
    char state_letter = 0;  // 'N', 'I' or 'M'; 0 when none was restored
};

class EngineStartHost {
  public:
    virtual ~EngineStartHost() = default;
    // Hands the command line to a running instance; non-zero when one took it.
    virtual int32_t ForwardCommandLine(std::string_view line) = 0;
    // An error that stopped or hindered the start, in a message box (%s1 already set).
    virtual void ShowErrorMessage(int32_t status) = 0;
    // A text the user must read (what the start did to a file), in a message box with the
    // caption.
    virtual void ShowNotice(std::string_view caption, std::string_view text) = 0;
    // A Yes/No question in a message box with the caption; true for Yes. Without a window
    // system: No.
    virtual bool AskYesNo(std::string_view caption, std::string_view text) = 0;
    // What the start found to tell the user (the boxes of ShowNotice and AskYesNo): a host
    // with windows keeps `tell` and runs it once its main window is up; one without runs it
    // at once.
    virtual void TellOnceShown(std::function<void()> tell) = 0;
    // The program ends with the code (the front end decides when).
    virtual void ExitEditor(int32_t code) = 0;
    virtual void GetScreenSize(int32_t* width, int32_t* height) = 0;
    // A font translation row: table 0 screen fonts, 1 printer fonts, 2 screen translations;
    // sizes in tenths of a point.
    virtual void AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                                    std::string_view face2, int32_t size2) = 0;
    // The non-comment lines of the section of the ini text, in order.
    virtual std::vector<std::string> IniSectionLines(std::string_view ini,
                                                     std::string_view section) = 0;
    // Options changed at start: what depends on them is refreshed.
    virtual void RefreshAfterOptionChange() = 0;
    // The display's color pool; null while there is none (headless).
    virtual ColorPoolSink* ColorPool() = 0;
    // True while the program has the focus.
    virtual bool AppHasFocus() = 0;
    // The color-pool entry that lexer color slot `slot` of main text, or of embedded-language
    // text, is drawn in.
    virtual void SetLexerColorMap(int32_t slot, int32_t color) = 0;
    virtual void SetEmbeddedColorMap(int32_t slot, int32_t color) = 0;
    // The engine has started far enough that what the windows show is worth moving: from now
    // on the display may scroll a window's rows instead of repainting them.
    virtual void EnableWindowScrolling() = 0;
    // The main frames are to be made with the restored geometry, before the engine's buffers and
    // start macros.
    virtual void CreateMainFrames(const ScreenGeometry& geometry) = 0;
    // This instance's server name (its unique title); empty while it has none.
    virtual std::string ServerName() = 0;
};

}  // namespace engine
