// The editor's clipboard text on X's CLIPBOARD selection, both ways.
//
// The editor's text is bytes, UTF-8 where valid. Owner side: the bytes last published are offered
// as UTF8_STRING, TEXT and text/plain;charset=utf-8 with each byte that starts no valid sequence
// replaced by U+FFFD (the buffer keeps its bytes; only what other programs receive is mended),
// and as STRING in ISO-8859-1 ("?" for what that set lacks); TARGETS lists them. A reply larger
// than one chunk goes out incrementally (INCR): the requestor deletes the property, the next
// chunk follows, and an empty chunk ends the transfer. Requestor side: the owner's text is asked
// for as UTF8_STRING, else text/plain;charset=utf-8, else STRING (converted from ISO-8859-1 to
// UTF-8), read in one piece or incrementally; UTF-8 arrives byte for byte as it was sent. While
// waiting for the owner, the requests of other programs are answered and every other event
// stays queued for the loop.
//
// The stand-in's private formats (the registered ones, such as the editor's selection
// description and its copied form controls) travel to other editor processes as private
// targets of their own: the target "NORVEX_FORMAT:" followed by the format's name in capitals
// (format names compare without regard to case), its bytes as they are, of the target's own
// type. They are offered beside the text (TARGETS lists them) or alone; a requestor asks the
// owner's TARGETS and fetches those of the names it knows.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winsys/base/display_backend.h"

namespace winsys {

class X11Selection {
  public:
    // `window` is the backend's own unmapped window: the selection's owner and requestor.
    X11Selection(Display* display, Window window);
    // Offers the content to other programs from now on (the text as bytes, UTF-8 where valid).
    void Publish(const SharedClipboard& content, Time time);
    // Offers nothing any more (when the clipboard is still ours).
    void Withdraw();
    // Another program's clipboard: its text (UTF-8) and those of the private formats named
    // that it offers; false when the clipboard is ours, holds neither, or the owner does not
    // answer within a short time.
    bool Fetch(const std::vector<std::string>& private_names, SharedClipboard* content, Time time);
    // The target a private format travels under.
    Atom PrivateTarget(std::string_view name);
    // The bytes another program's `selection` gives converted to `target` (read in one piece or
    // incrementally); false when no other program owns it or the owner does not answer.
    bool FetchTarget(Atom selection, Atom target, Time time, std::string* data);
    // Handles the selection events among the backend's events; false for any other event.
    bool HandleEvent(const XEvent& event);
    // Incoming and outgoing transfers give up after this long without progress.
    static constexpr std::chrono::milliseconds kPatience{2000};

  private:
    struct Outgoing {  // an incremental reply under way
        Window requestor;
        Atom property;
        Atom type;
        std::string data;
        size_t sent = 0;
        std::chrono::steady_clock::time_point last;
    };
    void Answer(const XSelectionRequestEvent& request);
    bool Convert(Atom target, Atom* type, std::string* data) const;
    void SendNextChunk(Outgoing& out);
    // Waits for an event `wanted` accepts, answering selection traffic meanwhile.
    bool Await(bool (*wanted)(const XEvent&, const X11Selection&), XEvent* out);
    bool ReadProperty(std::string* data, Atom* type);
    bool ReadIncrementally(std::string* data);
    // Asks the owner of the clipboard for `target` into our property; the answer's property
    // (None when refused), false when none came.
    bool Request(Atom target, Time time, Atom* answered);
    // The owner's text in the first text target it gives.
    bool FetchText(std::string* utf8, Time time);
    // The owner's TARGETS; false when it gives none.
    bool FetchTargets(Time time, std::vector<Atom>* targets);
    bool IsPrivateTarget(Atom target, const std::string** bytes) const;

    Display* display_;
    Window window_;
    Atom clipboard_, targets_, utf8_, text_, plain_utf8_, incr_, property_;
    bool owned_ = false;
    bool has_text_ = false;
    std::string text_bytes_;
    std::vector<std::pair<Atom, std::string>> private_;  // target, bytes
    size_t chunk_;
    std::vector<Outgoing> outgoing_;
    std::map<std::string, Atom> private_targets_;  // by the name in capitals
};

}  // namespace winsys
