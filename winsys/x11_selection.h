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
// Private formats of the stand-in never reach X.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

class X11Selection {
  public:
    // `window` is the backend's own unmapped window: the selection's owner and requestor.
    X11Selection(Display* display, Window window);
    // Offers the bytes to other programs from now on.
    void Publish(std::string_view bytes, Time time);
    // Offers nothing any more (when the clipboard is still ours).
    void Withdraw();
    // Another program's clipboard text; false when the clipboard is ours, empty, or the owner
    // does not answer within a short time.
    bool Fetch(std::string* utf8, Time time);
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

    Display* display_;
    Window window_;
    Atom clipboard_, targets_, utf8_, text_, plain_utf8_, incr_, property_;
    bool owned_ = false;
    std::string text_bytes_;
    size_t chunk_;
    std::vector<Outgoing> outgoing_;
};

}  // namespace pm
