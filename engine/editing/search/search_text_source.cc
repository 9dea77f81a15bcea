/*
 * Adapts the global read cursor to the function table through which a search reads text. Small
 * wrappers pass the slots on to cursor routines, and BindSearchText picks the forward or the
 * backward set, so the caller can ask for the next byte or line without knowing the direction. The
 * context argument is not used, because the position lives in the global cursor. Searches bound
 * through different tables therefore move the same cursor, and a caller that needs its place later
 * must save and restore it.
 */
#include "engine/editing/search/search_text_source.h"

#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

// Slots that do not depend on the direction.
void SetPosition(void*, const uint8_t* p) {
    NXPOSSETPOINTER(p);
}
int Skip(void*, int32_t n) {
    return PosSkip(n);
}
// The sign of n picks the side: 0 is the byte under the cursor, and a negative n goes to the
// backward peek with its sign kept.
int PeekAt(void*, int32_t n) {
    return n >= 0 ? PosPeekChar(n) : PosPeekCharBack(n);
}
void GetSegment(void*, const uint8_t** cur, const uint8_t** start, const uint8_t** end,
                int32_t* line) {
    NXPOSGETLINEPOINTERS(cur, start, end, line);
}
// Unlike PosGetChar, which stays on the buffer's last byte, this steps past it: the matcher
// steps back over every byte it read, and a cursor left in place would put the match a byte
// early.
int NextChar(void*) {
    const int byte = PosPeekChar(0);
    // A negative value is not a byte, and the cursor has not moved then, so a caller must not step
    // back for this read.
    if (byte < 0) return byte;
    PosSkip(1);
    return byte;
}
int MoveBack(void*, int32_t n) {
    return PosBack(n);
}
int IsLineEnd(void*, int32_t n, int32_t mode) {
    return NXPOSISEOL(n, mode);
}
int IsLineStart(void*, int32_t n) {
    return PosIsLineStart(n);
}
int CharAllowed(void*, int32_t n, int32_t mode) {
    return PosInsideText(n, mode == 1);
}
int SavePosition(void*, void* buffer) {
    return NXPOSSAVE(buffer);
}
void RestorePosition(void*, const void* buffer) {
    NXPOSRESTORE(buffer);
}
void GetPositionInfo(void*, int32_t* a, int32_t* b, int32_t* c) {
    int64_t offset = 0;
    int64_t in_line = 0;
    *b = 0;
    PosQPoint(&offset, b, &in_line);
    *a = int32_t(offset);
    *c = int32_t(in_line);
}
int LineAdjust(void*, int32_t k) {
    return PosLineEnd(k);
}
int NextLineStart(void*, int32_t n) {
    return NXPOSNEXTBOL(n);
}
int PrevLines(void*, int32_t n) {
    return PosPrevLines(n);
}

// Forward slots.
int GetPointersForward(void*, const uint8_t** cur, const uint8_t** line_end,
                       const uint8_t** block_end) {
    NXPOSGETPOINTERS(cur, line_end, block_end);
    return 0;
}
int GotoPassingForward(void*, const uint8_t* p, OsViewScan scan, void* scan_context) {
    return PosGotoPassing(p, scan, scan_context);
}
int PeekForward(void*, int32_t n) {
    return PosPeekChar(n);
}
int GotoForward(void*, const uint8_t* p) {
    return NXPOSRELPGOTO(p);
}
int SeekLineEndForward(void*, int32_t first) {
    return PosLineEnd(first ? 1 : 0);
}
int SeekLineEndForwardFromHere(void* context, int32_t first) {
    // Only the first seek is special: a cursor already on a line end stays there. Later seeks must
    // move on, or the search would try the same line end again and again.
    if (first && NXPOSISEOL(0, 0) != 0) return 0;
    return SeekLineEndForward(context, first);
}
int SeekLineStartForward(void*, int32_t first) {
    return PosNextLineStart(first != 0);
}

// Backward slots.
int GetPointersBackward(void*, const uint8_t** cur, const uint8_t** line_start,
                        const uint8_t** text_start) {
    PosGetBackPointers(cur, line_start, text_start);
    return 0;
}
int PeekBackward(void*, int32_t n) {
    return PosPeekCharBack(n);
}
int GotoBackward(void*, const uint8_t* p) {
    return PosGotoBack(p);
}
int SeekLineEndBackward(void*, int32_t first) {
    return first ? PosLineEnd(1) : PosPrevLineEnd(false);
}
int SeekLineStartBackward(void*, int32_t first) {
    return PosLineStart(first != 0);
}
int AtTextStart(void*) {
    return PosAtBufferStart();
}

}  // namespace

RegexTextCallbacks BindSearchText(int32_t direction, bool record_text, bool start_counts) {
    RegexTextCallbacks text;
    text.SetPosition = SetPosition;
    text.Skip = Skip;
    text.PeekAt = PeekAt;
    text.GetSegment = GetSegment;
    text.NextChar = NextChar;
    text.MoveBack = MoveBack;
    text.IsLineEnd = IsLineEnd;
    text.IsLineStart = IsLineStart;
    text.CharAllowed = CharAllowed;
    text.SavePosition = SavePosition;
    text.RestorePosition = RestorePosition;
    text.GetPositionInfo = GetPositionInfo;
    text.LineAdjust = LineAdjust;
    text.NextLineStart = NextLineStart;
    text.PrevLines = PrevLines;
    text.record_text = record_text ? 1 : 0;
    text.dbcs_active = 0;  // double-byte handling is never on in this system
    // The slots below depend on the direction. GotoPassing is set just for forward searches and
    // AtTextStart just for backward ones; in the other direction the slot keeps the table's own
    // default.
    if (direction < 0) {
        text.GetPointers = GetPointersBackward;
        text.PeekChar = PeekBackward;
        text.GotoPosition = GotoBackward;
        // Counts grow in the search direction: a move by 3 goes three bytes back here and three
        // ahead in the forward table.
        text.MoveRelative = MoveBack;
        text.SeekLineEnd = SeekLineEndBackward;
        text.SeekLineStart = SeekLineStartBackward;
        text.AtTextStart = AtTextStart;
    } else {
        text.GetPointers = GetPointersForward;
        text.PeekChar = PeekForward;
        text.GotoPosition = GotoForward;
        text.GotoPassing = GotoPassingForward;
        text.MoveRelative = Skip;
        // This is the one place that looks at start_counts, so it has no effect on a backward
        // search.
        text.SeekLineEnd = start_counts ? SeekLineEndForwardFromHere : SeekLineEndForward;
        text.SeekLineStart = SeekLineStartForward;
    }
    return text;
}

}  // namespace engine
