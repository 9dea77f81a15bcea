// Writing a buffer's text to an open file for a save, either block by block as stored or line
// by line with conversions (line ends, tabs, trailing blanks, imaginary lines, a final Ctrl-Z).
//
// The writer only reads the buffer: lines that the conversions change in the file are changed
// in the buffer by the save afterwards, once the file is safely written (ApplySavedLineChanges),
// so a failed save leaves the buffer exactly as it was. DecideLine is the one place that says
// what becomes of a line, for the file and for the buffer alike.
//
// What is written is handed to the disk's write-back as it goes (platform/os/os_write_back.h).
//
// Output goes out through the save file layer in pieces of at most 15000 bytes (falling back
// to 8000 and to a static 2000 bytes when memory is short); a block write writes each block
// with one call. Lines are never cut: a line that grows by tab expansion is written whole.
//
// A block write copies the unread chunks of the buffer's source file (the text the user has
// not touched) from that file straight to the output, runs of chunks that follow each other
// in the file at once: they never pass through the block cache, so a large file edited in one
// place is saved at the speed of a file copy and the cache keeps what the user works on.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/tab_stops.h"
#include "platform/os/os_write_back.h"

namespace engine {

struct TextStore;

struct SaveConversions {
    bool block_write = true;  // the chain's bytes as stored
    bool expand_tabs = false;
    bool compress_tabs = false;
    bool strip_blanks = false;
    bool translate = false;  // line ends become the output ones
    uint8_t out_first = 13;
    uint8_t out_last = 10;
    bool pair = true;
    bool given = true;
    bool drop_final_ctrl_z = false;  // a Ctrl-Z ending the text is not written
    bool append_ctrl_z = false;      // a Ctrl-Z is written after the text
    const TabStops* stops = nullptr;  // for tab expansion
};

// What becomes of one line (its text with its line-end bytes).
struct LineDecision {
    int64_t text_length = 0;  // bytes of text kept (trailing blanks stripped)
    uint8_t end[2] = {0, 0};  // the line end written
    int32_t end_length = 0;
    uint8_t old_end[2] = {0, 0};  // the line end the line has
    int32_t old_end_length = 0;
    bool changed = false;  // blanks were stripped or the line end is another
};

LineDecision DecideLine(const uint8_t* text, int64_t full_length, const TextStore& store,
                        const SaveConversions& c);

class SaveProgress;

// Output to a file through the save file layer, counting what was written and telling
// `progress` (when given) after every write.
class SaveOutput {
  public:
    explicit SaveOutput(int fd, SaveProgress* progress = nullptr);
    ~SaveOutput();
    SaveOutput(const SaveOutput&) = delete;
    SaveOutput& operator=(const SaveOutput&) = delete;
    int32_t Put(const uint8_t* bytes, int64_t count);
    // Writes `count` bytes with one call (after what is gathered).
    int32_t PutDirect(const uint8_t* bytes, int64_t count);
    // Appends `count` bytes of the open file `fd` from `offset` (after what is gathered), in
    // pieces so that progress is told as it goes. A file that ends early is -33, unless
    // `may_end_early`: then what the file has is written.
    int32_t PutFromFile(int fd, int64_t offset, int64_t count, bool may_end_early = false);
    int32_t Flush();

  private:
    void Wrote(int64_t count);

    int fd_;
    SaveProgress* progress_;
    uint8_t* buffer_;
    int64_t capacity_;
    int64_t used_ = 0;
    int64_t written_ = 0;
    WriteBackPacer write_back_;
    enum class Source : uint8_t { kHeap, kEvicting, kStatic } source_;
};

// Writes the whole text of the buffer as the conversions say. 0 or an error.
int32_t WriteBufferText(BufferRecord* buffer, const SaveConversions& c, SaveOutput* out);

// The buffer's last byte, -1 when it has no text.
int32_t BufferLastByte(TextStore& store);

// After a successful save to the buffer's own file: lines the conversions changed in the file
// are changed the same way in the buffer (stripped blanks; the new line end unless no line end
// was written at all) and keep their flags; with `clear_marks` every line loses its modified
// and inserted marks; with `reset_old_numbers` every line's old number becomes its number less
// the imaginary lines before it. Undo records every change. 0 or an error.
int32_t ApplySavedLineChanges(BufferRecord* buffer, const SaveConversions& c, bool clear_marks,
                              bool reset_old_numbers);

}  // namespace engine
