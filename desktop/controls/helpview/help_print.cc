/*
 * Prints a topic by laying it out a second time for the page. The outer call opens a document on
 * the print host and ends it; in between, a private copy of the view state is laid out at the
 * device's resolution, then the title, the rule and the lines are drawn with page breaks between
 * lines. Scope objects hold the copy and the resolution, so the viewer's printer pictures and the
 * former resolution come back on an error return too.
 */
#include "desktop/controls/helpview/help_print.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/error_codes.h"
#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_layout.h"
#include "desktop/controls/helpview/help_options.h"
#include "desktop/controls/helpview/help_paint.h"
#include "engine/display/printing/print_state.h"
#include "winsys/base/surface.h"
#include "winsys/core/pres_space.h"

namespace desktop {

namespace {

constexpr const char* kTopicFont = "Topic Font";
constexpr int32_t kTopicFontSize = 140;  // tenths of a point
// A twip is a twentieth of a point, so the gap is 2.5 points and the rule 4 points thick. The last
// distance, 10 points, counts from the top of the rule and so leaves 6 points below it.
constexpr int32_t kTitleGapTwips = 50;
constexpr int32_t kRuleTwips = 80;
constexpr int32_t kAfterRuleTwips = 200;

// The printing copy: it shares the viewer's file stream and printer pictures (handed back by
// Finish) and has fonts of its own on the device.
class PrintingCopy {
  public:
    // The text is copied, but the printer pictures are moved, so the viewer is without them until
    // this object is destroyed. The font slots match the viewer's in number and start empty.
    PrintingCopy(HelpViewState& viewer, PrintDevice& device) : viewer_(viewer) {
        copy_.printing = true;
        copy_.print_device = &device;
        copy_.stream = viewer.stream;
        copy_.current_topic = viewer.current_topic;
        copy_.text = viewer.text;
        copy_.text_length = viewer.text_length;
        copy_.tables = viewer.tables;
        copy_.translations[0] = viewer.translations[0];
        copy_.translations[1] = viewer.translations[1];
        copy_.scale_mul = viewer.scale_mul;
        copy_.scale_div = viewer.scale_div;
        copy_.pictures[1] = std::move(viewer.pictures[1]);
        copy_.fonts[1].assign(viewer.fonts[1].size(), {});
    }
    // Runs before copy_ itself is destroyed: the pictures go back, and the stream pointer is
    // dropped because the viewer still owns the stream. The viewer must outlive this object.
    ~PrintingCopy() {
        viewer_.pictures[1] = std::move(copy_.pictures[1]);
        copy_.stream = nullptr;  // the viewer's
    }
    PrintingCopy(const PrintingCopy&) = delete;
    PrintingCopy& operator=(const PrintingCopy&) = delete;

    HelpViewState& state() { return copy_; }

  private:
    HelpViewState& viewer_;
    HelpViewState copy_;
};

// The device's resolution as the process-wide one for the time of the layout.
class ResolutionScope {
  public:
    explicit ResolutionScope(PrintDevice& device) : saved_(HelpDeviceResolution()) {
        // One inch in twips, converted by the device, gives its units per inch, such as 600 on a
        // 600 dpi printer. The floor of 1 keeps the resolution positive whatever the device
        // answers.
        int32_t x = kTwipsPerInch, y = kTwipsPerInch;
        device.TwipsToUnits(&x, &y);
        HelpDeviceResolution() = {x > 0 ? x : 1, y > 0 ? y : 1};
    }
    ~ResolutionScope() { HelpDeviceResolution() = saved_; }
    ResolutionScope(const ResolutionScope&) = delete;
    ResolutionScope& operator=(const ResolutionScope&) = delete;

  private:
    HelpResolution saved_;
};

// Returns the y at which the topic's lines start. When the font cannot be selected the line height
// counts as 0 and the title text is left out, but the rule is still drawn.
int32_t DrawTitle(HelpViewState& s, PrintDevice& device, int32_t width) {
    std::string face = kTopicFont;
    int32_t size = kTopicFontSize;
    TranslateHelpFont(s, true, &face, &size);
    PrintFontMetrics metrics;
    if (device.SelectBaseFont(face, size / 10, 0, &metrics) != 0) metrics.line_height = 0;
    const std::string title(s.tables.TopicTitle(s.current_topic));
    if (metrics.line_height > 0)
        device.DrawText(0, 0, reinterpret_cast<const uint8_t*>(title.data()), int32_t(title.size()));
    int32_t y = metrics.line_height + TwipsToPixelsY(kTitleGapTwips);
    const int32_t rule = std::max(1, TwipsToPixelsY(kRuleTwips));
    for (int32_t i = 0; i < rule; ++i) device.DrawLine(0, y + i, width, y + i);
    return y + TwipsToPixelsY(kAfterRuleTwips);
}

// A picture run stretched from the picture's pixels to its printer size, its bottom on the
// baseline; a picture that cannot be made leaves its place empty.
void DrawPicture(HelpViewState& s, PrintDevice& device, const HelpLine& line, const HelpRun& run,
                 int32_t y) {
    int32_t width = 0, height = 0;
    GetHelpPictureSize(s, run.picture, &width, &height);
    const auto& slots = s.pictures[s.Device()];
    if (width <= 0 || height <= 0 || size_t(run.picture) >= slots.size()) return;
    const PictureRecord* picture = slots[size_t(run.picture)].picture;
    const winsys::Surface* pixels =
        picture != nullptr ? winsys::BitmapSurface(picture->bitmap) : nullptr;
    if (pixels == nullptr || pixels->Width() <= 0 || pixels->Height() <= 0) return;
    device.DrawImage(run.x, y + line.ascent - height, width, height, pixels->Row(0),
                     pixels->Width(), pixels->Height());
}

void DrawLine(HelpViewState& s, PrintDevice& device, const HelpLine& line, int32_t y) {
    for (const HelpRun& run : line.runs) {
        if (run.picture >= 0) {
            DrawPicture(s, device, line, run, y);
            continue;
        }
        if (IsHelpControlRun(s, run)) continue;
        const HelpFontSlot& font = GetHelpStyleFont(s, run.style);
        PrintFontMetrics metrics;
        // A font the device refuses costs only this run; the rest of the line is still printed.
        if (device.SelectBaseFont(font.print_face, font.print_size, font.print_style, &metrics) != 0)
            continue;
        device.DrawText(run.x, y + line.ascent - font.ascent,
                        reinterpret_cast<const uint8_t*>(s.text.data() + run.position), run.length);
    }
}

}  // namespace

int32_t PrintHelpTopicOn(HelpViewState& viewer, PrintDevice& device) {
    if (!viewer.HasFile() || !viewer.HasTopic()) return 0;
    PrintingCopy copy(viewer, device);
    HelpViewState& s = copy.state();
    int32_t width = 0, height = 0;
    device.PageSize(&width, &height);
    s.page_width = width;
    // Must come before the layout, which works with the process-wide resolution.
    ResolutionScope resolution(device);
    LayoutHelpTopic(s, 0, width);
    device.SetTextColor(0);
    device.SetBackColor(0xFFFFFF);
    int32_t y = DrawTitle(s, device, width);
    for (const HelpLine& line : s.lines) {
        if (height < y + line.height && y != 0) {
            // A line taller than a page is printed whole on a page of its own.
            if (const int rc = device.NewPage(); rc != 0) return rc;
            y = 0;
        }
        DrawLine(s, device, line, y);
        y += line.height;
    }
    // The device finishes the last page when the document ends.
    return 0;
}

int32_t PrintHelpTopic(HelpViewState& state, std::string_view document_name) {
    if (!state.HasFile() || !state.HasTopic()) return 0;
    PrintState& p = Printing();
    if (p.host == nullptr) return kErrUnableToStartPrinter;
    p.printing = true;
    p.cancel = false;
    p.host->SetPrintModal(true);
    PrintDevice* device = nullptr;
    int32_t rc = p.host->StartDocument(p.queue, std::string(document_name), &device);
    if (rc == 0) {
        rc = PrintHelpTopicOn(state, *device);
        const int32_t end = p.host->EndDocument();
        // An error from the pages is kept; the result of ending the document counts only when they
        // went through.
        if (rc == 0) rc = end;
    }
    // A failed start reaches this point too, so neither the modal state nor the printing flag
    // stays on.
    p.host->SetPrintModal(false);
    p.printing = false;
    return rc;
}

}  // namespace desktop
