// The command-line control as the engine sees it: its text and selection live in the front
// end, which installs an implementation at start. Without one the command line is empty and
// setting it does nothing.
//
// Text fields (the command line's record and text boxes) are also reached by object: the
// command line's operations may go to the host that supplies the command line, a text box's
// always go to its own field. Selections are 1-based: start is the anchor, end the caret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

class CommandLineControl {
  public:
    virtual ~CommandLineControl() = default;
    virtual std::string Text() = 0;
    // Sets the text and selects start..end (-1: no selection).
    virtual void SetText(std::string_view text, int32_t start, int32_t end) = 0;

    // The same for a text-field object (a host with only the command line hands these to the
    // methods above).
    virtual std::string FieldText(const WindowRecord* /*field*/) = 0;
    virtual void SetFieldText(const WindowRecord* /*field*/, std::string_view text, int32_t start,
                              int32_t end) = 0;
    virtual void FieldSelection(const WindowRecord* /*field*/, int32_t* start, int32_t* end) = 0;
    virtual void SelectInField(const WindowRecord* /*field*/, int32_t /*start*/,
                               int32_t /*end*/) = 0;
    // The host's own text of the command line (at most 1024 bytes) and the text it is handed;
    // a text box has none.
    virtual std::string HostText(const WindowRecord* /*field*/) = 0;
    virtual int32_t SetHostText(const WindowRecord* /*field*/, std::string_view /*text*/) = 0;
    // The window id the command line's host names to return the focus to; 0 for none.
    virtual int32_t HostWindow() = 0;
};

// Installs the control (null: none); the previous one.
CommandLineControl* InstallCommandLineControl(CommandLineControl* control);

std::string GetCmdLineText();
void SetCmdLineText(std::string_view text, int32_t start, int32_t end);

// By object. SetCmdLineText selects start..end only when start > 0 (an end below 0 takes the
// start). GetCmdLineSelection answers the start; without a control both ends are 1.
std::string GetCmdLineText(const WindowRecord* field);
void SetCmdLineText(const WindowRecord* field, std::string_view text, int32_t start,
                    int32_t end);
int32_t GetCmdLineSelection(const WindowRecord* field, int32_t* start, int32_t* end);
void SetCmdLineSelection(const WindowRecord* field, int32_t start, int32_t end);
// The host's text into a 1024-byte buffer (cut to 1024 bytes); empty without a host.
std::string GetCmdLineTextInto(const WindowRecord* field);
// Hands the text to the host; its answer, 0 without a host.
int32_t SetCmdLinePrompt(const WindowRecord* field, std::string_view text);
// The window the command line's host returns the focus to; 0 for none.
int32_t GetCmdLineHostWindow();

}  // namespace engine
