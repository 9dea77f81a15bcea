#include "engine/editing/spelling/spell_buffer_walk.h"

#include <algorithm>
#include <limits>

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_word_walk.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

// The read cursor as a character source that ends at buffer offset `limit`.
class CursorSource : public SpellCharSource {
  public:
    explicit CursorSource(int64_t limit) : limit_(limit) {}
    int Peek() override {
        if (error_ != 0 || PosQOffset() >= limit_) return -1;
        const int c = PosPeekChar(0);
        if (c >= 0) return c;
        if (c != kPosEndOfBuffer) error_ = c;
        return -1;
    }
    void Advance() override {
        const int rc = PosSkip(1);
        if (rc == kPosEndOfBuffer) {
            limit_ = PosQOffset();  // the cursor stays at the end: nothing more to read
        } else if (rc != 0) {
            error_ = rc;
        }
    }
    int64_t Place() override { return PosQOffset(); }
    int error() const { return error_; }

  private:
    int64_t limit_;
    int error_ = 0;
};

}  // namespace

int CheckWordsFromLine(SpellChecker* checker, BlockCache& cache, TextStore& store,
                       const LinePosition& line, int64_t start_column, int64_t count,
                       std::string* word, std::string* replacement, int32_t size,
                       SpellBufferStop* stop) {
    const int64_t length = QueryLineLength(cache, false, line, store);
    if (length < 0) return int(length);
    if (start_column > length) {
        // A walk to the buffer's end goes on from the line's end (a cursor past the text);
        // a walk bounded by the line has nothing to read.
        if (count >= kSpellToLineEnd) return kErrNoMoreWords;
        start_column = length;
    }
    const int placed = PosGotoLineByte(cache, start_column, line, store);
    if (placed < 0) return placed;
    const int64_t start = PosQOffset();
    int64_t limit = std::numeric_limits<int64_t>::max();
    if (count == kSpellToLineEnd) {
        limit = start + (length - start_column);
    } else if (count >= 0) {
        limit = start + std::min(count, length - start_column);
    }
    CursorSource source(limit);
    int64_t place = 0;
    const int rc = WalkSpellWords(checker, &source, word, &place, replacement, size);
    if (source.error() != 0) return source.error();
    if (rc == kErrNoMoreWords) return rc;
    if (const int moved = PosGotoOffset(place); moved < 0 && moved != kPosEndOfBuffer) return moved;
    PosStorePosition(&stop->line);
    stop->line_number = PosQLineNumber();
    stop->column = PosQLineOffset();
    int32_t number = 0;
    PosQLineCounts(&stop->lines_passed, &number);
    return rc;
}

}  // namespace engine
