// The status line window: layout of the message area, the command line and the five fields;
// painting with pending values; clicks, tips and typing into the command line.
#include "desktop/frontend/status/status_line.h"

#include <algorithm>
#include <array>
#include <string>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/frontend/windows/window_timer.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/modules/default_colors.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kTipTimer = 1;
constexpr uint32_t kRecordingOffText = 0x808080;
constexpr uint32_t kRecordingOnText = 0xFFFFFF;
constexpr uint32_t kRecordingOnBack = 0x80;
// Color words of the default color table that stand for system colors here.
constexpr int32_t kDefaultColorMessage = 5;
constexpr int32_t kDefaultColorStatus = 6;
// Twips of the layout: the command line's width, the room in front of the fields, the fields'
// text margin.
constexpr int32_t kCommandLineTwips = 3270;
constexpr int32_t kFieldRoomTwips = 180;
constexpr int32_t kFieldMarginTwips = 30;
// RepaintStatusFieldsArea paints directly when its call counter reaches a multiple of this.
constexpr int32_t kPaintAtOnceEvery = 10;
// The local font id of the status font in the spaces it is selected into.
constexpr int32_t kStatusFontId = 13;

// The fields' fixed texts: tip and command per field (none for REC).
struct StatusFieldAction {
    const char* tip;
    const char* command;
};

// Indexed by field number, so the entries must stay in the order of the field constants. A null
// tip keeps the tip timer from starting over the field, and a null command makes a click on it do
// nothing.
constexpr std::array<StatusFieldAction, kStatusFieldCount> kFieldActions{{
    {"Click here to jump to a specific line", "gui_goto_line"},
    {"Click here to jump to a specific column", "gui_goto_col"},
    {"Click here to togle read only mode", "read_only_mode_toggle"},
    {nullptr, nullptr},
    {"Click here to togle insert/replace mode", "insert_toggle"},
}};

// The status window's own space keeps the status font for every later paint.
void SelectStatusWindowFont(StatusLineState& s) {
    if (!s.window || !s.has_font) return;
    PaintContext c;
    if (!GetWindowPS(&c, s.window)) return;
    SelectLogicalFont(&c, s.font, kStatusFontId);
    ReleasePS(&c);
}

// Before the program installs its host the status line has no editor to run in and no tips to show.
class NeutralLineHost final : public StatusLineHost {
  public:
    bool HasActiveEditor() override { return false; }
    int32_t RunInActiveEditor(std::string_view command) override { return 0; }
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& rect) override {
        return 0;
    }
    int32_t CommandLineOwnHeight() override { return 0; }
    // No command-line events: the control's own procedure takes the message.
    winsys::MResult CommandLineEvents(winsys::WindowProc own, winsys::Hwnd hwnd, uint32_t msg,
                                      winsys::MParam mp1, winsys::MParam mp2) override {
        return own ? own(hwnd, msg, mp1, mp2) : 0;
    }
    bool TipsEnabled() override { return true; }
    int32_t TipDelayTenths() override { return 5; }
    void ShowTip(std::string_view text, int32_t screen_x, int32_t screen_y) override {}
    void HideTip() override {}
    bool ProgramHasFocus() override { return true; }
};

// Callers can use the answer without a null check: the neutral host stands in whenever none is
// set, also after SetStatusLineHost(nullptr).
StatusLineHost& LineHost() {
    static NeutralLineHost neutral;
    return StatusLine().host ? *StatusLine().host : neutral;
}

int32_t TwipsToPixelsX(int32_t twips) {
    // The lower bound of 1 avoids a division by zero while the metrics are not filled in. The
    // division truncates: at 15 twips per pixel, 3270 twips give 218 pixels and 180 give 12.
    const int32_t per = std::max(1, g_screen_metrics.twipsPerPixelX);
    return twips / per;
}

int32_t LayoutTwipsToPixelsX(int32_t twips) {
    const int32_t per = std::max(1, g_screen_metrics.layoutTwipsX);
    return twips / per;
}

std::string MessageString(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    return std::string(reinterpret_cast<const char*>(text.bytes), text.len);
}

void SetRecordingColors() {
    StatusLineState& s = StatusLine();
    if (s.recording) {
        SetStatusFieldColors(&s.fields, kFieldRecording, kRecordingOnText, kRecordingOnBack);
    } else {
        SetStatusFieldColors(&s.fields, kFieldRecording, kRecordingOffText,
                             GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND));
    }
}

void BuildLabels() {
    StatusLineState& s = StatusLine();
    // The trailing space belongs to the label, so FieldText can append the number directly.
    s.line_label = MessageString(-2106) + " ";
    s.column_label = MessageString(-2107) + " ";
    s.insert_text = MessageString(-2108);
    s.replace_text = MessageString(-2109);
    s.labels_built = true;
}

// The widest text a field is fitted to when the row is laid out.
std::string WidestText(int32_t field, PaintContext* c) {
    const StatusLineState& s = StatusLine();
    auto wider = [c](const std::string& a, const std::string& b) {
        return GetTextWidth(c, a.data(), int32_t(a.size())) >=
                       GetTextWidth(c, b.data(), int32_t(b.size()))
                   ? a
                   : b;
    };
    switch (field) {
    // Five and three digits are the room set aside in advance, not a limit: a longer number widens
    // its field in UpdateChangedFields, which then leads to a new layout.
    case kFieldLine: return s.line_label + "99999";
    case kFieldColumn: return s.column_label + "999";
    case kFieldReadOnly: return wider("RW", "RO");
    case kFieldRecording: return "REC";
    default: return wider(s.insert_text, s.replace_text);
    }
}

void SetUpFields(PaintContext* c, bool first) {
    StatusLineState& s = StatusLine();
    const int32_t margin = LayoutTwipsToPixelsX(kFieldMarginTwips);
    for (int32_t i = 0; i < kStatusFieldCount; ++i) {
        // A copy is needed, because GetStatusFieldText answers a view into the very text that the
        // sample below overwrites.
        const std::string own(GetStatusFieldText(&s.fields, i));
        SetStatusFieldFlags(&s.fields, i, kStatusFieldFramed);
        SetStatusFieldMinWidth(&s.fields, i, 0);
        // Fitting never shrinks a field, so the width starts again from 0; otherwise a change to a
        // smaller font would keep the old room. The direct index is valid because
        // SetStatusFieldFlags has just created the field.
        s.fields.fields[size_t(i)].width = 0;
        SetStatusFieldText(&s.fields, i, WidestText(i, c));
        FitStatusFieldWidth(&s.fields, i, c, margin);
        // The second fit covers a shown text that is wider than the sample, such as a six-digit
        // line number.
        SetStatusFieldText(&s.fields, i, i == kFieldRecording ? std::string("REC") : own);
        FitStatusFieldWidth(&s.fields, i, c, margin);
    }
    if (first) SetRecordingColors();
}

TopDownRect WindowRectOf(winsys::Hwnd window) {
    TopDownRect r;
    GetWindowSizeRect(window, &r);
    return r;
}

// The pointer in the status window, top-down.
TopDownPoint PointerInStatus() {
    TopDownPoint p;
    GetPointerPos(&p.x, &p.y);
    MapPointsTopDown(0, StatusLine().window, &p, 1);
    return p;
}

int32_t FieldUnder(const TopDownPoint& p) {
    const StatusLineState& s = StatusLine();
    return HitTestStatusFields(&s.fields, s.field_x, s.field_y, p.x, p.y);
}

bool FieldHasTip(int32_t field) {
    // Field texts are emptied when they are updated without an active editor, so an empty text
    // also means that there is nothing to click and no tip to show.
    return field >= 0 && field < kStatusFieldCount && kFieldActions[size_t(field)].tip &&
           !GetStatusFieldText(&StatusLine().fields, field).empty();
}

void StopTipTimer() {
    StatusLineState& s = StatusLine();
    if (s.tip_timer) StopWindowTimer(s.window, kTipTimer);
    s.tip_timer = false;
}

// Once started, the timer follows the pointer by polling. Over a field with a tip it shows that
// tip, once per field, and runs on at interval 100. In the space between two fields it hides the
// tip but keeps running, so the next field's tip comes without the initial delay. Anywhere else it
// stops, and OnMouseMove has to start it again.
void OnTipTimer() {
    StatusLineState& s = StatusLine();
    const TopDownPoint p = PointerInStatus();
    const int32_t field = FieldUnder(p);
    if (FieldHasTip(field)) {
        if (field != s.tip_field) {
            // The tip is placed at the pointer's x but at the top edge of the status window,
            // whatever the pointer's height in it.
            TopDownPoint at{p.x, 0};
            MapPointsTopDown(s.window, 0, &at, 1);
            LineHost().ShowTip(kFieldActions[size_t(field)].tip, at.x, at.y);
            s.tip_field = field;
        }
        StartWindowTimer(s.window, kTipTimer, 100);
        s.tip_timer = true;
        return;
    }
    LineHost().HideTip();
    s.tip_field = -1;
    if (field != kStatusHitBetween) StopTipTimer();
}

void OnMouseMove() {
    StatusLineState& s = StatusLine();
    // A running timer already watches the pointer; starting it again on each move would push the
    // first tip back for as long as the mouse moves.
    if (!LineHost().ProgramHasFocus() || s.tip_timer || !LineHost().TipsEnabled()) return;
    if (!FieldHasTip(FieldUnder(PointerInStatus()))) return;
    // The host gives tenths, so a delay of 5 becomes 500; 0 or less is raised to one tenth, 100.
    StartWindowTimer(s.window, kTipTimer, uint32_t(std::max(1, LineHost().TipDelayTenths()) * 100));
    s.tip_timer = true;
}

void OnButton1Down(winsys::MParam mp1) {
    StatusLineState& s = StatusLine();
    int32_t x = 0, y = 0;
    PointFromMouseMsg(s.window, mp1, 0, &x, &y);
    const TopDownRect& cl = s.command_rect;
    // The command line's area is tested before the active editor, so a click there opens the
    // command line even when no editor is active. The fields' commands need an editor to run in.
    if (x >= cl.left && x < cl.right && y >= cl.top && y < cl.bottom) {
        ShowCommandLine();
        return;
    }
    if (!LineHost().HasActiveEditor()) return;
    const int32_t field = FieldUnder({x, y});
    if (field < 0 || field >= kStatusFieldCount || !kFieldActions[size_t(field)].command) return;
    // The tip and its timer are ended before the command runs, so that no tip of this field
    // remains while the command is at work.
    LineHost().HideTip();
    s.tip_field = -1;
    StopTipTimer();
    LineHost().RunInActiveEditor(kFieldActions[size_t(field)].command);
}

// The text a field shows for its pending value.
std::string FieldText(int32_t field) {
    const StatusLineState& s = StatusLine();
    const StatusValues& v = s.values;
    switch (field) {
    case kFieldLine:
        return v.pending_line < 0 ? s.line_label : s.line_label + std::to_string(v.pending_line);
    case kFieldColumn:
        return v.pending_column <= 0 ? s.column_label
                                     : s.column_label + std::to_string(v.pending_column);
    case kFieldReadOnly: return v.pending_read_only ? "RO" : "RW";
    default: return v.pending_insert ? s.insert_text : s.replace_text;
    }
}

// Brings the fields whose pending value changed up to date; true when a width changed.
bool UpdateChangedFields(PaintContext* c) {
    StatusLineState& s = StatusLine();
    StatusValues& v = s.values;
    struct Pair {
        int32_t field;
        int32_t* pending;
        int32_t* shown;
    };
    const Pair pairs[] = {{kFieldLine, &v.pending_line, &v.shown_line},
                          {kFieldColumn, &v.pending_column, &v.shown_column},
                          {kFieldReadOnly, &v.pending_read_only, &v.shown_read_only},
                          {kFieldInsert, &v.pending_insert, &v.shown_insert}};
    // Without an active editor a changed field is emptied, yet its value still counts as shown.
    // Several changes between two paints cost one text update, as only the latest pending value is
    // compared. Only line and column are fitted again: the other texts are fixed and were measured
    // in SetUpFields.
    const bool editor = LineHost().HasActiveEditor();
    const int32_t margin = LayoutTwipsToPixelsX(kFieldMarginTwips);
    bool widened = false;
    for (const Pair& p : pairs) {
        if (*p.pending == *p.shown) continue;
        SetStatusFieldText(&s.fields, p.field, editor ? FieldText(p.field) : std::string());
        if (editor && (p.field == kFieldLine || p.field == kFieldColumn))
            widened |= FitStatusFieldWidth(&s.fields, p.field, c, margin) != 0;
        *p.shown = *p.pending;
    }
    return widened;
}

void ApplyColors(PaintContext* c) {
    SetTextColorRef(c, StatusLine().text_color);
    SetBackColorRef(c, StatusLine().back_color);
}

}  // namespace

StatusLineState& StatusLine() {
    static StatusLineState state;
    return state;
}

void ResetStatusLine() {
    // The host is installed from outside and outlives the state, so it is carried over the reset.
    StatusLineHost* host = StatusLine().host;
    StatusLine() = StatusLineState{};
    StatusLine().host = host;
}

void SetStatusLineHost(StatusLineHost* host) {
    StatusLine().host = host;
}

int32_t RegisterStatusLineClass() {
    // SelectStatusWindowFont releases the paint space right after selecting the font, so it relies
    // on the window keeping a space of its own, which kClassPrivatePS asks for.
    RegisterWindowClass(kStatusLineClass, StatusLineWindowProc, g_window_words.object_offset + 8,
                        kClassPrivatePS | winsys::WS_CLIPCHILDREN);
    return 0;
}

// Besides filling `out` this updates the shared state: the height, the prompt width when it must
// be cut, and with `with_status` also the labels, field widths, field_x and field_y. Without
// `with_status` the fields stay put and the command line is fitted in front of the field_x of an
// earlier layout. When no paint space can be had, `out` is left as it was.
void ComputeFrameLayout(winsys::Hwnd client, FrameLayout* out, bool with_status, int32_t reserve) {
    StatusLineState& s = StatusLine();
    PaintContext c;
    if (!GetWindowPS(&c, client)) return;
    // The layout measures in the status font; the client's space gets its own font back.
    winsys::FontAttrs client_font;
    if (s.has_font) client_font = SelectLogicalFont(&c, s.font, kStatusFontId);
    const TopDownRect area = WindowRectOf(client);
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top - reserve;
    const int32_t char_height = GetCharHeight(&c);
    const int32_t row =
        std::max(LineHost().CommandLineOwnHeight(), char_height + GetFontLeading(&c) + 2);
    const int32_t status_height = row + 4;
    out->height = status_height;
    if (with_status) {
        out->status = {0, height - status_height, width, height};
        const bool first = !s.labels_built;
        if (first) {
            BuildLabels();
            // The highest index is enough to create all the fields, which SetUpFields and the
            // painting then index directly.
            EnsureStatusField(&s.fields, kStatusFieldCount - 1);
            ResetStatusFieldValues(false);
        }
        SetUpFields(&c, first);
        LayoutStatusFields(&s.fields, &c);
        // Centres the row with a bias towards the bottom: a status line of 25 and a field row of
        // 20 give (25 - 20 - 2) / 2 + 2 = 3.
        s.field_y = (status_height - GetStatusLineHeight(&s.fields, &c) - 2) / 2 + 2;
    }
    const int32_t margin = s.prompt_margin;
    int32_t left = s.prompt_width + margin;
    int32_t right = TwipsToPixelsX(kCommandLineTwips) + margin;
    const int32_t room = TwipsToPixelsX(kFieldRoomTwips);
    // Three cases: in a narrow window the command line takes nearly the whole width; in a full
    // layout it also gets the spare room, which pushes the fields to the right edge; otherwise it
    // ends where the fields already are. At width 800 with fields of 300, room 12 and right 222,
    // the spare is 266, so right becomes 488, field_x 500, and the fields end at 800.
    if (right >= width - 3) {
        right = width - 3;
    } else if (with_status) {
        const int32_t spare = width - GetStatusFieldsWidth(&s.fields) - right - room;
        if (spare > 0) right += spare;
    } else {
        right = s.field_x - room;
    }
    const int32_t probe = GetTextWidth(&c, "WWWWW", 5);
    // The command line keeps room for at least five wide characters at the prompt's expense. With
    // margin 4, prompt 200, right 222 and a probe of 60, left drops from 204 to 162 and the prompt
    // is cut to 158.
    if (left + probe > right) {
        left = std::max(margin, right - probe);
        s.prompt_width = std::max(0, left - margin);
    }
    if (with_status) s.field_x = right + room;
    // `left` equals the prompt width plus the margin at this point, so the right edge comes to
    // right + margin however wide the prompt is: 162 + (222 - 158) = 226.
    out->command_line = {left, 2, left + (right - s.prompt_width), 2 + row};
    s.height = status_height;
    if (s.has_font) SelectLogicalFont(&c, client_font, kStatusFontId);
    ReleasePS(&c);
}

void LayoutFrameClient(winsys::Hwnd client) {
    StatusLineState& s = StatusLine();
    FrameLayout layout;
    ComputeFrameLayout(client, &layout, true, 0);
    s.command_rect = layout.command_line;
    // The message shares the place of the prompt and the command line, and its top is that of the
    // field row so that both texts stand on one height. The rectangle is in the status window's
    // coordinates, as is the command line's.
    s.message_rect = {s.prompt_margin, s.field_y, layout.command_line.right,
                      s.field_y + s.fields.text_height};
    if (s.window) {
        const TopDownRect& r = layout.status;
        SetWindowRectInParent(s.window, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    }
    if (s.command_line) {
        const TopDownRect& r = layout.command_line;
        SetWindowRectInParent(s.command_line, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    }
}

int32_t StatusLineHeight() {
    return StatusLine().height;
}

int32_t CreateStatusLine(winsys::Hwnd client) {
    StatusLineState& s = StatusLine();
    // A second call leaves the existing window alone. The state is filled in before the window is
    // created, because WM_CREATE reaches StatusLineWindowProc, which uses it, before
    // CreateStdWindow returns.
    if (s.window) return 0;
    s.client = client;
    s.prompt_margin = 4;
    s.values.pending_line = -1;
    s.values.pending_column = -1;
    RegisterStatusLineClass();
    FrameLayout layout;
    ComputeFrameLayout(client, &layout, true, 0);
    const TopDownRect& r = layout.status;
    s.window = CreateStdWindow(kCreateWithParent, 0, kStatusLineClass, "",
                               winsys::WS_VISIBLE | winsys::WS_CLIPCHILDREN, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, client, kStatusWindowId, nullptr,
                               nullptr);
    if (!s.window) return 0;
    NXGUIUPDATESTATUSFONT();
    s.command_line = LineHost().CreateCommandLine(s.window, layout.command_line);
    if (s.command_line) {
        // The hook goes in front of the control's real procedure, behind the common one, so
        // that it sees the focus notices as the control does.
        s.command_line_proc =
            reinterpret_cast<winsys::WindowProc>(GetWindowLongCompat(s.command_line, 0));
        SetWindowLongCompat(s.command_line, 0, reinterpret_cast<intptr_t>(CommandLineHookProc));
        // PaintMessageLine draws nothing while the command line is visible, so the control starts
        // hidden and the message area shows.
        HideCommandLine();
    }
    // The first layout only gave the sizes for creating the windows; this one places both and sets
    // command_rect and message_rect, which clicks and painting depend on.
    LayoutFrameClient(client);
    return 0;
}

void SetStatusLineColors(uint32_t text, uint32_t back) {
    StatusLineState& s = StatusLine();
    s.text_color = MapSystemColor(text);
    s.back_color = MapSystemColor(back);
    // The REC field has its own colors, which are renewed here together with the line's.
    SetRecordingColors();
}

int32_t SetStatusLineFont(const winsys::FontAttrs* font) {
    StatusLineState& s = StatusLine();
    s.has_font = font != nullptr;
    if (font != nullptr) s.font = *font;
    // Before the window exists the font is only kept, and WM_CREATE selects it later. With a
    // window the relayout is sent, not posted, so the new widths and height are in force when this
    // returns 1.
    if (!s.window) return 0;
    SelectStatusWindowFont(s);
    winsys::SendMsg(s.window, WM_RELAYOUT_STATUS, 0, 0);
    return 1;
}

void ResetStatusFieldValues(bool repaint) {
    if (repaint) RepaintStatusFieldsArea();
    StatusLine().values = StatusValues{};
}

void SetStatusLineValues(int32_t line, int32_t column, bool read_only, bool insert) {
    // Only the pending values change here. The next paint compares them with the shown ones and
    // rebuilds the texts that differ.
    StatusValues& v = StatusLine().values;
    v.pending_line = line;
    v.pending_column = column;
    v.pending_read_only = read_only ? 1 : 0;
    v.pending_insert = insert ? 1 : 0;
    RepaintStatusFieldsArea();
}

void SetStatusRecording(bool recording) {
    StatusLineState& s = StatusLine();
    if (s.recording == recording) return;
    s.recording = recording;
    SetRecordingColors();
    if (s.window) InvalidateStatusField(&s.fields, kFieldRecording, s.window, s.field_x, s.field_y);
}

void SetStatusMessage(std::string_view text) {
    StatusLineState& s = StatusLine();
    s.message.assign(text);
    if (!s.window) return;
    // The message is drawn at once instead of by invalidating, so it appears even if the program
    // does not get back to its message loop for a while.
    PaintContext c;
    if (!GetWindowPS(&c, s.window)) return;
    PaintMessageLine(&c, true);
    ReleasePS(&c);
}

void RepaintStatusFieldsArea() {
    StatusLineState& s = StatusLine();
    if (!s.window) return;
    if (++s.repaint_calls % kPaintAtOnceEvery == 0) PaintStatusLine(false);
    // The one-pixel rectangle is a signal: when the update area is exactly this mark,
    // PaintStatusLine knows that only field values changed and leaves the background and the
    // message alone. It must match the mark built there. The direct paint on every tenth count
    // keeps the fields moving while paint messages wait behind other work.
    const TopDownRect mark{s.field_x, s.field_y, s.field_x + 1, s.field_y + 1};
    InvalidateWindowRect(s.window, &mark);
}

void PaintMessageLine(PaintContext* c, bool skip_update) {
    StatusLineState& s = StatusLine();
    // The control covers the message area, so nothing is drawn and the stale mark stays as it is.
    if (s.command_line && winsys::IsWindowVisible(s.command_line)) return;
    if (!skip_update) winsys::UpdateWindow(s.window);
    const DefaultColor& colors = DefaultColorEntry(kDefaultColorMessage).editor;
    const uint32_t old_text = SetTextColorRef(c, MapSystemColor(colors.foreground));
    const uint32_t old_back = SetBackColorRef(c, MapSystemColor(colors.background));
    // The text sits y_offset below the rectangle's top; the clip moves down with it, or the
    // lowest rows of the glyphs (an underscore) would be cut off.
    TopDownRect r = s.message_rect;
    // With a text height of 16, y_offset 2 and a top of 3, the text covers y 5 to 21 while the
    // rectangle alone would end at 19.
    r.bottom += s.fields.y_offset;
    DrawTextAt(c, r.left, r.top + s.fields.y_offset, winsys::CHS_OPAQUE | winsys::CHS_CLIP, &r,
               s.message.data(), int32_t(s.message.size()), nullptr);
    SetTextColorRef(c, old_text);
    SetBackColorRef(c, old_back);
    s.message_stale = false;
}

void PaintStatusLine(bool whole) {
    StatusLineState& s = StatusLine();
    if (!s.window) return;
    TopDownRect area = WindowRectOf(s.window);
    if (!whole) QueryUpdateRectTopDown(s.window, &area);
    // Validated before the drawing: the paint request would otherwise come again, and anything
    // invalidated from here on still leads to a new paint.
    ValidateWindowRect(s.window, &area);
    PaintContext c;
    if (!GetWindowPS(&c, s.window)) return;
    ApplyColors(&c);
    const TopDownRect mark{s.field_x, s.field_y, s.field_x + 1, s.field_y + 1};
    // If another part of the window was invalidated as well, the update rectangle is larger than
    // the mark and the area is painted in full. The fill wipes the fields too, which is why `real`
    // is also passed on to draw all of them and not just the dirty ones.
    const bool real = !(area == mark);
    if (real) {
        BrushRecord brush;
        FillRectWithBrush(&c, area, *MakeSolidBrush(&brush, s.back_color));
        PaintMessageLine(&c, true);  // inside a paint: no nested update
        const TopDownRect clip{s.prompt_margin, s.field_y, s.prompt_margin + s.prompt_width,
                               s.field_y + s.fields.text_height + s.fields.y_offset};
        if (!s.prompt.empty()) {
            DrawTextAt(&c, s.prompt_margin, s.field_y + s.fields.y_offset,
                       winsys::CHS_OPAQUE | winsys::CHS_CLIP, &clip, s.prompt.data(),
                       int32_t(s.prompt.size()), nullptr);
        }
    } else {
        s.message_stale = true;
    }
    if (UpdateChangedFields(&c)) {
        // Wider fields move their neighbours, so nothing is drawn at the old positions. The
        // relayout is posted to run after this paint; it invalidates the whole window, and the
        // fields keep their dirty marks until then.
        winsys::PostMsg(s.window, WM_RELAYOUT_STATUS, 0, 0);
        ReleasePS(&c);
        return;
    }
    PenRecord light, dark;
    MakePen(&light, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT));
    MakePen(&dark, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_BUTTONDARK));
    PaintStatusFields(&s.fields, real, &c, s.field_x, s.field_y, light, dark);
    ReleasePS(&c);
}

void ShowCommandLine() {
    StatusLineState& s = StatusLine();
    if (!s.command_line) return;
    ShowWindowByCode(s.command_line, 5);
    SetFocusWindow(s.command_line);
}

void HideCommandLine() {
    StatusLineState& s = StatusLine();
    if (s.command_line) winsys::ShowWindow(s.command_line, false);
}

void FocusStatusLine() {
    if (StatusLine().window) SetFocusWindow(StatusLine().window);
}

winsys::MResult SendToCommandLine(uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    StatusLineState& s = StatusLine();
    if (!s.command_line) return 0;
    // The previous value is put back instead of false, so that a send nested inside another leaves
    // the outer one still marked as the engine's.
    const bool was = s.sent_by_engine;
    s.sent_by_engine = true;
    const winsys::MResult answer = winsys::SendMsg(s.command_line, msg, mp1, mp2);
    s.sent_by_engine = was;
    return answer;
}

winsys::MResult CommandLineHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    StatusLineState& s = StatusLine();
    // Visibility follows the focus, and is settled before the message goes on. A message sent
    // through SendToCommandLine then goes straight to the control's real procedure; the others go
    // to the host, which gets that procedure to call when it wants the default handling.
    if (msg == WM_FOCUS_GAINED) ShowWindowByCode(hwnd, 5);
    if (msg == WM_FOCUS_LOST) HideCommandLine();
    if (s.sent_by_engine) return s.command_line_proc ? s.command_line_proc(hwnd, msg, mp1, mp2) : 0;
    return LineHost().CommandLineEvents(s.command_line_proc, hwnd, msg, mp1, mp2);
}

int32_t SetCommandLinePrompt(std::string_view text) {
    StatusLineState& s = StatusLine();
    text = text.substr(0, size_t(kPromptMax));
    // The comparison is made with the cut text, so an overlong prompt set twice does not cause a
    // second layout.
    if (text == s.prompt) return 0;
    // Needed for the area to repaint, which must cover the wider of the two prompts: going from 80
    // to 30 pixels at margin 4 invalidates x 4 to 84, and the end of the old prompt is wiped.
    const int32_t old_width = s.prompt_width;
    s.prompt.assign(text);
    if (!s.window) return 0;
    PaintContext c;
    if (!GetWindowPS(&c, s.window)) return 0;
    s.prompt_width = GetTextWidth(&c, s.prompt.data(), int32_t(s.prompt.size()));
    ReleasePS(&c);
    s.prompt_margin = 4;
    FrameLayout layout;
    // The fields are left where they are; only the split between prompt and command line moves.
    // The prompt width just measured may be cut here when it leaves too little room for typing.
    ComputeFrameLayout(s.client, &layout, false, 0);
    s.command_rect = layout.command_line;
    if (s.command_line) {
        const TopDownRect& r = layout.command_line;
        SetWindowRectInParent(s.command_line, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    }
    const TopDownRect changed{s.prompt_margin, layout.command_line.top,
                              s.prompt_margin + std::max(old_width, s.prompt_width),
                              layout.command_line.bottom};
    InvalidateWindowRect(s.window, &changed);
    if (s.prompt.empty() && s.command_line) InvalidateWindowRect(s.command_line, nullptr);
    return 0;
}

std::string_view GetCommandLinePrompt() {
    return StatusLine().prompt;
}

winsys::MResult StatusLineWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    StatusLineState& s = StatusLine();
    switch (msg) {
    case winsys::WM_CHAR: {
        const uint16_t flags = uint16_t(mp1 & 0xFFFF);
        const bool key_up = (flags & winsys::KC_KEYUP) != 0;
        const bool f10 = (flags & winsys::KC_VIRTUALKEY) && winsys::HighWord(mp2) == winsys::VK_F10;
        // Key releases, F10 and modifier keys get the default handling and do not open the command
        // line. `in_char` does the same for a character that comes back to this window while one
        // is being passed on.
        if (key_up || f10 || IsModifierKeyMsg(msg, mp1, mp2) || s.in_char || !s.command_line)
            break;
        s.in_char = true;
        ShowCommandLine();
        // The key that opened the command line is handed to its hook directly, so it is treated
        // like a key typed there and the first character is not lost.
        const winsys::MResult answer = CommandLineHookProc(s.command_line, msg, mp1, mp2);
        s.in_char = false;
        return answer;
    }
    case winsys::WM_CREATE: {
        // CreateStatusLine gets the handle only after this message has been handled, but selecting
        // the font below already needs it.
        s.window = hwnd;
        SelectStatusWindowFont(s);
        const DefaultColor& colors = DefaultColorEntry(kDefaultColorStatus).editor;
        SetStatusLineColors(colors.foreground, colors.background);
        break;
    }
    case winsys::WM_PAINT: PaintStatusLine(false); return 0;
    case winsys::WM_MOUSEMOVE: OnMouseMove(); break;
    case winsys::WM_TIMER:
        if (mp1 == kTipTimer) OnTipTimer();
        return 0;
    // The second press of a double click is a click too: the command line clicked again
    // soon after it was left opens again.
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1DBLCLK: OnButton1Down(mp1); break;
    case WM_RELAYOUT_CLIENT: return winsys::SendMsg(s.client, WM_RELAYOUT_CLIENT, mp1, mp2);
    case WM_RELAYOUT_STATUS:
        InvalidateWindowRect(hwnd, nullptr);
        // Moves both windows and recomputes the shared rectangles; the invalidated window is
        // painted later, with the new positions.
        LayoutFrameClient(s.client);
        return 0;
    default: break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
