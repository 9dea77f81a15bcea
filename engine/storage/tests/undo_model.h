// A plain model buffer for testing the undo log: lines in a vector of strings, a cursor, and
// editing primitives that record their inverses exactly as the line engine does (same recorders,
// same points). It implements the host interfaces the replay uses, so a script of edits can be
// recorded, undone and redone against it with the real log, its blocks spilled by a tiny cache.
//
// Line 0 is the top-of-file pseudo line "\n"; every other line keeps its line end, except a last
// line without one. Points follow the storage rules: the offset of the nearest line at or above
// with text, and the number of empty lines between.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/undo_recorders.h"
#include "engine/storage/testing/undo_recorders_testing.h"
#include "engine/storage/undo_state.h"

namespace engine {

// Three parallel vectors hold the lines: text, flags and old line numbers, with one entry for each
// line. The primitives call a recorder on the log and change the vectors only when it succeeds;
// InsertLine and InsertLines change first and record after. The UndoBuffer overrides turn a point
// into a line index with GotoPoint and then mostly run the same primitives, so a replay records
// the inverse of what it does as it goes. The UndoView overrides expose and restore the cursor.
class UndoModel : public UndoBuffer, public UndoView {
  public:
    struct Cursor {
        int32_t line = 1;
        int32_t column = 0;
        int32_t row = 0;
        int32_t left_edge = 0;
        bool operator==(const Cursor&) const = default;
    };

    UndoModel(BlockCache* cache, std::vector<std::string> lines) {
        InitUndoLog(&log_, cache, &store_);
        store_.first_line_end = store_.last_line_end = '\n';
        text_.push_back("\n");
        for (auto& line : lines) text_.push_back(std::move(line));
        flags_.assign(text_.size(), 0);
        old_numbers_.assign(text_.size(), 0);
        for (size_t i = 0; i < text_.size(); ++i) old_numbers_[i] = int32_t(i);
    }
    ~UndoModel() override { FreeUndoChain(log_); }

    // ---- State the tests compare.
    const std::vector<std::string>& lines() const { return text_; }
    const std::vector<uint32_t>& flags() const { return flags_; }
    const Cursor& cursor() const { return cursor_; }
    Cursor& cursor() { return cursor_; }
    int32_t last() const { return int32_t(text_.size()) - 1; }
    int32_t rows = 40;  // window height
    // Counts the calls of RestoreCursor whose point named no line, so that a test can see a
    // failure the replay may not pass on.
    int32_t restore_errors = 0;

    // ---- Points.
    int64_t Offset(int32_t line) const {
        int64_t offset = -1;
        for (int32_t i = 0; i < line; ++i) offset += int64_t(text_[i].size());
        return offset;
    }
    TextPoint PointOf(int32_t line) const {
        int32_t down = 0;
        while (line > 0 && text_[line].empty()) {
            --line;
            ++down;
        }
        return {Offset(line), down};
    }
    // The line a point names; -2026 when it names none.
    int GotoPoint(TextPoint p, int32_t* line) const {
        // The inverse of PointOf: finds the line whose bytes contain the offset, then steps `down`
        // lines further. Empty lines span no bytes and so never match by offset.
        int32_t found = -1;
        if (p.offset == -1) {
            found = 0;
        } else {
            int64_t offset = 0;
            for (int32_t i = 1; i <= last(); ++i) {
                int64_t length = int64_t(text_[i].size());
                if (p.offset >= offset && p.offset < offset + length) {
                    found = i;
                    break;
                }
                offset += length;
            }
            if (found < 0 && p.offset == offset) found = last();
        }
        if (found < 0 || p.down < 0 || found + p.down > last()) return -2026;
        *line = found + p.down;
        return 0;
    }

    // ---- Editing primitives (what the line engine offers), each recording its inverse.
    int InsertLine(int32_t after, const std::string& text) {
        if (after >= 1 && !EndsLine(after)) {
            int rc = InsertText(after, int32_t(text_[after].size()), "\n");
            if (rc < 0) return rc;
        }
        text_.insert(text_.begin() + after + 1, text + "\n");
        flags_.insert(flags_.begin() + after + 1, 0x800);
        old_numbers_.insert(old_numbers_.begin() + after + 1, 0);
        if (cursor_.line > after) ++cursor_.line;
        modified_ = true;
        // Recorded once the line is in; the point names the line before it, which the insertion
        // does not move.
        return RecordInsertedLines(log_, PointOf(after));
    }

    // Needs first >= 1, since the record is placed by the line before the deleted ones.
    int DeleteLines(int32_t first, int32_t count) {
        // The images point into these strings, so the copies must stay in place until the recorder
        // has returned.
        std::vector<std::string> copies(text_.begin() + first, text_.begin() + first + count);
        std::vector<UndoLineImage> images;
        for (int32_t i = 0; i < count; ++i) {
            images.push_back({flags_[first + i], uint16_t(old_numbers_[first + i] >> 9),
                              reinterpret_cast<const uint8_t*>(copies[i].data()),
                              int32_t(copies[i].size())});
            // An old number is stored in two parts: the low 9 bits in the top of the flags word,
            // the rest in the 16-bit field. For 1000 that is 488 and 1, and 1 << 9 | 488 gives
            // 1000 again. This works only while line flags stay within the low 23 bits.
            images.back().flags |= uint32_t(old_numbers_[first + i] & 0x1FF) << 23;
        }
        int rc = RecordDeletedLines(log_, PointOf(first - 1), images.data(), count);
        if (rc < 0) return rc;
        text_.erase(text_.begin() + first, text_.begin() + first + count);
        flags_.erase(flags_.begin() + first, flags_.begin() + first + count);
        old_numbers_.erase(old_numbers_.begin() + first, old_numbers_.begin() + first + count);
        if (cursor_.line >= first + count) {
            cursor_.line -= count;
        } else if (cursor_.line >= first) {
            cursor_.line = first <= last() ? first : last();
        }
        modified_ = true;
        return 0;
    }

    int InsertText(int32_t line, int32_t column, const std::string& text) {
        std::string& s = text_[line];
        // A column past the end or an empty text is no edit: it returns 0, records nothing and
        // leaves the modified flag alone.
        if (column > int32_t(s.size()) || text.empty()) return 0;
        // The record takes the length and flags from before the edit, so it must come before the
        // insertion and before 0x400 is set. Columns count from 0 here and from 1 in the recorder.
        int rc = RecordReplacedText(log_, Offset(line), PointOf(line - 1), int32_t(s.size()),
                                    column + 1, nullptr, 0, int32_t(text.size()), flags_[line]);
        if (rc < 0) return rc;
        s.insert(size_t(column), text);
        flags_[line] |= 0x400;
        modified_ = true;
        return 0;
    }

    int DeleteText(int32_t line, int32_t column, int32_t count) {
        std::string& s = text_[line];
        if (column + count > int32_t(s.size()) || count == 0) return 0;
        // The removed bytes are copied out because the record needs them.
        std::string old = s.substr(size_t(column), size_t(count));
        int rc = RecordReplacedText(log_, Offset(line), PointOf(line - 1), int32_t(s.size()),
                                    column + 1, reinterpret_cast<const uint8_t*>(old.data()), count,
                                    0, flags_[line]);
        if (rc < 0) return rc;
        s.erase(size_t(column), size_t(count));
        flags_[line] |= 0x400;
        modified_ = true;
        return 0;
    }

    // Replaces the line's text, keeping its line end.
    int ReplaceLine(int32_t line, const std::string& text) {
        std::string old = text_[line];
        // The line end is left out of the replaced part: "abc\n" has size 4 and replaces 3 bytes,
        // so the new text "x" gives "x\n".
        int32_t replaced = int32_t(old.size()) - (EndsLine(line) ? 1 : 0);
        int rc = RecordLineReplace(log_, Offset(line), PointOf(line - 1), int32_t(old.size()),
                                   reinterpret_cast<const uint8_t*>(old.data()), replaced,
                                   reinterpret_cast<const uint8_t*>(text.data()),
                                   int32_t(text.size()), flags_[line]);
        if (rc < 0) return rc;
        text_[line] = text + old.substr(size_t(replaced));
        flags_[line] |= 0x400;
        modified_ = true;
        return 0;
    }

    // Splits the line at the column: the rest becomes a new line after it (no line end is
    // added to the first part).
    int SplitAt(int32_t line, int32_t column, uint32_t new_flags) {
        // Two records are made, the first line's old flags and the split itself, because the split
        // also sets 0x400 on that line.
        int rc = RecordLineFlags(log_, PointOf(line - 1), flags_[line]);
        if (rc == 0) rc = RecordLineSplit(log_, PointOf(line - 1));
        if (rc < 0) return rc;
        // Splitting "abcd\n" at 2 gives "ab" and "cd\n". Column 0 or the full size leaves an empty
        // line, which points then reach through `down`. A column beyond the size would make substr
        // throw, so callers check it.
        std::string rest = text_[line].substr(size_t(column));
        text_[line].erase(size_t(column));
        flags_[line] |= 0x400;
        text_.insert(text_.begin() + line + 1, rest);
        flags_.insert(flags_.begin() + line + 1, new_flags);
        old_numbers_.insert(old_numbers_.begin() + line + 1, 0);
        if (cursor_.line > line) ++cursor_.line;
        modified_ = true;
        return 0;
    }

    // Appends the next line to this one as it is (line end kept).
    int JoinNext(int32_t line) {
        int rc = RecordLineFlags(log_, PointOf(line - 1), flags_[line]);
        if (rc == 0) {
            // The length before the join is the column at which a split would part the lines
            // again: joining "ab" and "cd\n" records 2. The next line's flags are saved because
            // that entry is erased. Line + 1 must exist.
            rc = RecordLineJoin(log_, PointOf(line), int32_t(text_[line].size()), flags_[line + 1]);
        }
        if (rc < 0) return rc;
        text_[line] += text_[line + 1];
        flags_[line] |= 0x400;
        text_.erase(text_.begin() + line + 1);
        flags_.erase(flags_.begin() + line + 1);
        old_numbers_.erase(old_numbers_.begin() + line + 1);
        if (cursor_.line > line) --cursor_.line;
        modified_ = true;
        return 0;
    }

    int SetFlags(int32_t line, uint32_t flags) {
        // Setting the same value leaves no record, so a step holds real changes only.
        if (flags == flags_[line]) return 0;
        int rc = RecordLineFlags(log_, PointOf(line - 1), flags_[line]);
        if (rc < 0) return rc;
        flags_[line] = flags;
        modified_ = true;
        return 0;
    }

    int SetOldNumber(int32_t line, int32_t number) {
        if (number == old_numbers_[line]) return 0;
        int rc = RecordOldLineNumber(log_, PointOf(line - 1), old_numbers_[line]);
        if (rc < 0) return rc;
        old_numbers_[line] = number;
        modified_ = true;
        return 0;
    }

    // Clears the flag only; nothing is written and nothing goes to the log.
    void Save() { modified_ = false; }

    // ---- UndoBuffer.
    UndoLog& Log() override { return log_; }
    bool Modified() override { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }
    uint8_t FirstLineEnd() override { return store_.first_line_end; }
    uint8_t LastLineEnd() override { return store_.last_line_end; }
    void SetLineEnds(uint8_t first, uint8_t last) override {
        store_.first_line_end = first;
        store_.last_line_end = last;
    }

    int DeleteLinesAfter(TextPoint before, const TextPoint* last_point) override {
        int32_t first, end;
        int rc = GotoPoint(before, &first);
        if (rc < 0) return rc;
        end = first + 1;
        if (last_point != nullptr && (rc = GotoPoint(*last_point, &end)) < 0) return rc;
        if (end <= first || end > last()) return -2026;
        return DeleteLines(first + 1, end - first);
    }

    int InsertLines(TextPoint at, UndoLineSource& source) override {
        int32_t after;
        // New lines go in before the line that `at` names, or after the last line when it names
        // none.
        if (GotoPoint(at, &after) == 0) {
            --after;
        } else {
            after = last();
        }
        int32_t line = after;
        uint32_t flags;
        uint16_t high;
        int32_t length;
        int error = 0;
        while (source.NextLine(&flags, &high, &length, &error)) {
            std::string text(size_t(length), '\0');
            int rc = source.ReadText(reinterpret_cast<uint8_t*>(text.data()), length);
            if (rc < 0) return rc;
            ++line;
            text_.insert(text_.begin() + line, text);
            // Undoes the packing of DeleteLines: the low 23 bits are the flags, and the top 9 join
            // `high` to form the old number.
            flags_.insert(flags_.begin() + line, flags & 0x7FFFFF);
            old_numbers_.insert(old_numbers_.begin() + line,
                                int32_t(uint32_t(high) << 9 | flags >> 23));
        }
        // NextLine returns false both at the end and on failure; only `error` tells them apart.
        if (error < 0) return error;
        int32_t count = line - after;
        if (count == 0) return 0;
        if (cursor_.line > after) cursor_.line += count;
        modified_ = true;
        // Must follow the insertion, as the second point names the last inserted line.
        return RecordCopiedLines(log_, PointOf(after), PointOf(line));
    }

    int ReplaceText(TextPoint at, int32_t column, int32_t delete_count, UndoTextSource& text,
                    int32_t insert_count, uint32_t flags) override {
        int32_t line;
        int rc = GotoPoint(at, &line);
        if (rc < 0) return rc;
        std::string bytes(size_t(insert_count), '\0');
        // All new bytes are read before the line is touched, so a failed read leaves it as it was.
        if ((rc = text.Read(reinterpret_cast<uint8_t*>(bytes.data()), insert_count)) < 0) {
            return rc;
        }
        if ((rc = DeleteText(line, column, delete_count)) < 0) return rc;
        if ((rc = InsertText(line, column, bytes)) < 0) return rc;
        // Comes last because DeleteText and InsertText set 0x400 on the line, and the recorded
        // flags have to be applied on top of that.
        return SetFlags(line, RestoredLineFlags(flags_[line], flags & 0x7FFFFF));
    }

    int SetLineFlags(TextPoint at, uint32_t recorded) override {
        int32_t line;
        int rc = GotoPoint(at, &line);
        if (rc < 0) return rc;
        // The mask keeps the top 9 bits of flags_ clear, where DeleteLines packs part of the old
        // number.
        return SetFlags(line, RestoredLineFlags(flags_[line], recorded & 0x7FFFFF));
    }

    int SplitLine(TextPoint at, int32_t column, uint32_t second_flags) override {
        int32_t line;
        int rc = GotoPoint(at, &line);
        if (rc < 0) return rc;
        if (column > int32_t(text_[line].size())) return -2026;
        return SplitAt(line, column, second_flags & 0x7FFFFF);
    }

    int JoinLine(TextPoint at) override {
        int32_t line;
        int rc = GotoPoint(at, &line);
        if (rc < 0) return rc;
        if (line >= last()) return -2024;
        return JoinNext(line);
    }

    int SetOldLineNumber(TextPoint at, int32_t number) override {
        int32_t line;
        int rc = GotoPoint(at, &line);
        if (rc < 0) return rc;
        return SetOldNumber(line, number);
    }

    int SetAttributes(TextPoint, int32_t, int32_t count, UndoTextSource& bytes) override {
        // The model holds no attributes; it still reads the bytes and passes on a failed read.
        std::string skip(size_t(count), '\0');
        return bytes.Read(reinterpret_cast<uint8_t*>(skip.data()), count);
    }

    // ---- UndoView.
    void DisplayWords(int32_t words[kUndoDisplayWords]) override {
        words[0] = cursor_.column;
        words[1] = cursor_.row;
        words[2] = cursor_.left_edge;
        words[3] = words[4] = words[5] = 0;
    }
    TextPoint LinePoint() override { return PointOf(cursor_.line); }
    uint8_t HexDigit() override { return hex_digit_; }
    int32_t HexTop() override { return hex_top_; }
    void SetHexDigit(uint8_t digit) override { hex_digit_ = digit; }
    void SetHexTop(int32_t top) override { hex_top_ = top; }
    void MarkRefresh(uint32_t) override {}
    int RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) override {
        int rc = 0;
        // Bit 2 asks for the line and row, bit 1 for the left edge and column. Reinserted lines
        // bring the line back even without bit 2.
        if ((target.bits & 2) || lines_reinserted) {
            int32_t line;
            rc = GotoPoint(target.point, &line);
            if (rc == 0) {
                cursor_.line = line;
                // A row that does not fit the window is ignored: with 40 rows, row 45 leaves the
                // cursor's row unchanged.
                if (target.cursor_row != cursor_.row && target.cursor_row < rows) {
                    cursor_.row = target.cursor_row;
                }
            } else {
                ++restore_errors;
            }
        }
        if (target.bits & 1) {
            cursor_.left_edge = target.left_edge;
            cursor_.column = target.column;
        }
        return rc;
    }
    void LeaveTopOfFileLine() override {
        if (cursor_.line == 0 && last() > 0) cursor_.line = 1;
    }

    uint8_t hex_digit_ = 0;
    int32_t hex_top_ = 0;

  private:
    // False for an empty line as well as for text without "\n", such as the first part of a split.
    bool EndsLine(int32_t line) const { return !text_[line].empty() && text_[line].back() == '\n'; }

    UndoLog log_;
    TextStore store_;
    std::vector<std::string> text_;
    // text_, flags_ and old_numbers_ share one index; every insertion or erasure must be made in
    // all three.
    std::vector<uint32_t> flags_;
    std::vector<int32_t> old_numbers_;
    Cursor cursor_;
    bool modified_ = false;
};

}  // namespace engine
