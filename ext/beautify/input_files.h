// The beautifier's own files, through the common library's file functions (this library's copy):
// the input file it reads and the trace file it appends to. Kept apart from the API library's
// exports of the same names.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace beautify {

// Opens a file for reading: its handle, or the open error.
int OpenInputFile(const char* name);
// A reader over an open handle (the source is the handle, cast): the bytes read, 0 at the end
// or on an error.
int32_t ReadInputFile(void* source, char* destination, int32_t maximum);
void CloseInputFile(int handle);

// A reader over an open handle that reads the file in large blocks and hands them out in the
// pieces its caller asks for (the scanner asks for a few kilobytes at a time), so that a large
// input costs a few system calls. The handle stays the caller's, and so does the block's
// storage, which the caller can keep from one input to the next.
class BlockedFileInput {
  public:
    BlockedFileInput(int handle, std::vector<char>* block) : handle_(handle), block_(*block) {}
    // The reader callback (the source is the BlockedFileInput): the bytes copied, 0 at the end
    // or on an error.
    static int32_t Read(void* source, char* destination, int32_t maximum);

  private:
    static constexpr int32_t kBlockBytes = 1 << 18;
    int handle_;
    std::vector<char>& block_;  // sized on the first read
    int32_t at_ = 0, end_ = 0;  // the bytes of block_ not yet handed out
};
// Appends the line and a line end to `name` in the current directory, creating it when it is
// missing; never empties or removes it.
void AppendTraceLine(const char* name, std::string_view line);

}  // namespace beautify
