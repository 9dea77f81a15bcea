// The backtracking matcher.
//
// Method: the token program is interpreted at one start position at a time. A split pushes a
// frame (the token to resume at, the bytes matched so far, the line) and goes on with its first
// choice; a failure pops the newest frame, moves the source back and resumes there. Captures are
// recorded in the newest frame, so popping it forgets what the abandoned path captured; a success
// merges them down into the base frame. A negation pushes a flagged frame: reaching its end token
// with that frame still on the stack means the negated item matched, so the negation fails;
// popping the flagged frame means the item could not match, so the negation succeeds.
//
// Text is read straight from the source's segment while enough of it remains and through the
// callbacks near its ends, where line ends and segment changes live. The search skips start
// positions by the first-character set (one table look-up per byte, memchr for one or two
// bytes), by line for programs that begin at a line start or end, and otherwise tries every
// position. Before an attempt it asks whether the program's required string can still be found
// from the start (regex_required.h) and passes over starts from which it cannot, so nested
// repetitions fail at once on lines that lack what they need. A backward search takes the
// nearest start, then widens the match to the left while an earlier start gives a longer match
// ending at the same place.
//
// Bounded work: the stack grows by doubling, asks the memory hook before it reaches 1,000,000
// bytes, and never exceeds kMaxStackBytes (-8 beyond). A repetition whose last iteration matched
// nothing does not loop again, so "(a*)*" ends; a bounded one also not below its minimum (see
// Repeat). The break key is polled every 1000 pushes.
// Not done: double-byte characters (the switch is never on in this system).
#include "common/regex/regex_match.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/regex/regex_byte_scan.h"
#include "common/regex/regex_required.h"
#include "common/regex/regex_start_scan.h"
#include "common/suballoc.h"
#include "common/text_search.h"

namespace common {

namespace {

constexpr int32_t kFirstFrames = 200;
constexpr int64_t kAskMemoryBytes = 1000000;
constexpr int64_t kMaxStackBytes = int64_t(1) << 28;
// The largest margin an item needs to read straight from the segment (see Margin).
constexpr int32_t kReadMargin = kRegexReadMargin;

enum class Step { kContinue, kFail, kSuccess };

class Search {
  public:
    Search(RegexMatcher* matcher, RegexState* state, const RegexTextCallbacks& text, void* context)
        : m_(matcher),
          st_(state),
          cb_(text),
          ctx_(context),
          prog_(state->tokens),
          required_(state->required),
          record_text_(text.record_text != 0),
          reads_whole_segment_(text.record_text != 0 || text.plain_segments != 0),
          ignore_case_(state->ignore_case != 0) {}

    int Run() {
        if (!m_->stack && !Grow()) return kRegexNoMemory;
        st_->groups_set = 0;
        st_->cursor_mark = 0;
        Refresh();
        int rc;
        if (st_->first_set_valid && st_->first_set) {
            rc = Candidates();
        } else if (const uint8_t op = FirstItem(); (op == kOpLineStart && cb_.SeekLineStart) ||
                   ((op == kOpLineEnd || op == kOpLineBreak) && cb_.SeekLineEnd)) {
            rc = ByLines(op);
        } else {
            rc = st_->direction < 0 ? EveryPositionBackward() : EveryPositionForward();
        }
        if (rc != 0) return rc;
        return st_->direction < 0 ? WidenBackward() : 0;
    }

  private:
    // The operation of the program's first item past marks and counter resets.
    uint8_t FirstItem() const {
        int32_t first = 0;
        while (prog_[first].op == kOpCursorMark || prog_[first].op == kOpGroupStart ||
               prog_[first].op == kOpGroupEnd || prog_[first].op == kOpCounterReset) {
            ++first;
        }
        return prog_[first].op;
    }

    // ---- the text source ----
    void Refresh() {
        cb_.GetSegment(ctx_, &p_, &seg_start_, &seg_end_, &line_);
        required_.Forget();  // the segment, even at the same address, may hold other bytes
        text_goes_on_known_ = false;
    }
    void Sync() { cb_.SetPosition(ctx_, p_); }
    int32_t Remaining() const { return int32_t(seg_end_ - p_); }
    // The bytes that must remain in the segment for an item to read its byte straight from it.
    int32_t Margin(uint8_t op) const {
        if (reads_whole_segment_) return 1;
        return (op == kOpLiteral || op == kOpRunLiteral) ? 2 : kReadMargin;
    }
    bool Allowed(int32_t mode) { return !cb_.CharAllowed || cb_.CharAllowed(ctx_, 0, mode) != 0; }
    bool AtLineEnd() {
        if (Remaining() > 2) return false;
        Sync();
        return cb_.IsLineEnd(ctx_, 0, 0) != 0;
    }

    // Steps the position one byte in the search direction, crossing into the next segment.
    // False when there is no more text.
    bool StepForward() {
        if (p_ < seg_end_) {
            ++p_;
            return true;
        }
        return NextSegment();
    }
    bool NextSegment() {
        Sync();
        if (cb_.whole_text) return false;
        int rc;
        if (record_text_ && cb_.SeekLineStart && cb_.IsLineEnd(ctx_, 0, 0) != 0) {
            rc = cb_.SeekLineStart(ctx_, 0);
        } else {
            rc = cb_.GotoPosition(ctx_, seg_end_);
        }
        if (rc != 0) return false;
        const uint8_t* old_end = seg_end_;
        Refresh();
        return !(p_ == old_end && seg_end_ == old_end);  // a source that did not move is done
    }
    bool StepBackward() {
        if (p_ > seg_start_) {
            --p_;
            return true;
        }
        Sync();
        if (cb_.AtTextStart && cb_.AtTextStart(ctx_) != 0) return false;
        if (cb_.GotoPosition(ctx_, seg_start_ - 1) != 0) return false;
        const uint8_t* old_start = seg_start_;
        Refresh();
        return !(p_ == old_start && seg_start_ == old_start);
    }

    // ---- choosing start positions ----

    // What the required string (regex_required.h) says of a start at the position: try it,
    // skip it (with every start up to the barrier, forward), or give up (forward: no start
    // from here on can find the string, and no text follows the segment).
    enum class Start { kTry, kSkip, kNoMore };
    Start Hope() {
        if (!required_.Active()) return Start::kTry;
        switch (required_.Check(p_, seg_start_, seg_end_)) {
            case RegexHope::kPossible:
                return Start::kTry;
            case RegexHope::kNever:
                return Start::kSkip;
            case RegexHope::kNotInSegment:
                break;
        }
        if (!TextGoesOn()) return Start::kNoMore;
        return required_.CanRunPastSegment() ? Start::kTry : Start::kSkip;
    }
    bool TextGoesOn() {
        if (!text_goes_on_known_) {
            Sync();
            text_goes_on_ = !cb_.whole_text &&
                            (!cb_.PeekAt || cb_.PeekAt(ctx_, int32_t(seg_end_ - p_)) >= 0);
            text_goes_on_known_ = true;
        }
        return text_goes_on_;
    }
    int TryIfHopeful() { return Hope() == Start::kTry ? TryHere() : 0; }

    // The first byte in [from, end) that can begin a match, or null.
    const uint8_t* FindFirstMember(const uint8_t* from, const uint8_t* end) const {
        return FindRegexFirstMember(*st_, from, end);
    }

    // The first start in [from, end) worth an attempt, forward, or null (regex_start_scan.h).
    const uint8_t* FindCandidate(const uint8_t* from, const uint8_t* end) const {
        return FindRegexStart(*st_, from, end, !record_text_);
    }

    // Forward, at the end of a segment that held no candidate: moves to the segment of the
    // next candidate. The source's text directly in memory past the segment (its later lines,
    // line ends included, in the order the segments give them) is searched at once, and the
    // source moved onto the candidate found there, or past that text when there is none, so
    // that lines without a candidate cost no move of their own. Fixed-length records, whose
    // segments are not joined by the bytes in between, and sources that show no more than the
    // segment go a segment at a time. False when there is no more text.
    bool NextCandidateSegment() {
        if (record_text_ || !cb_.GetPointers) return NextSegment();
        Sync();
        const uint8_t* at = nullptr;
        const uint8_t* line_limit = nullptr;
        const uint8_t* memory = nullptr;
        if (cb_.GetPointers(ctx_, &at, &line_limit, &memory) != 0 || at != seg_end_ ||
            memory == nullptr || memory <= seg_end_) {
            return NextSegment();
        }
        const uint8_t* q = FindFirstMember(seg_end_, memory);
        // Past the text in memory, a source that can pass stretches unread passes those
        // without a candidate.
        const int rc = q == nullptr && cb_.GotoPassing
                           ? cb_.GotoPassing(ctx_, memory, PassWithoutCandidate, this)
                           : cb_.GotoPosition(ctx_, q ? q : memory);
        if (rc != 0) return false;
        Refresh();
        return true;
    }
    // For GotoPassing: 1 when no byte of the stretch can begin a match. Only reads.
    static int PassWithoutCandidate(void* context, const uint8_t* bytes, size_t count) {
        const auto* self = static_cast<const Search*>(context);
        return self->FindFirstMember(bytes, bytes + count) == nullptr ? 1 : 0;
    }

    int Candidates() {
        const uint8_t* set = st_->first_set;
        const int members = st_->first_count;
        const int one = st_->first_bytes[0], two = st_->first_bytes[1];
        if (members == 0) return 1;
        const bool forward = st_->direction >= 0;
        for (;;) {
            const uint8_t* q = nullptr;
            if (forward) {
                q = FindCandidate(p_, seg_end_);
                if (!q) {
                    p_ = seg_end_;
                    if (!NextCandidateSegment()) return 1;
                    continue;
                }
            } else {
                // The scan runs down from the position (or the segment's last byte).
                const uint8_t* end = p_ < seg_end_ ? p_ + 1 : seg_end_;
                if (members == 1) {
                    if (end > seg_start_) {
                        q = static_cast<const uint8_t*>(
                            memrchr(seg_start_, one, size_t(end - seg_start_)));
                    }
                } else if (members == 2) {
                    q = FindEitherBackward(seg_start_, end, uint8_t(one), uint8_t(two));
                } else {
                    for (const uint8_t* r = end - 1; r >= seg_start_; --r) {
                        if (set[*r]) {
                            q = r;
                            break;
                        }
                    }
                }
                if (!q) {
                    p_ = seg_start_;
                    if (!StepBackward()) return 1;
                    continue;
                }
            }
            p_ = q;
            const Start start = Hope();
            if (start == Start::kNoMore && forward) return 1;
            const int rc = start == Start::kTry ? TryHere() : 0;
            if (rc != 0) return rc < 0 ? rc : FinishHere();
            if (start == Start::kSkip && forward) p_ = required_.Barrier();
            if (!(forward ? StepForward() : StepBackward())) return 1;
        }
    }

    int ByLines(uint8_t op) {
        for (int32_t first = 1;; first = 0) {
            Sync();
            const int rc =
                op == kOpLineStart ? cb_.SeekLineStart(ctx_, first) : cb_.SeekLineEnd(ctx_, first);
            if (rc != 0) return 1;
            Refresh();
            const int found = TryIfHopeful();
            if (found != 0) return found < 0 ? found : FinishHere();
        }
    }

    int EveryPositionForward() {
        for (;;) {
            bool last = false;
            if (p_ >= seg_end_) {
                Sync();
                if (record_text_ && cb_.SeekLineStart && cb_.IsLineEnd(ctx_, 0, 0) != 0) {
                    last = cb_.SeekLineStart(ctx_, 0) != 0;
                } else {
                    last = cb_.MoveRelative(ctx_, 0) != 0;
                }
                Refresh();
            }
            const Start start = Hope();
            if (start == Start::kNoMore) return 1;
            const int rc = start == Start::kTry ? TryHere() : 0;
            if (rc != 0) return rc < 0 ? rc : FinishHere();
            if (last) return 1;
            if (start == Start::kSkip) p_ = required_.Barrier();
            if (p_ < seg_end_) ++p_;
        }
    }

    int EveryPositionBackward() {
        for (;;) {
            const int rc = TryIfHopeful();
            if (rc != 0) return rc < 0 ? rc : FinishHere();
            if (!StepBackward()) return 1;
        }
    }

    // After a successful attempt: the source goes back to the match start.
    int FinishHere() {
        MoveBackTo(0, start_line_);
        Sync();
        return 0;
    }

    // A backward search keeps widening its match to the left while an earlier start gives a
    // longer match that ends no earlier, so it reports what a forward search would.
    int WidenBackward() {
        if (!cb_.SavePosition || !cb_.RestorePosition) return 0;
        if (!st_->saved_position) {
            int size = cb_.SavePosition(ctx_, nullptr);
            st_->saved_position = PoolAlloc(size > 0 ? size : 1);
            if (!st_->saved_position) return kRegexNoMemory;
        }
        for (;;) {
            cb_.SavePosition(ctx_, st_->saved_position);
            const RegexState best = *st_;
            if (!StepBackward()) break;
            const int rc = TryIfHopeful();
            if (rc < 0) return rc;
            if (rc == 1 && st_->match_length > best.match_length &&
                st_->end_position[0] >= best.end_position[0]) {
                FinishHere();
                continue;
            }
            RestoreMatch(best);
            break;
        }
        cb_.RestorePosition(ctx_, st_->saved_position);
        Refresh();
        return 0;
    }

    void RestoreMatch(const RegexState& best) {
        st_->groups_set = best.groups_set;
        std::memcpy(st_->groups, best.groups, sizeof st_->groups);
        st_->match_length = best.match_length;
        std::memcpy(st_->end_position, best.end_position, sizeof st_->end_position);
        st_->cursor_mark = best.cursor_mark;
        std::memcpy(st_->cursor_position, best.cursor_position, sizeof st_->cursor_position);
    }

    // ---- one attempt ----

    // 1 = a match starts here, 0 = none (the source is back at the start), negative = error.
    int TryHere() {
        top_ = 0;
        RegexFrame& base = m_->stack[0];
        base.resume = -1;
        base.count = 0;
        base.line = line_;
        base.negation = 0;
        base.start_mask = base.end_mask = 0;
        base.counter = -1;
        base.repeats = 0;
        marks_.clear();
        count_ = 0;
        start_line_ = line_;
        int32_t pc = 0;
        for (;;) {
            Step step = Execute(&pc);
            if (step == Step::kContinue) continue;
            if (error_) return error_;
            if (step == Step::kSuccess) {
                if (Succeed()) return 1;
            }
            if (!Backtrack(&pc)) {
                if (error_) return error_;
                MoveBackTo(0, start_line_);
                return 0;
            }
        }
    }

    // Moves the source back to `count` bytes from the attempt's start, on line `line`.
    void MoveBackTo(int32_t count, int32_t line) {
        const int32_t back = count_ - count;
        count_ = count;
        if (line == line_ && back >= 0 && back <= p_ - seg_start_) {
            p_ -= back;
            return;
        }
        Sync();
        if (back != 0) cb_.MoveBack(ctx_, -back);
        Refresh();
        if (line > line_ && cb_.NextLineStart) {
            cb_.NextLineStart(ctx_, line - line_);
            Refresh();
        } else if (line < line_ && cb_.PrevLines) {
            cb_.PrevLines(ctx_, line_ - line);
            if (cb_.LineAdjust) cb_.LineAdjust(ctx_, 2);
            Refresh();
        }
    }

    bool Backtrack(int32_t* pc) {
        while (top_ > 0) {
            RegexFrame& top = m_->stack[top_];
            if (top.repeats > 0) {
                // The topmost of the frames it stands for goes; the one below it is bare.
                DropMarksFrom(top_);
                MoveBackTo(top.count, top.line);
                *pc = top.resume;
                --top.repeats;
                --top.count;
                top.start_mask = top.end_mask = 0;
                return true;
            }
            const RegexFrame& f = m_->stack[top_--];
            DropMarksAboveTop();
            RestoreCounter(f);
            if (f.resume < 0) continue;
            const int32_t resume = f.resume, loop = f.loop;
            MoveBackTo(f.count, f.line);
            *pc = resume;
            // Another iteration of a minimal repetition starts here: mark where.
            if (loop >= 0 && !Push(-1, false, -1, 0, loop)) return false;
            return true;
        }
        return false;
    }

    bool Grow() {
        const int64_t frames = m_->capacity ? int64_t(m_->capacity) * 2 : kFirstFrames;
        const int64_t bytes = frames * int64_t(sizeof(RegexFrame));
        if (bytes > kMaxStackBytes) return false;
        if (bytes >= kAskMemoryBytes && m_->hooks.MemoryHook &&
            m_->hooks.MemoryHook(m_->hooks.context) != 0) {
            return false;
        }
        void* grown = PoolRealloc(m_->stack, bytes);
        if (!grown) return false;
        m_->stack = static_cast<RegexFrame*>(grown);
        m_->capacity = int32_t(frames);
        return true;
    }

    // Pushes a frame resuming at `resume` (-1: a marker that only restores the counter).
    bool Push(int32_t resume, bool negation = false, int32_t counter = -1, int32_t value = 0,
              int32_t loop = -1) {
        if (BreakPressed()) return false;
        if (top_ + 1 >= m_->capacity && !Grow()) {
            error_ = kRegexNoMemory;
            return false;
        }
        RegexFrame& f = m_->stack[++top_];
        f.resume = resume;
        f.count = count_;
        f.line = line_;
        f.negation = negation ? 1 : 0;
        negations_ |= negation;
        f.start_mask = f.end_mask = 0;
        f.counter = counter;
        f.counter_value = value;
        f.counter_waived = counter >= 0 ? Waived(counter) : 0;
        f.loop = loop;
        f.repeats = 0;
        return true;
    }

    // Counts a push toward the next poll of the break key; true (with the error set) when it
    // was polled and pressed.
    bool BreakPressed() {
        if (!CountRegexPushes(m_, 1)) return false;
        error_ = kRegexBreakPressed;
        return true;
    }

    // Cursor marks recorded while frames that are now popped were the top.
    void DropMarksAboveTop() { DropMarksFrom(top_ + 1); }
    // Cursor marks recorded while frame `frame` or a later one was the top.
    void DropMarksFrom(int32_t frame) {
        while (!marks_.empty() && marks_.back().frame >= frame) marks_.pop_back();
    }

    // The repetition counters, all 0 before the first bounded repetition is entered. A frame
    // restores a counter only after one was entered, so RestoreCounter needs no check.
    int32_t* Counters() {
        if (!counters_zeroed_) {
            std::memset(counters_, 0, sizeof counters_);
            counters_zeroed_ = true;
        }
        return counters_;
    }

    bool Waived(int d) const { return (waived_ >> d) & 1u; }
    void SetWaived(int d, bool on) {
        waived_ = on ? waived_ | (1u << d) : waived_ & ~(1u << d);
    }
    void RestoreCounter(const RegexFrame& f) {
        if (f.counter < 0) return;
        counters_[f.counter] = f.counter_value;
        SetWaived(f.counter, f.counter_waived != 0);
    }

    // True when the current iteration of the repetition whose trailing token is `tail` matched
    // nothing. Its start lies among the frames pushed at this very place: for a maximal
    // repetition (`exit` >= 0) the frame it pushed to resume at its exit, for a minimal one the
    // marker pushed when the iteration was re-entered. Counts only grow along the stack, so the
    // look stops at the first frame pushed before the position.
    bool EmptyIteration(int32_t tail, int32_t exit) const {
        for (int32_t i = top_; i >= 1; --i) {
            const RegexFrame& f = m_->stack[i];
            if (f.count != count_ || f.line != line_) return false;
            if (exit >= 0 ? f.resume == exit : (f.resume < 0 && f.loop == tail)) return true;
            if (f.repeats > 0) return false;  // the frames below it were pushed a byte earlier
        }
        return false;
    }

    // The same question for an iteration of a bounded repetition below its minimum, whose
    // start is the marker carrying the repetition's counter-reset token `reset`.
    bool EmptyForcedIteration(int32_t reset) const {
        for (int32_t i = top_; i >= 1; --i) {
            const RegexFrame& f = m_->stack[i];
            if (f.count != count_ || f.line != line_) return false;
            if (f.resume < 0 && f.loop == reset) return true;
            if (f.repeats > 0) return false;
        }
        return false;
    }

    // The end token was reached. Inside a negation that means the negated item matched: the
    // negation's frame and everything above it go, and the attempt backtracks.
    bool Succeed() {
        RegexFrame* stack = m_->stack;
        for (int32_t i = negations_ ? top_ : 0; i >= 1; --i) {
            if (!stack[i].negation) continue;
            for (int32_t j = top_; j >= i; --j) RestoreCounter(stack[j]);
            top_ = i - 1;
            DropMarksAboveTop();
            return false;
        }
        RegexFrame& base = stack[0];

        for (int32_t i = 1; i <= top_; ++i) {
            const RegexFrame& f = stack[i];
            for (uint32_t m = f.start_mask; m != 0; m &= m - 1) {
                const int g = __builtin_ctz(m);
                base.groups[g].start = f.groups[g].start;
            }
            for (uint32_t m = f.end_mask; m != 0; m &= m - 1) {
                const int g = __builtin_ctz(m);
                base.groups[g].end = f.groups[g].end;
            }
            base.start_mask |= f.start_mask;
            base.end_mask |= f.end_mask;
        }
        st_->groups_set = base.end_mask;
        std::memset(st_->groups, 0, sizeof st_->groups);  // a group not set reads 0-0
        for (uint32_t m = base.end_mask; m != 0; m &= m - 1) {
            const int g = __builtin_ctz(m);
            st_->groups[g] = base.groups[g];
        }
        st_->cursor_mark = marks_.empty() ? 0 : marks_.back().offset;
        if (!marks_.empty()) {
            std::memcpy(st_->cursor_position, marks_.back().position, sizeof st_->cursor_position);
        }
        st_->match_length = count_;
        if (cb_.GetPositionInfo) {
            Sync();
            cb_.GetPositionInfo(ctx_, &st_->end_position[0], &st_->end_position[1],
                                &st_->end_position[2]);
        }
        return true;
    }

    // ---- the handlers ----

    // Reads the byte an item compiled in `mode` consumes, for a literal or a set.
    bool ReadByte(uint8_t op, int32_t mode, int* c) {
        if (op == kOpLiteral && record_text_) {
            Sync();
            if (!Allowed(mode)) return false;
        }
        if (Remaining() >= Margin(op)) {
            *c = *p_++;
        } else {
            Sync();
            if (op != kOpLiteral && !Allowed(mode)) return false;
            *c = cb_.NextChar(ctx_);
            if (*c < 0) return false;
            Refresh();
        }
        ++count_;
        return true;
    }

    bool SkipAny(int32_t mode) {
        if (Remaining() >= Margin(kOpAny)) {
            ++p_;
        } else {
            Sync();
            if (!Allowed(mode)) return false;
            const int rc = cb_.Skip(ctx_, 1);
            if (rc < 0 && rc != kRegexAtTextEnd) return false;
            Refresh();
        }
        ++count_;
        return true;
    }

    // Two text bytes as a back-reference compares them.
    bool SameByte(int a, int b) const {
        return a == b || (ignore_case_ && UpperByte(uint8_t(a)) == UpperByte(uint8_t(b)));
    }

    // Under ignore-case the compiler puts both cases of every letter into a set, so the byte
    // is looked up as it is.
    bool SetHas(const RegexToken& set, int c) const {
        return RegexMapHas(RegexSetMap(&set), uint8_t(c));
    }

    // One match of a run's atom (the literal, set or any character it was made from).
    bool MatchAtom(const RegexToken& t) {
        if (t.op == kOpRunAny) return SkipAny(t.a);
        int c;
        const uint8_t base = t.op == kOpRunLiteral ? kOpLiteral : kOpSet;
        if (!ReadByte(base, t.a, &c)) return false;
        return t.op == kOpRunLiteral ? (c == t.c1 || c == t.c2) : SetHas(t, c);
    }

    // The byte at the position for a run's look-ahead, or -1 where the run must stop.
    int PeekForRun(const RegexToken& t, bool* fast) {
        *fast = Remaining() >= Margin(t.op);
        if (*fast) return *p_;
        Sync();
        if (!Allowed(t.a)) return -1;
        return cb_.PeekAt(ctx_, 0);
    }

    // Advances a run over bytes that its atom matches and after which what follows the
    // repetition cannot begin; the trailing split then decides whether to stop there.
    bool FastRun(int32_t pc) {
        const RegexToken& t = prog_[pc];
        if (!MatchAtom(t)) return false;
        const RegexToken& next = prog_[pc + t.run];
        for (;;) {
            bool fast;
            const int c = PeekForRun(t, &fast);
            if (c < 0) break;
            if (t.op == kOpRunLiteral && c != t.c1 && c != t.c2) break;
            if (t.op == kOpRunSet && !SetHas(t, c)) break;
            bool stop = false;
            switch (t.b) {
                case kStopBeforeLiteral:
                    stop = c == next.c1 || c == next.c2;
                    break;
                case kStopBeforeSet:
                    stop = SetHas(next, c);
                    break;
                case kStopAtLineEnd:
                case kStopAtLineBreak:
                case kStopAnyAtLineEnd:
                    stop = AtLineEnd();
                    break;
                default:
                    break;
            }
            if (stop) break;
            if (fast) {
                ++p_;
            } else {
                const int rc = cb_.Skip(ctx_, 1);
                if (rc < 0 && rc != kRegexAtTextEnd) break;
                Refresh();
            }
            ++count_;
        }
        return true;
    }

    bool BackReference(int g) {
        const uint32_t bit = 1u << g;
        const RegexFrame* stack = m_->stack;
        int32_t i = top_;
        while (i >= 0 && !(stack[i].end_mask & bit)) --i;
        if (i < 0) return false;
        const int32_t end = stack[i].groups[g].end;
        while (i >= 0 && !(stack[i].start_mask & bit)) --i;
        if (i < 0) return false;
        const int32_t start = stack[i].groups[g].start;
        const int32_t length = end - start;
        if (length < 0) return false;
        const int32_t from = start - count_;  // where the capture lies, from the position
        if (from >= seg_start_ - p_ && length <= Remaining()) {
            for (int32_t k = 0; k < length; ++k) {
                const int a = p_[from + k], b = p_[k];
                if (!SameByte(a, b)) return false;
            }
            p_ += length;
        } else {
            Sync();
            for (int32_t k = 0; k < length; ++k) {
                const int a = cb_.PeekAt(ctx_, from + k), b = cb_.PeekAt(ctx_, k);
                if (a < 0 || b < 0) return false;
                if (!SameByte(a, b)) return false;
            }
            if (length > 0) {
                const int rc = cb_.Skip(ctx_, length);
                if (rc < 0 && rc != kRegexAtTextEnd) {
                    Refresh();
                    return false;
                }
            }
            Refresh();
        }
        count_ += length;
        return true;
    }

    Step LineBreak() {
        if (Remaining() > 2) return Step::kFail;
        Sync();
        const int rc = cb_.IsLineEnd(ctx_, 0, 0);
        if (rc >= 0) return Step::kFail;
        const int32_t n = rc == kRegexOneByteBreak ? 1 : rc == kRegexTwoByteBreak ? 2 : 0;
        if (n > 0) {
            const int skipped = cb_.Skip(ctx_, n);
            if (skipped < 0 && skipped != kRegexAtTextEnd) return Step::kFail;
            Refresh();
            count_ += n;
        }
        return Step::kContinue;
    }

    Step LineEnd(const RegexToken& t) {
        if (!AtLineEnd()) return Step::kFail;
        if (cb_.record_text && t.a == 1 && cb_.NextLineStart) {
            if (cb_.NextLineStart(ctx_, 1) != 1) {
                if (cb_.LineAdjust) cb_.LineAdjust(ctx_, 1);
                Refresh();
                return Step::kFail;
            }
            Refresh();
        }
        return Step::kContinue;
    }

    // A bounded repetition's trailing token. Below the minimum the body must run again; but an
    // iteration there that matched nothing could repeat that same nothing in place for every
    // iteration still owed, so the minimum is waived: the repetition goes on as if it had been
    // reached (any count from here is made up to the minimum by empty iterations at that
    // place) and, like the other loops, does not repeat the empty iteration. The waiver
    // belongs to the path: the marker pushed here restores it with the count, so backtracking
    // into this iteration keeps it (the body could match nothing where it began) and
    // backtracking past it does not. Without the waiver "(x@):2000000000" would run two
    // thousand million empty iterations.
    Step Repeat(const RegexToken& t, int32_t* pc) {
        const int d = t.c1 % kRegexCounters;
        const int32_t n = ++Counters()[d];
        const int32_t body = *pc + t.a, exit = *pc + t.b;
        const int32_t reset = body - 1;
        if (n < t.min && !Waived(d) && EmptyForcedIteration(reset)) {
            SetWaived(d, true);
            if (!Push(-1, false, d, n - 1)) return Step::kFail;
            *pc = exit;
        } else if (n < t.min && !Waived(d)) {
            if (!Push(-1, false, d, n - 1, reset)) return Step::kFail;
            *pc = body;
        } else if (n > t.max) {
            return Step::kFail;
        } else if (n == t.max || EmptyIteration(*pc, t.op == kOpRepeatMax ? exit : -1)) {
            if (!Push(-1, false, d, n - 1)) return Step::kFail;
            *pc = exit;
        } else if (t.op == kOpRepeatMax) {
            if (!Push(exit, false, d, n - 1)) return Step::kFail;
            *pc = body;
        } else {
            if (!Push(-1, false, d, n - 1) || !Push(body, false, d, n, *pc)) return Step::kFail;
            *pc = exit;
        }
        return Step::kContinue;
    }

    // True when the first choice of the split at token `at` would fail here at once, before it
    // pushes a frame or moves: its first item past group boundaries and cursor marks (which
    // only record, and a failure forgets what they recorded; the split counts them) is a
    // literal or set, read straight from the segment, that does not match the byte at the
    // position.
    bool BranchFailsAtOnce(int32_t at) const {
        if (record_text_) return false;
        const RegexToken* t = &prog_[at + prog_[at].a + prog_[at].run];
        if (t->op == kOpLiteral || t->op == kOpRunLiteral) {
            return Remaining() >= Margin(t->op) && *p_ != t->c1 && *p_ != t->c2;
        }
        if (t->op == kOpSet || t->op == kOpRunSet) {
            return Remaining() >= Margin(t->op) && !SetHas(*t, *p_);
        }
        return false;
    }

    // After `atom` (a literal, set or any character) matched, at *pc: when *pc is the atom's own
    // maximal trailing split (a repetition the fast runs could not take over), the iterations
    // that follow are run here while the segment lasts, each doing exactly what the two tokens
    // would: the split pushes a frame resuming at its exit (the iteration consumed a byte, so
    // it was not empty) and the atom is tried again; where the atom does not match, the failure
    // would pop that very frame, so it is dropped and the search goes on at the exit. The
    // frames of one loop differ only in their count, so one frame stands for them all
    // (`repeats`); each still counts as a push toward polling the break key.
    Step AfterAtom(const RegexToken& atom, int32_t* pc) {
        const RegexToken& split = prog_[*pc];
        const int32_t slots = atom.op == kOpSet ? kRegexSetSlots : 1;
        if (split.op != kOpSplitEnterFirst || split.a != -slots || split.b != 1 || record_text_) {
            return Step::kContinue;
        }
        // When the next byte ends the loop at once, the frame the split pushes would be popped
        // straight away: only the push is counted (a full stack still goes the long way, to
        // grow as the push would).
        if (Remaining() >= Margin(atom.op) && !AtomMatches(atom, *p_) &&
            top_ + 1 < m_->capacity) {
            if (BreakPressed()) return Step::kFail;
            *pc += 1;
            return Step::kContinue;
        }
        return GreedyLoop(atom, slots, pc);
    }
    [[gnu::noinline]] Step GreedyLoop(const RegexToken& atom, int32_t slots, int32_t* pc) {
        if (!Push(*pc + 1)) return Step::kFail;
        RegexFrame& loop = m_->stack[top_];
        const int32_t margin = Margin(atom.op);
        for (;;) {
            // The bytes read straight from the segment: while the margin remains, and no
            // further than the push that polls the break key.
            const int32_t readable = Remaining() - margin + 1;
            if (readable <= 0) {  // near the segment end the atom reads as usual
                *pc -= slots;
                return Step::kContinue;
            }
            const int32_t unpolled = m_->break_countdown - 1;
            const int32_t span = readable <= unpolled ? readable : unpolled;
            const int32_t n = MatchingBytes(atom, p_, span);
            p_ += n;
            count_ += n;
            m_->break_countdown -= n;
            loop.repeats += n;
            loop.count = count_;
            if (readable <= unpolled && n == readable) continue;
            // The byte at the position decides: one that does not match ends the loop.
            if (n < span || !AtomMatches(atom, *p_)) {
                if (loop.repeats == 0) {
                    --top_;
                } else {
                    --loop.repeats;
                    --loop.count;
                }
                *pc += 1;
                return Step::kContinue;
            }
            ++p_;
            ++count_;
            if (BreakPressed()) return Step::kFail;
            ++loop.repeats;
            loop.count = count_;
        }
    }

    bool AtomMatches(const RegexToken& atom, uint8_t c) const {
        return atom.op == kOpLiteral ? (c == atom.c1 || c == atom.c2)
               : atom.op == kOpSet   ? SetHas(atom, c)
                                     : true;
    }
    // How many of the `span` bytes from `p` the atom matches one after another.
    int32_t MatchingBytes(const RegexToken& atom, const uint8_t* p, int32_t span) const {
        int32_t n = 0;
        if (atom.op == kOpLiteral) {
            n = int32_t(SkipEither(p, p + span, atom.c1, atom.c2) - p);
        } else if (atom.op == kOpSet) {
            const uint8_t* map = RegexSetMap(&atom);
            while (n < span && RegexMapHas(map, p[n])) ++n;
        } else {
            n = span;
        }
        return n;
    }

    // Inlined into the attempt's loop, its only caller.
    [[gnu::always_inline]] Step Execute(int32_t* pc) {
        const RegexToken& t = prog_[*pc];
        int c;
        switch (t.op) {
            case kOpLiteral:
                if (!ReadByte(kOpLiteral, t.a, &c) || (c != t.c1 && c != t.c2)) return Step::kFail;
                ++*pc;
                return AfterAtom(t, pc);
            case kOpSplitSkipFirst:
                if (t.a < 0 && EmptyIteration(*pc, -1)) {
                    *pc += t.b;  // an iteration that matched nothing ends the repetition
                    return Step::kContinue;
                }
                // The frame starts an iteration of the loop whose trailing token is this one (or,
                // for the leading split, the token before the exit).
                if (!Push(*pc + t.a, false, -1, 0, t.a < 0 ? *pc : *pc + t.b - 1)) {
                    return Step::kFail;
                }
                *pc += t.b;
                return Step::kContinue;
            case kOpSplitEnterFirst:
                if (t.a < 0 && EmptyIteration(*pc, *pc + t.b)) {
                    *pc += t.b;
                    return Step::kContinue;
                }
                if (BranchFailsAtOnce(*pc)) {
                    // Going on at the second choice is what the failure would do; the frame
                    // the first choice would have pushed still counts toward polling the
                    // break key.
                    if (BreakPressed()) return Step::kFail;
                    *pc += t.b;
                    return Step::kContinue;
                }
                if (!Push(*pc + t.b)) return Step::kFail;
                *pc += t.a;
                return Step::kContinue;
            case kOpJump:
                *pc += t.b;
                return Step::kContinue;
            case kOpAny:
                if (!SkipAny(t.a)) return Step::kFail;
                ++*pc;
                return AfterAtom(t, pc);
            case kOpCursorMark: {
                // Kept with the top frame like a group boundary, so a path that is given up
                // takes its mark with it.
                if (marks_.empty() || marks_.back().frame != top_) marks_.push_back({top_});
                CursorRecord& mark = marks_.back();
                mark.offset = count_ + 1;
                mark.position[0] = mark.position[1] = mark.position[2] = 0;
                Sync();
                if (cb_.GetPositionInfo) {
                    cb_.GetPositionInfo(ctx_, &mark.position[0], &mark.position[1],
                                        &mark.position[2]);
                }
                ++*pc;
                return Step::kContinue;
            }
            case kOpLineStart:
                if (p_ != seg_start_) return Step::kFail;
                Sync();
                if (cb_.IsLineStart(ctx_, 0) != 1) return Step::kFail;
                ++*pc;
                return Step::kContinue;
            case kOpLineEnd: {
                const Step s = LineEnd(t);
                if (s == Step::kContinue) ++*pc;
                return s;
            }
            case kOpGroupStart:
            case kOpGroupEnd: {
                const int g = t.a;
                if (g >= 0 && g < kRegexGroupCount) {
                    RegexFrame& top = m_->stack[top_];
                    if (t.op == kOpGroupStart) {
                        top.groups[g].start = count_;
                        top.start_mask |= 1u << g;
                    } else {
                        top.groups[g].end = count_;
                        top.end_mask |= 1u << g;
                    }
                }
                ++*pc;
                return Step::kContinue;
            }
            case kOpNegationStart:
                if (!Push(*pc + t.b, true)) return Step::kFail;
                ++*pc;
                return Step::kContinue;
            case kOpEnd:
                return Step::kSuccess;
            case kOpSet:
                if (!ReadByte(kOpSet, t.a, &c) || !SetHas(t, c)) return Step::kFail;
                *pc += kRegexSetSlots;
                return AfterAtom(t, pc);
            case kOpCounterReset: {
                const int d = t.c1 % kRegexCounters;
                // The marker starts the first iteration (see EmptyForcedIteration).
                if (!Push(-1, false, d, Counters()[d], *pc)) return Step::kFail;
                counters_[d] = 0;
                SetWaived(d, false);
                ++*pc;
                return Step::kContinue;
            }
            case kOpRepeatMax:
            case kOpRepeatMin:
                return Repeat(t, pc);
            case kOpBackReference:
                if (t.a < 0 || t.a >= kRegexGroupCount || !BackReference(t.a)) return Step::kFail;
                ++*pc;
                return Step::kContinue;
            case kOpLineBreak: {
                const Step s = LineBreak();
                if (s == Step::kContinue) ++*pc;
                return s;
            }
            case kOpRunAny:
            case kOpRunLiteral:
            case kOpRunSet:
                if (!FastRun(*pc)) return Step::kFail;
                *pc += t.op == kOpRunSet ? kRegexSetSlots : 1;
                return Step::kContinue;
            default:
                return Step::kFail;
        }
    }

    RegexMatcher* m_;
    RegexState* st_;
    const RegexTextCallbacks& cb_;
    void* ctx_;
    const RegexToken* prog_;
    RegexRequiredScan required_;
    bool text_goes_on_known_ = false;
    bool text_goes_on_ = false;  // some text follows the segment
    const bool record_text_;
    const bool reads_whole_segment_;  // record text or plain segments: a margin of 1 serves
    const bool ignore_case_;
    const uint8_t* p_ = nullptr;
    const uint8_t* seg_start_ = nullptr;
    const uint8_t* seg_end_ = nullptr;
    int32_t line_ = 0;
    int32_t start_line_ = 0;
    int32_t count_ = 0;
    int32_t top_ = 0;
    // Zeroed on first use (most programs have no bounded repetition): see Counters().
    int32_t counters_[kRegexCounters];
    bool counters_zeroed_ = false;
    uint32_t waived_ = 0;  // bit d: counter d's repetition has its minimum waived
    bool negations_ = false;  // a negation's frame was pushed (it may still be on the stack)
    // The cursor marks of the current path, one per frame at most, oldest first: the frame that
    // was the top, the mark's offset + 1 from the attempt's start and the source's three
    // position values there. The newest is the path's mark.
    struct CursorRecord {
        int32_t frame;
        int32_t offset = 0;
        int32_t position[3] = {};
    };
    std::vector<CursorRecord> marks_;
    int error_ = 0;
};

}  // namespace

int RegexSearch(RegexMatcher* matcher, RegexState* state, const RegexTextCallbacks& text) {
    return RegexSearch(matcher, state, text, text.context);
}

int RegexSearch(RegexMatcher* matcher, RegexState* state, const RegexTextCallbacks& text,
                void* context) {
    if (!state->tokens || state->last_token < 0) return 1;
    return Search(matcher, state, text, context).Run();
}

void FreeRegexStack(RegexMatcher* matcher) {
    PoolFree(matcher->stack);
    matcher->stack = nullptr;
    matcher->capacity = 0;
}

}  // namespace common
